#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace engine {

// Dates are kept in the file as fixed-width text "YYYY-MM-DD HH:MM:SS" so that stored values
// compare in time order and never depend on the user's date format; a bare date is midnight.
QString ToStoredDate(const QDateTime& value);
QString ToStoredDate(const QDate& value);

// The stored text, in any form StoredClockReading reads, back as a date and time; an invalid
// QDateTime when the text is not one. A time that the clocks skip comes back as the clock
// reading it is (platform::ClockReading), which is shown and written back as the same text.
QDateTime FromStoredDate(const QString& text);

// The date and time of day a stored date's text names, read by hand and without making a
// date-time of them (which looks up the time zone): for readers of many rows, which keep the
// reading. ReadStoredDate reads only the program's own form "YYYY-MM-DD HH:MM:SS" (both
// invalid for any other text); the text as the engine hands it over, in UTF-8.
struct StoredReading {
    QDate date;
    QTime time;  // also for a time of day stored alone, which is no date
    bool isValid() const { return date.isValid() && time.isValid(); }
};
StoredReading ReadStoredDate(QByteArrayView utf8);
StoredReading ReadStoredDate(QStringView text);

// A stored date as the clocks' reading it is (platform::ClockReading), from its text or from the
// date and time the engine made of it; none for Null and for a text that is no date (which other
// tools can write: "2026-02-30 10:00:00"). A file whose table another tool made may declare its
// dates as plain text and hold them in another ISO form: a bare date (the reading of its
// midnight, even on a day whose midnight the clocks skip), a "T" or "t" between date and time,
// a time without seconds or with a fraction, a zone after it (left aside: the clock time as
// written), "24:00" (midnight of the next day). Such a text is read as a date too. This is the
// one reader of a stored date: every comparison of one goes through it, and a query's bounds
// only narrow the rows down (stored_date_bounds.h).
QDateTime StoredClockReading(const QVariant& stored);

// What StoredClockReading reads of a stored date's text as the engine hands it over (null for
// Null), as the date and time of the reading: for readers of many rows, which would otherwise
// make a string and a date-time of each date they decide. A time of day stored alone comes back
// as its time with no date.
StoredReading StoredClockReadingOf(QByteArrayView utf8);
StoredReading StoredClockReadingOf(QStringView text);

// A date-like QVariant (QDate, QDateTime) as its stored text; anything else unchanged.
QVariant StoredFormOf(const QVariant& value);

}  // namespace engine
