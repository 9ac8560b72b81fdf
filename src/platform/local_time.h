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

}  // namespace platform
