#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace engine {
class Database;
}

// The archived ("A") and migrated ("M") versions of an item's master, each list in text order;
// Null versions and rows of other types are left out.
struct VersionLists {
    QStringList archived;
    QStringList migrated;
};
VersionLists ReadVersionLists(engine::Database& db, std::int32_t masterId);

// One version's details; Null fields read as empty texts or an invalid date.
struct VersionDetails {
    QDateTime date;
    QString volName;
    QString storeType;
    QString label;
    QString comment;
};
std::optional<VersionDetails> ReadVersion(engine::Database& db, std::int32_t masterId,
                                          const QString& version, const QString& type);
