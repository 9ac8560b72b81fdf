/*
 * Reads the QuickLinks rows in one query. COLLATE BINARY makes the Favourite match exact in case,
 * and the three text columns go through ShownTextSql, FilePath with kShownPathLength.
 */
#include "catalogue/favourite_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/text_length.h"

engine::RowSet ReadQuickLinkRows(engine::Database& db) {
    return db.openRecordset(
        QStringLiteral("SELECT ObjectID, ObjectType, %1, Type, %2, %3, rowid FROM Object WHERE "
                       "Favourite = 'Yes' COLLATE BINARY")
            .arg(ShownTextSql(QStringLiteral("ObjectName")),
                 ShownTextSql(QStringLiteral("Description")),
                 ShownTextSql(QStringLiteral("FilePath"), kShownPathLength)));
}
