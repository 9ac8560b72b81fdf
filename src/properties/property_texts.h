#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Texts and rules of the Properties dialog that need no window.

// A byte count as the File Details page shows it: below 1024 "n Bytes", then whole KB, MB or
// GB, rounded to the nearest with halves going to the even neighbour ("2 KB" for 1536 and for
// 2560 bytes). Sizes are 64-bit, so files of several GB show theirs.
QString FormatFileSize(std::int64_t size);

// The status proposed for a reminder whose dates were changed on the page, or none when its
// status text stays. `storedType` and `storedRepeat` come from the item's row as stored (not
// from the page); only reminders not reading exactly "Stopped" get a proposal. The dates are the
// clocks' readings on the page, compared with the moment `now` as the status update compares.
std::optional<QString> SuggestReminderStatus(const QString& storedType, const QString& shownStatus,
                                             const QDateTime& start, const QDateTime& end,
                                             const QDateTime& now, int storedRepeat);

// Dates the user sets on the Specific page can be saved only while the start is strictly
// earlier than the end: a start equal to the end is refused as one after it is. Dates the user
// did not touch are not held to this (a note is registered with both dates equal). A missing
// date (invalid) is in order with any other. The dates are compared as the clocks' readings
// they are, by their dates and times of day.
inline bool MemoDatesInOrder(const QDateTime& start, const QDateTime& end) {
    return !start.isValid() || !end.isValid() ||
           (start.date() != end.date() ? start.date() < end.date() : start.time() < end.time());
}

// An annotation as its list shows it: whole up to 50 characters, else its first 47 and "...".
QString AnnotationListText(const QString& text);

// Said when the user's edits meet what this program itself wrote into the item while the dialog
// showed it: `changes` are the fields with what they hold now ("Status to \"Expired\""). Nothing
// was written, and Apply again writes the user's values over them.
QString OwnChangeText(const QString& name, const QStringList& changes);
