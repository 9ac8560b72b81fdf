/*
 * Builds the Object-table queries the Reminders and To Do windows read. Both current-row walks
 * start from one select that ends in an ObjDate1 bound, then append a last condition of their own,
 * binding parameters in the order the placeholders appear.
 */
#include "reminders/reminder_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/stored_date_bounds.h"
#include "catalogue/text_length.h"
#include "platform/local_time.h"

namespace {

QString currentRowsSelect(const engine::StoredDateCondition& begun) {
    // The trailing AND leaves the last condition to the caller, which must append one or the
    // statement is incomplete.
    return QStringLiteral(
               "SELECT ObjectID, MasterID, %1, FilePath, CAST(ObjDate1 AS TEXT), "
               "CAST(ObjDate2 AS TEXT), rowid FROM Object WHERE Type = ? AND %2 AND ")
        .arg(ShownTextSql(QStringLiteral("ObjectName")), begun.sql);
}

engine::StoredDateCondition begunBy(const QDateTime& now) {
    return engine::StoredDatesUpTo(QStringLiteral("ObjDate1"), platform::PassedReadingsBelow(now));
}

}  // namespace

void ForEachCurrentReminderRow(engine::Database& db, const QString& subType, const QDateTime& now,
                               const std::function<void(const engine::Statement&)>& visit) {
    const engine::StoredDateCondition begun = begunBy(now);
    const engine::StoredDateCondition ending =
        engine::StoredDatesFrom(QStringLiteral("ObjDate2"), platform::ComingReadingsAbove(now));
    QVariantList params{subType};
    // Bound in placeholder order: Type, then begun's bounds inside the select, then ending's in
    // the appended tail.
    params << begun.params << ending.params;
    db.forEachRow(currentRowsSelect(begun) + ending.sql + QStringLiteral(" ORDER BY ObjDate2"),
                  params, visit);
}

void ForEachCurrentToDoRow(engine::Database& db, const QString& subType, const QDateTime& now,
                           const QString& completed,
                           const std::function<void(const engine::Statement&)>& visit) {
    const engine::StoredDateCondition begun = begunBy(now);
    QVariantList params{subType};
    params << begun.params << completed;
    db.forEachRow(currentRowsSelect(begun) + QStringLiteral("FilePath <> ? ORDER BY ObjDate2"),
                  params, visit);
}

engine::RowSet ReadShownReminderRow(engine::Database& db, std::int32_t objectId) {
    // Four named columns come first, so the row as read begins at index 4, which
    // kShownReminderRowAsRead must match.
    return db.openRecordset(
        QStringLiteral("SELECT ObjDate1, ObjDate2, %1 AS Description, FilePath, %2 FROM "
                       "Object WHERE ObjectID = ?")
            .arg(ShownTextSql(QStringLiteral("Description"), kShownMemoLength), RowAsReadColumns()),
        {objectId});
}
