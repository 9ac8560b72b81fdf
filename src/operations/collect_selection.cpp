// Collecting the selection of the active list, or of the explorer tree's selected node, into
// SelectionList.
#include "catalogue/container_keys.h"
#include "catalogue/container_lookup.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "operations/explorer_follow.h"
#include "operations/operations_entry.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"
#include "views/node_names.h"

#include <QTreeWidget>

#include <optional>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// What one selected list row shows: its object id, and whether its image marks a container.
struct ListedRow {
    std::int32_t id;
    bool container;
};

// True for any answer except Cancel.
bool confirmNotEmpty(const QString& text) {
    return MsgBox(text, MsgButtons::OKCancel, MsgIcon::Question) != MsgAnswer::Cancel;
}

// The entry keeps the row as it was read, for the action to check it against the file.
void append(AppState& state, const RowAsRead& row) {
    state.SelectionList.push_back({row.id, row.type, row.container, row.name, row.rowNumber});
}

// Each selected row is read again from the file by its id. A row no longer found is skipped
// without a message. A container that is not empty is kept only when the user confirms.
void collectRows(AppState& state, engine::Database& db, const ItemList& list,
                 bool validateObjectEmpty) {
    // What the rows say is read first: a prompt lets events run, which may change the list.
    std::vector<ListedRow> selected;
    // The selection is copied out before the loop, because a prompt inside the loop can change the
    // list.
    for (const int row : list.selectedRows())
        selected.push_back({list.objectId(row), IsContainerImage(list.imageKey(row))});
    for (const ListedRow& listed : selected) {
        const std::optional<RowAsRead> row = FirstRowWithId(db, listed.id);
        if (!row)
            continue;
        // Only containers are checked, and only when validateObjectEmpty is set. Declining drops
        // just this row; the remaining rows are still collected.
        if (listed.container && validateObjectEmpty &&
            AnythingBeneath(db, ContainerPathOf(row->type, row->name, row->container)) &&
            !confirmNotEmpty(QStringLiteral("Folder: ") + row->name +
                             QStringLiteral(" is not empty.  Delete it anyways?")))
            continue;
        append(state, *row);
    }
}

// A node without a parent is taken as a cabinet and looked up by its name. Any other node is a
// folder, looked up by its name within its parent's path key.
void collectNode(AppState& state, engine::Database& db, bool validateObjectEmpty) {
    const QTreeWidgetItem* node = SelectedExplorerNode();
    if (!node)
        return;
    const QString name = NodeName(node);
    if (!node->parent()) {
        const std::optional<RowAsRead> cabinet = CabinetRowNamed(db, name);
        if (!cabinet)
            return;
        // The cabinet's container key is formed as a child of the empty key, so anything lying
        // directly in the cabinet counts.
        if (validateObjectEmpty && AnythingBeneath(db, ChildContainerKey(QString(), name)) &&
            !confirmNotEmpty(QStringLiteral("Cabinet is not empty.  Delete it anyways?")))
            return;
        append(state, *cabinet);
        return;
    }
    const QString container = NodePathKey(node->parent());
    const std::optional<RowAsRead> folder = FolderRowNamed(db, container, name);
    if (!folder)
        return;
    if (validateObjectEmpty &&
        AnythingBeneath(db, ContainerPathOf(object_type::Folder, name, folder->container)) &&
        !confirmNotEmpty(QStringLiteral("Folder is not empty.  Delete it anyways?")))
        return;
    append(state, *folder);
}

}  // namespace

// Always starts from an empty selection with ClipboardFull cleared, so a missing database leaves
// nothing collected.
void CollectSelection(AppState& state, bool validateObjectEmpty, SelectionSource source) {
    state.SelectionList.clear();
    state.ClipboardFull = false;
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    // The view used last: the tree, else the Search window's list while it is open, else the
    // explorer's list.
    std::int16_t list = open_window::Explorer;
    // Only ActiveView is resolved here; a source given explicitly is kept. For example, with the
    // tree unfocused and Search open, rows come from the Search list.
    if (source == SelectionSource::ActiveView) {
        if (state.TreeHasFocus)
            source = SelectionSource::ExplorerTree;
        else if (state.OpenWindows & open_window::Search)
            list = open_window::Search;
    }
    try {
        if (source == SelectionSource::ExplorerTree) {
            if (state.OpenWindows & open_window::Explorer)
                collectNode(state, *db, validateObjectEmpty);
        } else if (state.OpenWindows & list) {
            if (const ItemList* rows = StatusList(list))
                collectRows(state, *db, *rows, validateObjectEmpty);
        }
    } catch (const engine::DbError& error) {
        // Entries appended before the error are dropped, so a partial selection is never kept.
        state.SelectionList.clear();
        ShowDbError(error);
    }
}
