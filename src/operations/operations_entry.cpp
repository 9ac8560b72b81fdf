/*
 * Carries out the Edit commands: cut and copy collect the selection into SelectionList and mark
 * the clipboard full with the pending operation, paste checks the destination, prepares the paste
 * list and hands it to the move or copy path, and delete collects with the contents check before
 * showing the confirmation. The clipboard is emptied once a paste is prepared, after a write
 * error, and whenever the catalogue changes.
 */
#include "operations/operations_entry.h"

#include "catalogue/container_keys.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "operations/delete_confirm_dialog.h"
#include "operations/explorer_follow.h"
#include "operations/paste_objects.h"
#include "operations/paste_rows.h"
#include "platform/gathered_messages.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/explorer_entry.h"

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// Codes stored in PendingOperation; a paste moves only for kCut and copies for any other value.
constexpr std::int16_t kCopy = 1;
constexpr std::int16_t kCut = 2;
constexpr std::int16_t kDelete = 3;

void fillClipboard(AppState& state, std::int16_t operation) {
    OperationInProgress busy(state);
    // Cleared first so the clipboard holds only what is collected now.
    state.SelectionList.clear();
    CollectSelection(state, false);
    // With nothing selected, the pending operation and the clipboard flag are left as they were.
    if (state.SelectionList.empty())
        return;
    state.PendingOperation = operation;
    state.ClipboardFull = true;
}

// Where a paste goes: the tree's selected node when the tree was used last, else the listed
// container, or the selected sub-folder row that is the list's current row.
QString pasteDestination(const AppState& state) {
    if (state.TreeHasFocus) {
        const auto* node = SelectedExplorerNode();
        // No selected node gives an empty key, and the paste then does nothing.
        return node ? NodePathKey(node) : QString();
    }
    const ExplorerPlace place = CurrentExplorerPlace();
    QString destination = place.currentFolder;
    if (place.currentRowSelected && place.currentRowImageKey == image_key::Folder)
        destination = ChildContainerKey(destination, place.currentRowText);
    return destination;
}

void emptyClipboard(AppState& state) {
    state.SelectionList.clear();
    state.ClipboardFull = false;
}

}  // namespace

void CutSelection(AppState& state) {
    fillClipboard(state, kCut);
}

void CopySelection(AppState& state) {
    fillClipboard(state, kCopy);
}

void PasteClipboard(AppState& state) {
    if (!state.ClipboardFull || !(state.OpenWindows & open_window::Explorer))
        return;
    OperationInProgress busy(state);
    const QString destination = pasteDestination(state);
    if (destination.isEmpty())
        return;
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    const bool moving = state.PendingOperation == kCut;
    // Copied because emptyClipboard clears SelectionList before the entries are written.
    const std::vector<SelectedObject> clipboard = state.SelectionList;
    try {
        // When the destination is gone the clipboard is kept, so the same entries can be pasted
        // elsewhere.
        if (!ContainerRowExists(*db, destination)) {
            MsgBox(DestinationGoneText(destination), MsgButtons::OK, MsgIcon::Information);
            ExplorerContainerGone();
            return;
        }
        const PasteList list = PreparePaste(*db, clipboard, destination, moving);
        // Emptied once the paste is prepared, so ClipboardFull is false and a second paste returns
        // at once.
        emptyClipboard(state);
        platform::GatheredMessages refused(MsgIcon::Critical);
        refused.add(list.refusals);
        refused.show();
        if (!list.entries.empty()) {
            // A box lets events run: the connection is asked for again.
            db = GetDatabase(state, state.CurrentDbPath);
            if (!db)
                return;
            if (moving)
                MoveObjects(state, *db, list.entries, destination);
            else
                PasteCopiedObjects(state, *db, list.entries, destination);
        }
    } catch (const engine::DbError& error) {
        // Only engine errors are caught here; the clipboard is emptied for them too.
        emptyClipboard(state);
        ShowWriteError(error, moving ? QStringLiteral("the items were not moved")
                                     : QStringLiteral("the items were not pasted"));
    }
}

void DeleteSelection(AppState& state) {
    OperationInProgress busy(state);
    state.SelectionList.clear();
    state.PendingOperation = kDelete;
    CollectSelection(state, true);
    if (!state.SelectionList.empty())
        ShowDeleteConfirmation(state);
}

void DeleteKey(AppState& state, bool fromList) {
    OperationInProgress busy(state);
    // The key acts on the control it was pressed in, however that control got the focus, and
    // asks about containers with contents as the Delete command does.
    state.TreeHasFocus = !fromList;
    state.SelectionList.clear();
    // The source is named outright rather than taken from the view used last.
    CollectSelection(state, true,
                     fromList ? SelectionSource::ExplorerList : SelectionSource::ExplorerTree);
    if (!state.SelectionList.empty())
        ShowDeleteConfirmation(state);
}

void KeepClipboardToCatalogue(AppState& state) {
    AppState* s = &state;
    // The listener holds a raw pointer, so the state must outlive it; PendingOperation is left as
    // it was.
    state.catalogueChanged.listen([s] {
        // Identifiers of one catalogue must never act in another.
        s->SelectionList.clear();
        s->ClipboardFull = false;
    });
}
