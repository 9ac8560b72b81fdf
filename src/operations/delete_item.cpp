#include "operations/delete_item.h"

#include "app/app_state.h"
#include "catalogue/error_box.h"
#include "catalogue/shared_connection.h"
#include "operations/delete_rows.h"
#include "platform/message_box.h"
#include "reminders/reminder_window.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"

namespace {

void removeFromReminderWindow(AppState& state, ReminderKind kind, std::int32_t objectId) {
    ReminderWindow* window = OpenReminderWindow(state, kind);
    if (!window)
        return;
    if (const int index = window->rowOf(objectId))
        window->RemoveReminder(index);
}

}  // namespace

bool DeleteItem(AppState& state, std::int32_t objectId) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return false;
    ItemDeleteOutcome outcome;
    try {
        outcome = DeleteItemRows(*db, objectId);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return false;
    }
    switch (outcome.result) {
        case ItemDeleteOutcome::Result::Missing:
            return false;
        case ItemDeleteOutcome::Result::Refused:
            platform::MsgBox(outcome.refusal, platform::MsgButtons::OK,
                             platform::MsgIcon::Information);
            return false;
        case ItemDeleteOutcome::Result::Deleted:
            break;
    }
    ForgetDeletedItem(state, objectId);
    return true;
}

void ForgetDeletedItem(AppState& state, std::int32_t objectId) {
    removeFromReminderWindow(state, ReminderKind::Reminders, objectId);
    removeFromReminderWindow(state, ReminderKind::ToDoList, objectId);
    const QString key = QStringLiteral("O:") + QString::number(objectId);
    if (state.OpenWindows & open_window::Search) {
        if (ItemList* list = StatusList(open_window::Search))
            list->removeRow(key);
    }
    if (state.OpenWindows & open_window::Explorer) {
        if (ItemList* list = StatusList(open_window::Explorer))
            list->removeRow(key);
    }
}
