#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace engine {
class Database;
}

// Everything beneath a container is found by the prefix of its path. A cabinet or folder
// outside it whose own path begins with that prefix (a name holding "\", which older files
// allow, or a second row of the same name) would have its rows taken for the container's.
// The path of the first such container, or nullopt; `ownId` is the container's own row.
std::optional<QString> ContainerReachingInto(engine::Database& db, const QString& containerKey,
                                             std::int32_t ownId);

// The refusal of a move, rename or delete (`verb`: "moved", "renamed", "deleted") of the
// container `containerKey` that the container `other` reaches into.
QString ReachRefusalText(const QString& containerKey, const QString& verb, const QString& other);
