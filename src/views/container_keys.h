#pragma once

#include <QString>

#include <cstdint>

// Containers are addressed by the chain of their names, each followed by a backslash: a
// cabinet "Taxes\", a folder in it "Taxes\2002\". Rows directly inside a container hold its
// key in ObjectContainer; trees key their nodes by it.
QString ContainerKey(const QString& objectType, const QString& objectName,
                     const QString& objectContainer);

// The key of a container's parent, "" for a cabinet's.
QString ParentContainerKey(const QString& key);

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
