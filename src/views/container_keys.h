#pragma once

#include <QString>

#include <cstdint>

// The container keys themselves are made in catalogue/container_keys.h; these are the keys of
// the lists' rows and pictures.

// The key of a list row that shows the Object row `objectId`: "O:17".
QString ListRowKey(std::int32_t objectId);
// The ObjectID of a row key, 0 for a text that is not one.
std::int32_t ObjectIdOfRowKey(const QString& key);

// The hidden column of the item lists that holds the row's ObjectID.
constexpr int ObjectIdColumn = 6;

// Picture keys shared by the trees and lists.
namespace image_key {
inline const QString Cabinet = QStringLiteral("cabinet");
inline const QString Folder = QStringLiteral("folder");
inline const QString OpenFolder = QStringLiteral("ofolder");
inline const QString Electronic = QStringLiteral("electronic");
inline const QString Internet = QStringLiteral("internet");
inline const QString Memo = QStringLiteral("memo");
// Two more pictures that the folder picker's and the Properties dialog's lists hold; no node or
// row is given either.
inline const QString Cabinet2 = QStringLiteral("cab2");
inline const QString Lt = QStringLiteral("lt");
}  // namespace image_key

// A list row whose picture is "folder" or "ofolder" stands for a container.
inline bool IsContainerImage(const QString& key) {
    return key == image_key::Folder || key == image_key::OpenFolder;
}
