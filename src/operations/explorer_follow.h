#pragma once

#include "views/container_keys.h"

#include <QString>

class QTreeWidgetItem;

// The explorer tree's selected (highlighted) node, nullptr for none or no loaded explorer.
QTreeWidgetItem* SelectedExplorerNode();
// A node's full path followed by "\": the key of its container.
QString NodePathKey(const QTreeWidgetItem* node);

// Lists, in the loaded explorer, the container keyed `key` or, when it has gone, the nearest
// container above it that is still there, else the first cabinet; its node becomes the
// selected one and it becomes the current folder. Returns the key listed ("" for none).
QString ListNearestContainer(const QString& key);
