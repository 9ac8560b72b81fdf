#include "views/explorer_entry.h"

#include "catalogue/container_keys.h"
#include "session/app_state.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/node_names.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

namespace {

QPointer<QMdiArea>& host() {
    static QPointer<QMdiArea> area;
    return area;
}

ExplorerWindow*& loaded() {
    static ExplorerWindow* form = nullptr;
    return form;
}

// Loads the explorer into the work area (or as a window of its own without one).
ExplorerWindow* load(AppState& state) {
    if (loaded())
        return loaded();
    auto* form = new ExplorerWindow(state);
    loaded() = form;
    if (host()) {
        QMdiSubWindow* sub = host()->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
    return form;
}

}  // namespace

void ExplorerUnloading(ExplorerWindow* form) {
    if (loaded() == form)
        loaded() = nullptr;
}

ExplorerWindow* LoadedExplorer() {
    return loaded();
}

void SetExplorerHost(QMdiArea* area, AppState* state) {
    host() = area;
    if (!state)
        return;
    state->hooks.closeExplorer = [state] { CloseExplorer(*state); };
    state->hooks.clearExplorer = [state] { ClearExplorer(*state); };
    // The repair runs inside whatever read met the damage: the explorer is shown again once
    // that has ended.
    state->hooks.catalogueRepaired = [] {
        QTimer::singleShot(0, qApp, [] {
            if (ExplorerWindow* form = loaded())
                form->showAfterRepair();
        });
    };
    if (area) {
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* active) {
            if (ExplorerWindow* form = loaded())
                form->setWindowActive(active && active->widget() == form);
        });
    }
}

void InitDisplay(AppState& state) {
    const bool loading = !loaded();
    load(state)->InitDisplay(loading);
}

void ClearExplorer(AppState&) {
    if (ExplorerWindow* form = loaded())
        form->clear();
}

void NodeRefresh(AppState&) {
    if (ExplorerWindow* form = loaded())
        form->relistSelectedNode();
}

void NodeRefreshAfterAdding(AppState&, const QString& key,
                            const std::vector<std::int32_t>& objectIds) {
    if (ExplorerWindow* form = loaded())
        form->showAddedRows(key, objectIds);
}

void NodeRefreshAfterMoving(AppState&, const QString& key,
                            const std::vector<std::int32_t>& objectIds) {
    if (ExplorerWindow* form = loaded())
        form->showMovedRows(key, objectIds);
}

void RefreshExplorer(AppState&) {
    if (ExplorerWindow* form = loaded())
        form->reloadTree(true);
}

void ExplorerContainerGone() {
    if (ExplorerWindow* form = loaded())
        form->reloadTree(false);
}

void ListHeldExplorerListing() {
    if (ExplorerWindow* form = loaded())
        form->listHeldListing();
}

void ShowExplorer(AppState& state) {
    const bool loading = !loaded();
    ExplorerWindow* form = load(state);
    if (QWidget* frame = form->parentWidget(); frame && host()) {
        frame->showMaximized();
        host()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    } else {
        form->show();
        form->activateWindow();
    }
    // A newly loaded explorer shows the contents of its current folder, not an empty list.
    if (loading)
        form->listCurrentFolder();
}

void CloseExplorer(AppState&) {
    ExplorerWindow* form = loaded();
    if (!form)
        return;
    // This may run inside one of the explorer's own handlers (a lost catalogue file is found
    // when a click asks for the database): the program is told at once that the explorer is
    // gone, and the window is deleted once that handler has ended.
    form->unload();
    QWidget* window = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!window)
        window = form;
    window->hide();
    window->deleteLater();
}

QString ExplorerCurrentFolder() {
    return loaded() ? loaded()->currentFolder() : QString();
}

void SetExplorerCurrentFolder(const QString& key) {
    if (ExplorerWindow* form = loaded())
        form->setCurrentFolder(key);
}

bool AddExplorerNode(const QString& parentKey, const QString& key, const QString& text) {
    ExplorerWindow* form = loaded();
    return form && form->addContainerNode(parentKey, key, text);
}

bool ExplorerHasNode(const QString& key) {
    ExplorerWindow* form = loaded();
    return form && form->node(key);
}

bool ListExplorerContainer(const QString& key) {
    ExplorerWindow* form = loaded();
    return form && form->listContainer(key);
}

void RenameExplorerContainer(const QString& oldKey, const QString& newKey, const QString& text) {
    if (ExplorerWindow* form = loaded())
        form->renameContainerNode(oldKey, newKey, text);
}

ExplorerSnapshot CurrentExplorerSnapshot() {
    return loaded() ? loaded()->snapshot() : ExplorerSnapshot{};
}

ExplorerPlace CurrentExplorerPlace() {
    ExplorerPlace place;
    ExplorerWindow* form = loaded();
    if (!form)
        return place;
    place.loaded = true;
    place.currentFolder = form->currentFolder();
    if (const ItemList* list = form->list(); list->currentRow() >= 0) {
        const int row = list->currentRow();
        place.currentRowSelected = list->isRowSelected(row);
        place.currentRowText = list->text(row, 0);
        place.currentRowImageKey = list->imageKey(row);
    }
    // A node counts as selected while it is highlighted: a click into the list takes the
    // highlight away, and the command states read the tree the same way.
    QTreeWidgetItem* node = form->tree()->currentItem();
    if (node && node->isSelected()) {
        QStringList texts;
        for (QTreeWidgetItem* up = node; up; up = up->parent())
            texts.prepend(NodeName(up));
        place.selectedNodePath = NodeKeyOfTexts(texts);
    }
    return place;
}

bool TreeNodeExists(const QString& key) {
    ExplorerWindow* form = loaded();
    return form && form->node(key);
}

bool RemoveExplorerNode(const QString& key) {
    ExplorerWindow* form = loaded();
    return form && form->removeContainerNode(key);
}

bool MoveExplorerNode(const QString& oldKey, const QString& newParentKey, const QString& newKey) {
    ExplorerWindow* form = loaded();
    return form && form->moveContainerNode(oldKey, newParentKey, newKey);
}
