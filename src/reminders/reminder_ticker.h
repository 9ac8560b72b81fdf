#pragma once

#include "reminders/reminder_automation.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QStatusBar;
class QTimer;
struct AppState;

// The wake-up timer's interval while a catalogue is open.
constexpr int kTickIntervalMs = 5000;

// How long the status bar shows that a full disk keeps the statuses from being written.
constexpr int kDiskFullNoteMs = 30000;

// The rotation of due reminders and to-dos through the status bar's "Reminder" and "ToDo"
// panels, one text per tick of the wake-up timer. It lives with the timer.
class ReminderTicker : public QObject {
    Q_OBJECT
  public:
    // The ticker of this timer, made on first use.
    static ReminderTicker& of(AppState& state, QTimer& timer);

    void tick(QStatusBar& statusBar);

    const QStringList& pendingReminders() const { return pendingReminders_; }
    const QStringList& pendingToDos() const { return pendingToDos_; }

  private:
    ReminderTicker(AppState& state, QTimer& timer);
    void onCatalogueChanged();
    void showNext(QStatusBar& statusBar, const QString& key, QStringList& pending);
    void notePassEnd(QStatusBar& statusBar, bool& diskFull, StatusPassEnd end);

    AppState& state_;
    QTimer& timer_;
    QPointer<QStatusBar> statusBar_;
    QStringList pendingReminders_;
    QStringList pendingToDos_;
    bool ticking_ = false;
    // The pass of reminders, and that of to-dos, last met a full disk. It is said when the
    // first of them meets it, and not again until each of them has got through.
    bool remindersDiskFull_ = false;
    bool toDosDiskFull_ = false;
    int catalogueGeneration_ = 0;
};
