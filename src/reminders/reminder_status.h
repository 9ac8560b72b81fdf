#pragma once

#include "catalogue/rows_as_read.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace engine {
class Database;
}

// Statuses of reminders and to-dos (kept in Object.FilePath) and their repeat codes (kept in
// Object.Status), with the rules that keep them current. Nothing here touches a window: the
// callers refresh the rows that show a changed item.

namespace reminder_status {
inline const QString Active = QStringLiteral("Active");
inline const QString Stopped = QStringLiteral("Stopped");
inline const QString Expired = QStringLiteral("Expired");
inline const QString Rescheduled = QStringLiteral("Rescheduled");
}  // namespace reminder_status

namespace todo_status {
inline const QString Pending = QStringLiteral("Pending");
inline const QString InProgress = QStringLiteral("In Progress");
inline const QString Suspended = QStringLiteral("Suspended");
inline const QString Completed = QStringLiteral("Completed");
inline const QString Late = QStringLiteral("Late");
inline const QString Rescheduled = QStringLiteral("Rescheduled");
}  // namespace todo_status

namespace repeat_code {
constexpr int Once = 0;
constexpr int Daily = 16;
constexpr int Weekly = 1;
constexpr int Monthly = 2;
constexpr int Quarterly = 8;
constexpr int Yearly = 4;
}  // namespace repeat_code

// True for a code that repeats; any code other than the five steps does not.
bool Repeats(int code);

// Brings the statuses and dates of every reminder ("Reminder") or to-do ("ToDo") up to date at
// `now`: overdue masters expire or become late, overdue repeating rows move to their next
// occurrence that ends after `now` (by steps of the repeat code: days for daily and weekly,
// calendar months and years otherwise, the time of day the user gave kept, a day of month that
// a month stepped through lacks becoming that month's last day and staying so), and rows that
// have begun and not ended become current. A stored date is the clocks' reading the user gave
// or a step made: a step adds to that text, and the date becomes a moment only to be compared
// with `now` (platform::DueMoment: a time the clocks skip comes at the end of the gap, one they
// repeat at its first showing), so each decision is made once per occurrence. A to-do copy is
// moved on by the status of its master. A date that is no date counts as none. The rows are
// read once and every change is decided from them; only when something must change is the
// write lock taken and the changes made, in one short transaction. Each write changes only the
// fields its rule changes.
// Returns the identifiers whose status was written, repeated where written more than once. Any
// other type changes nothing. A failure keeps what was written before it and is thrown on.
//
// How the writes are made: as planned from the rows read, when no other connection wrote to the
// file between the reading and the write lock; otherwise the rows are read again under the lock
// and each change written as it is decided, which gives the same file from the same rows.
enum class StatusPassShape { PlannedWrites, ReadAgainUnderLock };
std::vector<std::int32_t> UpdateStatuses(engine::Database& db, const QString& type,
                                         const QDateTime& now,
                                         StatusPassShape shape = StatusPassShape::PlannedWrites);

// Writes one item's status, and `now` into Modified and LastAccessed when asked; the empty
// status is written as "", never as no status. Only the row as read is written: inside the
// write's transaction the row bearing its identifier must still be that row (see
// RowsChangedSince), or nothing is written and the result says so.
enum class StatusWrite {
    Written,
    Changed,  // the row is gone, or another program changed or replaced it since it was read
};
StatusWrite WriteObjectStatus(engine::Database& db, const RowAsRead& row, const QString& status,
                              bool stampModified, bool stampLastAccessed, const QDateTime& now);

// The texts of the due reminders ("Reminder") or to-dos (any other type) at `now`, in the
// database's order, one per row (copies too); a to-do's text carries its master's status.
// Dates compare with `now` as UpdateStatuses() compares them. A failure while reading ends the
// list there.
QStringList DueTexts(engine::Database& db, const QString& type, const QDateTime& now);
