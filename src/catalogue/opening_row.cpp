/*
 * Reads the opening columns of one item by identifier, with the row-as-read columns placed after
 * the seven named ones.
 */
#include "catalogue/opening_row.h"

#include "catalogue/engine_database.h"
#include "catalogue/rows_as_read.h"

engine::RowSet ReadRowToOpen(engine::Database& db, std::int32_t objectId) {
    return db.openRecordset(
        QStringLiteral("SELECT ObjectType, ObjectName, FilePath, Status, VolName, Label, "
                       "StoreType, %1 FROM Object WHERE ObjectID = ? LIMIT 2")
            .arg(RowAsReadColumns()),
        {objectId});
}
