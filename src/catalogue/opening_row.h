#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class Database;
class RowSet;
}  // namespace engine

// What opening an item reads of its row: ObjectType, ObjectName, FilePath, Status, VolName,
// Label and StoreType by name, then the row as read from column 7 on (see RowAsReadAt). At
// most two rows come back: twins of an identifier show as two. Engine failures reach the caller
// as engine::DbError.
constexpr std::size_t kOpeningRowAsReadColumn = 7;
engine::RowSet ReadRowToOpen(engine::Database& db, std::int32_t objectId);
