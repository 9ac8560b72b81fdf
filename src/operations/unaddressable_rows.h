#pragma once

#include "operations/subtree_rows.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace engine {
class Database;
}

// Rows that an action cannot take as themselves. Another tool, with the schema's checks off,
// may have written into a row's ObjectID or MasterID a value the program cannot hold (12.6, a
// text, a number past 32 bits), or given its ObjectID to a second row, after the file was
// opened and looked at. A copy of such a row would carry a master that names no row, or the
// other row's; a delete by its identifier would reach the other row, or none.
class UnaddressableRows {
  public:
    // Reads the identifiers that two rows bear, only in a file that lacks the unique index that
    // keeps them apart: one pass over the table, once for the whole action.
    explicit UnaddressableRows(engine::Database& db);

    // Why `row` cannot be taken as itself, said of it after its path and name ("was written
    // by another program with 12.6 in its field ObjectID, ...", "shares its ObjectID 8 with
    // another row, ..."); nullopt when it can.
    std::optional<QString> why(const SubtreeRow& row) const;

  private:
    engine::Database& db_;
    QSet<std::int32_t> twins_;
};
