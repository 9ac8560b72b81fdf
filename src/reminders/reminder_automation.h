#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct AppState;
struct RowAsRead;

// The status automation on the current catalogue, with the rows of changed items brought up to
// date in the open explorer and Search lists. Without a connection each does nothing.

// How a call meets a catalogue that another program holds locked: by waiting for the lock, as
// every operation does, or by giving up at once and leaving the work to a later call (the
// status-bar ticker, which must never hold up the window).
enum class WhenBusy { Wait, GiveUp };

// How a status pass ended: run through (whether or not it had anything to write), kept from
// writing by a full disk, or not done for any other reason (no connection, a busy catalogue
// given up on, another failure).
enum class StatusPassEnd { Done, DiskFull, NotDone };

// Marks overdue reminders ("Reminder") or to-dos ("ToDo"), reschedules repeating ones and marks
// current ones, at one moment taken from the clock. A failure, or a busy catalogue that it
// gives up on, ends it without a word, keeping what was written; the result tells the caller
// how it ended.
StatusPassEnd UpdateReminderStatus(AppState& state, const QString& type,
                                   WhenBusy whenBusy = WhenBusy::Wait);

// What the status-bar ticker says, once, when a full disk keeps the status pass from writing.
QString StatusPassDiskFullText();

// Writes the status of the item `row` read, stamping Modified and LastAccessed with now when
// asked. A row gone, or changed or replaced by another program since it was read, is left as it
// is without a word (the program, not the user, made this change); a failure is ignored.
void SetObjectStatus(AppState& state, const RowAsRead& row, const QString& status,
                     bool stampModified, bool stampLastAccessed);

// The user's choice of a status in a reminder window, written and stamped as SetObjectStatus
// writes it; a row changed since it was read is not written and the user is told, and a
// failure is shown in the common error box instead of being ignored, since the window would
// otherwise show a status the catalogue does not hold. True when written.
bool ChooseObjectStatus(AppState& state, const RowAsRead& row, const QString& status);

// The texts of the due reminders or to-dos of the catalogue at `path`, for the status bar; a
// busy catalogue given up on ends the list there.
QStringList GetDueReminders(AppState& state, const QString& path, const QString& type,
                            WhenBusy whenBusy = WhenBusy::Wait);
