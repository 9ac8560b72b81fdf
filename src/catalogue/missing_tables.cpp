/*
 * Compares the file's tables with the four definitions of the catalogue schema and appends an
 * empty table for each one that no existing table matches by name.
 */
#include "catalogue/missing_tables.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/engine_database.h"

#include <algorithm>

bool MakeMissingTables(engine::Database& db) {
    const auto tables = db.tableDefs();
    bool made = false;
    for (const engine::TableDef& wanted :
         {ObjectTableDef(), MigrationTableDef(), UserTabTableDef(), AnnotationTableDef()}) {
        const bool present =
            std::any_of(tables.begin(), tables.end(), [&](const engine::TableInfo& table) {
                // The name test ignores case, so a table stored as "object" counts as Object and
                // is not made twice.
                return table.name.compare(wanted.name, Qt::CaseInsensitive) == 0;
            });
        if (!present) {
            db.appendTable(wanted);
            made = true;
        }
    }
    return made;
}
