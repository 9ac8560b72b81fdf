#pragma once

// The container key of a cabinet or folder row (ContainerPathOf) is made with the other keys.
#include "catalogue/container_keys.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

namespace engine {
class Database;
}

// Values of Object.ObjectType, stored exactly as written here.
namespace object_type {
inline const QString Cabinet = QStringLiteral("Cabinet");
inline const QString Folder = QStringLiteral("Folder");
inline const QString ElectronicFiles = QStringLiteral("Electronic Files");
inline const QString InternetLinks = QStringLiteral("Internet Links");
inline const QString Memo = QStringLiteral("Memo");
}  // namespace object_type

// Values of Object.Type in a "Memo" row.
namespace memo_type {
inline const QString Notes = QStringLiteral("Notes");
inline const QString ToDo = QStringLiteral("ToDo");
inline const QString Reminder = QStringLiteral("Reminder");
inline const QString PaperDocs = QStringLiteral("PaperDocs");
inline const QString MiscItems = QStringLiteral("MiscItems");
}  // namespace memo_type

// Bits of Object.Status in an "Electronic Files" row.
namespace file_state {
constexpr int Registered = 1;
constexpr int Migrated = 2;
constexpr int Archived = 4;
constexpr int Restored = 8;
}  // namespace file_state

// The drive-type texts kept in Object.StoreType.
namespace store_type {
inline const QString Unknown = QStringLiteral("Unknown");
inline const QString Removable = QStringLiteral("Removable");
inline const QString Fixed = QStringLiteral("Fixed");
inline const QString Network = QStringLiteral("Network");
inline const QString CdRom = QStringLiteral("CD-ROM");
inline const QString RamDisk = QStringLiteral("RAM Disk");
}  // namespace store_type

// The Yes/No flags (Migrated, Archived, Published, Favourite) hold "Yes", "No", an empty text
// or Null; only "Yes" counts as set.
inline const QString kFlagYes = QStringLiteral("Yes");
inline const QString kFlagNo = QStringLiteral("No");
inline bool FlagIsSet(const QVariant& value) {
    return !value.isNull() && value.toString() == kFlagYes;
}

// The identifier for a new Object row: the largest ObjectID plus one, 1 in an empty table.
// Read it just before the insert, inside the writer's transaction. When the largest is already
// the largest identifier there is, no row can be added: engine::DbError (out of range).
std::int32_t NextObjectID(engine::Database& db);

// The same rule within Annotation.AnnoID.
std::int32_t NextAnnoID(engine::Database& db);

// Identifiers for a run of new Object rows written in one transaction: the largest plus one,
// then one more for each row. When the run would need an identifier past the largest there is,
// take() refuses with engine::DbError (out of range) before any such row is written, so that the
// writer's transaction gives up the whole run rather than wrap round onto rows already there.
class ObjectIdRun {
  public:
    explicit ObjectIdRun(engine::Database& db);
    std::int32_t take();

  private:
    std::int64_t next_;
};

// The condition "column begins with a container key", as SQL and its two parameters. It is a
// literal prefix test without regard to ASCII letter case, so names holding wildcard characters
// match only themselves and the key "Cab\" does not take in "Cab2\".
QString BeneathCondition(const QString& column);
QVariantList BeneathParameters(const QString& containerKey);
