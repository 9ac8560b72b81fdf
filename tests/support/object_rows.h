#pragma once

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"

#include <QStringList>

namespace testing_support {

// Adds an Object row with the identifier `id`, its own master unless `more` names a MasterID;
// a Null container makes a row without ObjectContainer (a cabinet).
void AddObjectRow(engine::Database& db, int id, const QString& type, const QString& name,
                  const QVariant& container, const engine::FieldValues& more = {});

// Every Object row with its engine row number and every field, one text a row in the order of
// the row numbers: what a test compares to show that nothing in the table changed.
QStringList AllObjectRowsText(engine::Database& db);

// The number of an engine error that `call` throws, 0 when it throws none.
template <class Call>
int ErrorNumberOf(Call&& call) {
    try {
        call();
    } catch (const engine::DbError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace testing_support
