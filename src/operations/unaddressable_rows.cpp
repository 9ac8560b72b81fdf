/*
 * Decides whether an action can address a subtree row as itself. The constructor collects the
 * ObjectIDs that more than one row bears, unless KeepsRowsApart says the table keeps them apart.
 * Then why tests the row's ObjectID, its MasterID and that set, in that order, and returns the
 * first reason found.
 */
#include "operations/unaddressable_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/identifier_range.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/stored_value_text.h"

namespace {

QString unholdable(const QString& field, const QVariant& value) {
    // Phrased to follow the row's path and name, so it begins with a verb.
    return QStringLiteral("was written by another program with ") + StoredValueText(value) +
           QStringLiteral(" in its field ") + field +
           QStringLiteral(", which this program cannot hold as an identifier");
}

}  // namespace

UnaddressableRows::UnaddressableRows(engine::Database& db) : db_(db) {
    // With identifiers kept apart no two rows can share one, so twins_ stays empty and the scan is
    // skipped.
    if (KeepsRowsApart(db, QStringLiteral("Object"), {QStringLiteral("ObjectID")}))
        return;
    db.forEachRow(QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectID IS NOT NULL GROUP BY "
                                 "ObjectID HAVING count(*) > 1"),
                  {}, [this](const engine::Statement& row) {
                      // An identifier that cannot be held is left out here; its rows fail the
                      // idHeld test instead.
                      if (const auto id = HeldIdentifier(row.column(0)))
                          twins_.insert(*id);
                  });
}

std::optional<QString> UnaddressableRows::why(const SubtreeRow& row) const {
    // row.id is 0 for such a row, so the stored value is read back by its rowid to be shown as
    // written.
    if (!row.idHeld)
        return unholdable(QStringLiteral("ObjectID"),
                          db_.scalar(QStringLiteral("SELECT ObjectID FROM Object WHERE rowid = ?"),
                                     {row.rowNumber}));
    // A Null MasterID is accepted; only a non-null value that is no identifier refuses the row.
    if (!row.masterId.isNull() && !HeldIdentifier(row.masterId))
        return unholdable(QStringLiteral("MasterID"), row.masterId);
    // Reached only with a held id, so the number shown is the real shared identifier.
    if (twins_.contains(row.id))
        return QStringLiteral(
                   "shares its ObjectID %1 with another row, which only another program can "
                   "have written, so that an action on either would reach both")
            .arg(row.id);
    return std::nullopt;
}
