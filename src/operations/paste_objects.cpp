/*
 * Writes a prepared paste list into the catalogue, as copies or as a move, then brings the
 * explorer in line with the outcome: a gone destination or a whole-move refusal ends it with one
 * box, otherwise the gathered messages show, tree nodes are added or moved, and the list is
 * refreshed.
 */
#include "operations/paste_objects.h"

#include "catalogue/engine_database.h"
#include "operations/catalogue_text.h"
#include "operations/copy_rows.h"
#include "operations/explorer_follow.h"
#include "operations/move_rows.h"
#include "operations/paste_rows.h"
#include "platform/clock.h"
#include "platform/freed_memory.h"
#include "platform/gathered_messages.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "views/explorer_entry.h"

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

void PasteCopiedObjects(AppState& state, engine::Database& db,
                        const std::vector<SelectedObject>& pasteList, const QString& destination) {
    // Reset first so that an early return leaves no refresh pending.
    state.RefreshNeeded = false;
    CopyOutcome outcome;
    {
        // The wait pointer lives only while the rows are written, so it is gone before any box
        // shows.
        platform::WaitPointer wait;
        outcome = CopyRows(db, pasteList, destination, platform::Now().date());
    }
    // A copied tree's identifiers, names and places (about 60 MB for a folder of 100,000
    // items) were held while it was written.
    platform::GiveBackFreedMemory();
    if (outcome.destinationGone) {
        MsgBox(DestinationGoneText(destination), MsgButtons::OK, MsgIcon::Information);
        ExplorerContainerGone();
        return;
    }
    if (!outcome.refusal.isEmpty()) {
        MsgBox(outcome.refusal, MsgButtons::OK, MsgIcon::Critical);
        return;
    }
    platform::GatheredMessages subfolders(MsgIcon::Critical);
    subfolders.add(outcome.subfolders);
    subfolders.show();
    platform::GatheredMessages changed;
    changed.add(outcome.changed);
    changed.show();
    for (const ContainerNode& node : outcome.newFolders)
        AddExplorerNode(node.parentKey, node.key, node.text);
    // The copy's outcome decides whether the explorer is refreshed at all.
    state.RefreshNeeded = outcome.refreshNeeded;
    if (state.RefreshNeeded && (state.OpenWindows & open_window::Explorer))
        NodeRefresh(state);
}

void MoveObjects(AppState& state, engine::Database& db,
                 const std::vector<SelectedObject>& pasteList, const QString& destination) {
    state.RefreshNeeded = false;
    MoveOutcome outcome;
    {
        platform::WaitPointer wait;
        outcome = MoveRows(db, pasteList, destination);
    }
    if (outcome.destinationGone) {
        MsgBox(DestinationGoneText(destination), MsgButtons::OK, MsgIcon::Information);
        ExplorerContainerGone();
        return;
    }
    if (!outcome.refusal.isEmpty()) {
        MsgBox(outcome.refusal, MsgButtons::OK, MsgIcon::Critical);
        return;
    }
    const QString listed = ExplorerCurrentFolder();
    QString follows = listed;
    for (const MovedFolder& folder : outcome.folders) {
        MoveExplorerNode(folder.oldKey, folder.node.parentKey, folder.node.key);
        if (BeginsAsCatalogue(follows, folder.oldKey))
            follows = folder.node.key + follows.mid(folder.oldKey.size());
    }
    platform::GatheredMessages subfolders(MsgIcon::Critical);
    subfolders.add(outcome.subfolders);
    subfolders.show();
    platform::GatheredMessages clashes;
    // Entries changed by another program and name clashes share one box.
    clashes.add(outcome.changed);
    clashes.add(outcome.clashes);
    clashes.show();
    // A move always calls for a refresh, set even when the explorer is closed.
    state.RefreshNeeded = true;
    if (!(state.OpenWindows & open_window::Explorer))
        return;
    // A listed folder that moved is listed again in its new place; with no folder moved only the
    // moved items are refreshed, otherwise the whole node is.
    if (follows != listed)
        ListNearestContainer(follows);
    else if (outcome.folders.empty())
        NodeRefreshAfterMoving(state, destination, outcome.movedItems);
    else
        NodeRefresh(state);
    state.refreshCommandState();
}
