#include "reminders/reminder_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/text_length.h"
#include "platform/local_time.h"

namespace {

QString currentRowsSelect() {
    return QStringLiteral(
               "SELECT ObjectID, MasterID, %1, FilePath, CAST(ObjDate1 AS TEXT), "
               "CAST(ObjDate2 AS TEXT), rowid FROM Object WHERE Type = ? AND ObjDate1 < ? AND ")
        .arg(ShownTextSql(QStringLiteral("ObjectName")));
}

}  // namespace

void ForEachCurrentReminderRow(engine::Database& db, const QString& subType, const QDateTime& now,
                               const std::function<void(const engine::Statement&)>& visit) {
    db.forEachRow(currentRowsSelect() + QStringLiteral("ObjDate2 > ? ORDER BY ObjDate2"),
                  {subType, platform::PassedReadingsBelow(now), platform::ComingReadingsAbove(now)},
                  visit);
}

void ForEachCurrentToDoRow(engine::Database& db, const QString& subType, const QDateTime& now,
                           const QString& completed,
                           const std::function<void(const engine::Statement&)>& visit) {
    db.forEachRow(currentRowsSelect() + QStringLiteral("FilePath <> ? ORDER BY ObjDate2"),
                  {subType, platform::PassedReadingsBelow(now), completed}, visit);
}

engine::RowSet ReadShownReminderRow(engine::Database& db, std::int32_t objectId) {
    return db.openRecordset(
        QStringLiteral("SELECT ObjDate1, ObjDate2, %1 AS Description, FilePath, %2 FROM "
                       "Object WHERE ObjectID = ?")
            .arg(ShownTextSql(QStringLiteral("Description"), kShownMemoLength), RowAsReadColumns()),
        {objectId});
}
