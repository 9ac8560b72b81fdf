#include "properties/properties_entry.h"

#include "catalogue/container_keys.h"
#include "catalogue/container_lookup.h"
#include "catalogue/engine_database.h"
#include "platform/dialog_owner.h"
#include "properties/properties_dialog.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"
#include "views/node_names.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

namespace {

// The ObjectID of the container a tree node stands for, 0 when its row cannot be found.
std::int32_t nodeObjectId(engine::Database& db, const QTreeWidgetItem* node) {
    std::optional<RowAsRead> row;
    if (!node->parent()) {
        row = CabinetRowNamed(db, NodeName(node));
    } else {
        QStringList texts;
        for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            texts.prepend(NodeName(up));
        row = FolderRowNamed(db, NodeKeyOfTexts(texts), NodeName(node));
    }
    return row ? row->id : 0;
}

void showDialog(AppState& state, bool annotateOnly) {
    // Owned by the main window: a reminder window that opened it may close itself while the
    // dialog is up, when the catalogue is lost. The window it was opened from is the one the
    // user goes back to.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    QWidget* owner = platform::DialogOwner();
    QPointer<PropertiesDialog> dialog = new PropertiesDialog(state, owner);
    if (dialog->load()) {
        dialog->setAnnotateOnly(annotateOnly);
        dialog->exec();
    }
    delete dialog.data();
    if (opener && opener != owner && opener->isVisible()) {
        opener->raise();
        opener->activateWindow();
    }
}

}  // namespace

void CollectSelectedObjectIDs(AppState& state) {
    ItemList* source = nullptr;
    bool fromExplorer = false;
    if (state.OpenWindows & open_window::Search) {
        source = StatusList(open_window::Search);
    } else if (state.OpenWindows & open_window::Explorer) {
        source = StatusList(open_window::Explorer);
        fromExplorer = true;
    }
    state.SelectedObjectIDs.clear();
    if (!source && !fromExplorer)
        return;
    ReadRepairingDamage(state, [&](engine::Database& db) {
        state.SelectedObjectIDs.clear();
        // The selected rows alone, in their order: a list may hold 100,000 rows.
        for (const int i : source ? source->selectedRows() : std::vector<int>()) {
            if (!source->isRowSelected(i))
                continue;
            const std::int32_t id = source->objectId(i);
            if (source->imageKey(i) == image_key::Folder) {
                state.SelectedObjectIDs.push_back(id);
                continue;
            }
            if (ObjectIdPresent(db, id))
                state.SelectedObjectIDs.push_back(id);
        }
        if (!state.SelectedObjectIDs.empty() || !fromExplorer)
            return;
        const ExplorerWindow* explorer = LoadedExplorer();
        const QTreeWidgetItem* node = explorer ? explorer->tree()->currentItem() : nullptr;
        if (node && node->isSelected()) {
            if (const std::int32_t id = nodeObjectId(db, node))
                state.SelectedObjectIDs.push_back(id);
        }
    });
}

void ShowSelectionProperties(AppState& state, bool annotateOnly) {
    if (!GetDatabase(state, state.CurrentDbPath))
        return;
    CollectSelectedObjectIDs(state);
    showDialog(state, annotateOnly);
}

void ShowProperties(AppState& state) {
    showDialog(state, false);
}

void ShowAnnotations(AppState& state) {
    showDialog(state, true);
}
