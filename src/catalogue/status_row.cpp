/*
 * Reads the status and list fields of one Object row by its identifier in a single parameterised
 * query. The name, file path and description are cut by ShownTextSql inside the engine, so only
 * their starts are handed over. The row found becomes an ObjectStatusRow, and no row gives
 * nothing.
 */
#include "catalogue/status_row.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_rowset.h"
#include "catalogue/text_length.h"

std::optional<ObjectStatusRow> ReadObjectStatusRow(engine::Database& db, std::int32_t objectId) {
    // The path is read up to kShownPathLength characters and the other texts up to the default
    // kShownTextLength. The aliases keep the column names that the reads below look up.
    const engine::RowSet row = db.openRecordset(
        QStringLiteral("SELECT ObjectID, ObjectType, %1 AS ObjectName, Status, Published, "
                       "Restored, %2 AS FilePath, %3 AS Description, Type, ObjDate1 FROM "
                       "Object WHERE ObjectID = ?")
            .arg(ShownTextSql(QStringLiteral("ObjectName")),
                 ShownTextSql(QStringLiteral("FilePath"), kShownPathLength),
                 ShownTextSql(QStringLiteral("Description"))),
        {objectId});
    if (row.recordCount() == 0)
        return std::nullopt;
    // The identifier looked up, which the row bears exactly.
    return ObjectStatusRow{objectId,
                           row[QStringLiteral("ObjectType")].toString(),
                           row[QStringLiteral("ObjectName")].toString(),
                           row[QStringLiteral("Status")],
                           row[QStringLiteral("Published")],
                           row[QStringLiteral("Restored")],
                           row[QStringLiteral("FilePath")],
                           row[QStringLiteral("Description")].toString(),
                           row[QStringLiteral("Type")].toString(),
                           row[QStringLiteral("ObjDate1")]};
}
