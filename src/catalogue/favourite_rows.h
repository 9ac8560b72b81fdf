#pragma once

namespace engine {
class Database;
class RowSet;
}  // namespace engine

// The rows marked as QuickLinks (Favourite "Yes", exactly), each read only as far as a list
// shows it: ObjectID, ObjectType, ObjectName, Type, Description, FilePath, rowid, in that
// order. Engine failures reach the caller as engine::DbError.
engine::RowSet ReadQuickLinkRows(engine::Database& db);
