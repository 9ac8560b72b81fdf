/*
 * Deletes one item's Object row in one transaction, first counting the rows that share its
 * MasterID; a master whose family has other rows is refused, and only the family's last row takes
 * the Migration and Annotation rows keyed by the family with it.
 */
#include "operations/delete_rows.h"

#include "catalogue/engine_database.h"

ItemDeleteOutcome DeleteItemRows(engine::Database& db, std::int32_t objectId) {
    ItemDeleteOutcome outcome;
    engine::Transaction transaction(db);
    const engine::RowSet row =
        db.openRecordset(QStringLiteral("SELECT MasterID, ObjectName, ObjectContainer FROM Object "
                                        "WHERE ObjectID = ?"),
                         {objectId});
    // No such row: the default outcome, Missing, is returned before anything is written.
    if (row.recordCount() == 0)
        return outcome;
    const QVariant master = row[QStringLiteral("MasterID")];
    // A row without MasterID counts as a family of one.
    const int family =
        master.isNull()
            ? 1
            : db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE MasterID = ?"), {master})
                  .toInt();
    // Example: master 7 with copies 8 and 9 gives family 3, so deleting 7 is refused while
    // deleting 8 removes only row 8.
    if (!master.isNull() && master.toInt() == objectId && family >= 2) {
        outcome.result = ItemDeleteOutcome::Result::Refused;
        outcome.refusal = row[QStringLiteral("ObjectContainer")].toString() +
                          row[QStringLiteral("ObjectName")].toString() +
                          QStringLiteral(" is referenced and cannot be deleted.");
        return outcome;
    }
    if (family <= 1) {
        // The family key is the MasterID, or the row's own identifier when it has none.
        const QVariant key = master.isNull() ? QVariant(objectId) : master;
        db.execute(QStringLiteral("DELETE FROM Migration WHERE ObjectID = ? AND Type = ?"),
                   {key, QStringLiteral("M")});
        db.execute(QStringLiteral("DELETE FROM Migration WHERE ObjectID = ? AND Type = ?"),
                   {key, QStringLiteral("A")});
        db.execute(QStringLiteral("DELETE FROM Annotation WHERE ObjectID = ?"), {key});
    }
    db.execute(QStringLiteral("DELETE FROM Object WHERE ObjectID = ?"), {objectId});
    transaction.commit();
    outcome.result = ItemDeleteOutcome::Result::Deleted;
    return outcome;
}
