#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Texts and rules of the Properties dialog that need no window.

// A byte count as the File Details page shows it: below 1024 "n Bytes", then whole KB, MB or
// GB, rounded to the nearest with halves going to the even neighbour ("2 KB" for 1536 and for
// 2560 bytes). Sizes are 64-bit, so files of several GB show theirs.
QString FormatFileSize(std::int64_t size);

// The status proposed for a reminder whose dates were changed on the page, or none when its
// status text stays. `storedType` and `storedRepeat` come from the item's row as stored (not
// from the page); only reminders not reading exactly "Stopped" get a proposal.
std::optional<QString> SuggestReminderStatus(const QString& storedType, const QString& shownStatus,
                                             const QDateTime& start, const QDateTime& end,
                                             const QDateTime& now, int storedRepeat);

// A memo item's dates can be saved while the start is not after the end: a note is registered
// with both dates equal. A missing date (invalid) is in order with any other.
inline bool MemoDatesInOrder(const QDateTime& start, const QDateTime& end) {
    return !start.isValid() || !end.isValid() || start <= end;
}

// An annotation as its list shows it: whole up to 50 characters, else its first 47 and "...".
QString AnnotationListText(const QString& text);
