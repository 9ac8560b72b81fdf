#pragma once

#include <QString>

class QTreeWidgetItem;

// The explorer tree's selected (highlighted) node, nullptr for none or no loaded explorer.
QTreeWidgetItem* SelectedExplorerNode();
// A node's full path followed by "\": the key of its container.
QString NodePathKey(const QTreeWidgetItem* node);
// The key of a container's parent, "" for a cabinet's.
QString ParentContainerKey(const QString& key);

// Lists, in the loaded explorer, the container keyed `key` or, when it has gone, the nearest
// container above it that is still there, else the first cabinet; its node becomes the
// selected one and it becomes the current folder. Returns the key listed ("" for none).
QString ListNearestContainer(const QString& key);
