/*
 * Finds the explorer tree's selected node, builds a container key from a node's names up to its
 * root, and lists the nearest container that is still in the tree.
 */
#include "operations/explorer_follow.h"

#include "catalogue/container_keys.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/node_names.h"

#include <QStringList>
#include <QTreeWidget>

QTreeWidgetItem* SelectedExplorerNode() {
    ExplorerWindow* form = LoadedExplorer();
    if (!form)
        return nullptr;
    QTreeWidgetItem* node = form->tree()->currentItem();
    // Being the current item is not enough: the node counts only while it is also selected.
    return node && node->isSelected() ? node : nullptr;
}

QString NodePathKey(const QTreeWidgetItem* node) {
    QStringList texts;
    for (const QTreeWidgetItem* up = node; up; up = up->parent())
        texts.prepend(NodeName(up));
    return NodeKeyOfTexts(texts);
}

QString ListNearestContainer(const QString& key) {
    ExplorerWindow* form = LoadedExplorer();
    if (!form)
        return QString();
    QString target = key;
    // Climbs one container at a time until a node for the key exists or the key runs out.
    while (!target.isEmpty() && !TreeNodeExists(target))
        target = ParentContainerKey(target);
    if (target.isEmpty()) {
        QTreeWidgetItem* first = form->tree()->topLevelItem(0);
        // With no cabinet at all the list is emptied and there is no current folder.
        if (!first) {
            form->list()->clearRows();
            form->setCurrentFolder(QString());
            return QString();
        }
        target = NodePathKey(first);
    }
    // A container that fails to list gives an empty key.
    return ListExplorerContainer(target) ? target : QString();
}
