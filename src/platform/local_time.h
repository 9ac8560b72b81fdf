#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// The local date and time that the clocks show at `time` on `date`. The one rule for every
// local time the program makes from a date and a time of day: a time that the spring-forward
// change skips (02:30 on the night the clocks go from 02:00 to 03:00) is taken as the clocks
// take it, moved forward by the length of the gap (03:30). An invalid date or time gives an
// invalid result.
QDateTime LocalDateTime(const QDate& date, const QTime& time);

// The date and time of day as given, for comparing with stored dates, which compare as the
// clocks read: a time that the clocks skip keeps its place between the times around it instead
// of being moved on. Its date() and time() are those given; it names no instant.
QDateTime ClockReading(const QDate& date, const QTime& time);

// The time of day that a local time on `date` was made from, when the clocks' spring-forward
// change on that date could have moved it there: 03:30 on the night the clocks go from 02:00 to
// 03:00 stands for 02:30, a time the clocks skip. Any other time stands for itself.
QTime TimeBeforeGap(const QDate& date, const QTime& time);

// Whether `later` reads later on the clocks than `earlier`: their dates and times of day
// compared as the stored texts of dates compare. In the hour the autumn change repeats, a time
// has thus passed only once the clocks show it the second time.
bool ReadsLater(const QDateTime& later, const QDateTime& earlier);

}  // namespace platform
