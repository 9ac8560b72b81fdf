#pragma once

#include "catalogue/rows_as_read.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace engine {
class Database;
}

// Cabinet and folder rows found from what a tree node or a list row shows of them. Nothing here
// shows anything: engine failures reach the caller as engine::DbError.

// The row bearing `id` (the first by ObjectID when another program wrote twins); nullopt when
// there is none.
std::optional<RowAsRead> FirstRowWithId(engine::Database& db, std::int32_t id);
// The cabinet named `name`, and the folder named `name` directly inside the container keyed
// `containerKey` (the first by ObjectID of twins); nullopt when there is none.
std::optional<RowAsRead> CabinetRowNamed(engine::Database& db, const QString& name);
std::optional<RowAsRead> FolderRowNamed(engine::Database& db, const QString& containerKey,
                                        const QString& name);

// Whether any row lies in the container keyed `containerKey` or beneath it.
bool AnythingBeneath(engine::Database& db, const QString& containerKey);

// Whether a row bears `id`.
bool ObjectIdPresent(engine::Database& db, std::int32_t id);

// The container key of the folder row bearing `id`: its ObjectContainer, its name and "\". A row
// that is gone is engine::DbError "No current record.", as reading it would be.
QString FolderKeyOfRow(engine::Database& db, std::int32_t id);
