#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace engine {
class Database;
}

// The fields of an Object row that its status text and the list rows showing it are made from.
struct ObjectStatusRow {
    std::int32_t objectId = 0;
    QString objectType;
    QString objectName;
    QVariant status;
    QVariant published;
    QVariant restored;
    QVariant filePath;
    QString description;
    QString type;  // Type: a memo item's kind
    QVariant objDate1;
};

// The row of `objectId`, its texts read as far as a list shows them; nothing when there is
// none. Engine failures reach the caller as engine::DbError.
std::optional<ObjectStatusRow> ReadObjectStatusRow(engine::Database& db, std::int32_t objectId);
