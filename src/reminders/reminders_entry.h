#pragma once

class QAction;
class QStatusBar;
class QTimer;
struct AppState;

// What the main window needs of the reminders: the reminder windows, the status automation
// and the status-bar ticker.

// View > "Show Reminders" (index 1) or "Show ToDo List" (index 2): opens that window when it
// is not open, and disables `item` while it is.
void ShowReminderWindow(AppState& state, int index, QAction& item);

// Brings the statuses of reminders and to-dos up to date, reloads the open reminder windows
// and restarts the wake-up timer.
void RefreshReminders(AppState& state, QTimer& wakeupTimer);

// A tick of the wake-up timer: the next due reminder and to-do in the status bar.
void WakeupTick(AppState& state, QTimer& wakeupTimer, QStatusBar& statusBar);
