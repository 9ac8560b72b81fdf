#include "reminders/reminders_entry.h"

#include "catalogue/object_row.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_ticker.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// The main window: the window of the menu that holds the item.
QWidget* mainWindowOf(const QAction& item) {
    for (QObject* owner = item.parent(); owner; owner = owner->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(owner))
            return widget->window();
    }
    return nullptr;
}

}  // namespace

void ShowReminderWindow(AppState& state, int index, QAction& item) {
    if (index != 1 && index != 2)
        return;
    OpenOrShowReminderWindow(state, index == 1 ? ReminderKind::Reminders : ReminderKind::ToDoList,
                             &item, mainWindowOf(item));
}

void RefreshReminders(AppState& state, QTimer& wakeupTimer) {
    if (state.CurrentDbPath.isEmpty())
        return;
    // While their indexes are being built the ticker brings the statuses up to date once
    // they are in.
    if (!ReminderIndexesBeingBuilt(state)) {
        UpdateReminderStatus(state, memo_type::Reminder);
        UpdateReminderStatus(state, memo_type::ToDo);
    }
    for (ReminderKind kind : {ReminderKind::Reminders, ReminderKind::ToDoList}) {
        if (ReminderWindow* window = OpenReminderWindow(state, kind))
            window->LoadReminderList();
    }
    wakeupTimer.setInterval(kTickIntervalMs);
    wakeupTimer.start();
}

void WakeupTick(AppState& state, QTimer& wakeupTimer, QStatusBar& statusBar) {
    ReminderTicker::of(state, wakeupTimer).tick(statusBar);
}
