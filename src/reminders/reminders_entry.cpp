#include "reminders/reminders_entry.h"

// The reminder windows, the status automation and the ticker are not built yet: they have
// nothing to act on.

void ShowReminderWindow(AppState&, int, QAction&) {}

void RefreshReminders(AppState&, QTimer&) {}

void WakeupTick(AppState&, QTimer&, QStatusBar&) {}
