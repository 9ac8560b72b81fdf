#pragma once

#include "catalogue/rows_as_read.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Database;
}

// The master row of the item that bears `id`, as it is now; nullopt when the item or its master
// is not there, or either identifier is borne by twins.
std::optional<RowAsRead> MasterAsRead(engine::Database& db, std::int32_t id);

// Writes `flag` ("Yes" adds the item to the QuickLinks, "" removes it) into the Favourite of
// each row as read, in one transaction. A row gone, or changed or replaced by another program
// since it was read, is not touched: those rows come back, for the user to be told.
std::vector<RowAsRead> WriteFavourite(engine::Database& db, const std::vector<RowAsRead>& rows,
                                      const QString& flag);
