#pragma once

#include <QString>

class QTreeWidgetItem;

// A node of a tree of cabinets and folders shows its container's name cut to what a tree can
// show, and keeps the whole name beside it: the node's path, its children's keys and the
// look-up of its row are made of the whole name, which another program may have made
// megabytes long.
void SetNodeName(QTreeWidgetItem& node, const QString& name);

// The whole name of the container a node stands for; "" for no node.
QString NodeName(const QTreeWidgetItem* node);
