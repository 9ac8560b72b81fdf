/*
 * Deletes one item through DeleteItemRows, reports a refusal in an information box or a database
 * error in the common error box, and only after a real delete takes the item out of the open
 * lists. ForgetDeletedItem and ForgetDeletedItems do that clean-up: they raise itemDeleted for
 * each id, then drop the rows from the Search and Explorer lists of whichever of those windows are
 * open.
 */
#include "operations/delete_item.h"

#include "catalogue/error_box.h"
#include "operations/delete_plan.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"

#include <QSet>

bool DeleteItem(AppState& state, const SelectedObject& item) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return false;
    ItemDeleteOutcome outcome;
    try {
        outcome = DeleteItemRows(*db, item);
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the item was not deleted"));
        return false;
    }
    switch (outcome.result) {
        case ItemDeleteOutcome::Result::Missing:
            // A row that was never there returns false without a message.
            return false;
        case ItemDeleteOutcome::Result::Refused:
            platform::MsgBox(outcome.refusal, platform::MsgButtons::OK,
                             platform::MsgIcon::Information);
            return false;
        case ItemDeleteOutcome::Result::Deleted:
            break;
    }
    // Reached only for Deleted, so a refused or failed delete leaves the lists as they were.
    ForgetDeletedItem(state, item.ObjectID);
    return true;
}

void ForgetDeletedItems(AppState& state, const std::vector<std::int32_t>& objectIds) {
    // The ids are gathered into one set so that each list is changed by a single removeRows call,
    // however many ids there are.
    QSet<std::int32_t> gone;
    gone.reserve(qsizetype(objectIds.size()));
    for (const std::int32_t id : objectIds) {
        state.itemDeleted.raise(id);
        gone.insert(id);
    }
    for (const std::int16_t window : {open_window::Search, open_window::Explorer}) {
        if (!(state.OpenWindows & window))
            continue;
        if (ItemList* list = StatusList(window))
            list->removeRows(gone);
    }
}

void ForgetDeletedItem(AppState& state, std::int32_t objectId) {
    state.itemDeleted.raise(objectId);
    // A single row is found in each list by its list key.
    const QString key = ListRowKey(objectId);
    if (state.OpenWindows & open_window::Search) {
        if (ItemList* list = StatusList(open_window::Search))
            list->removeRow(key);
    }
    if (state.OpenWindows & open_window::Explorer) {
        if (ItemList* list = StatusList(open_window::Explorer))
            list->removeRow(key);
    }
}
