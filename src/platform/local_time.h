#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// The local date and time that the clocks show at `time` on `date`, for a time that names a
// moment the program itself takes (a file's date at midnight): a time that the spring-forward
// change skips is taken as the clocks take it, moved forward by the length of the gap. An
// invalid date or time gives an invalid result.
QDateTime LocalDateTime(const QDate& date, const QTime& time);

// A date and time of day as the clocks read them, the way the catalogue keeps the times the
// user gave: the reading itself, kept as given even where the clocks skip it. Its date() and
// time() are those given, it compares with other readings as their stored texts do, and adding
// days, months or years to it is plain calendar arithmetic. It names no moment: DueMoment()
// says when the clocks come to it.
QDateTime ClockReading(const QDate& date, const QTime& time);

// True when the clocks never show `time` on `date`: it lies in the gap of a spring-forward
// change (02:30 on the night the clocks go from 02:00 to 03:00).
bool ClocksSkip(const QDate& date, const QTime& time);

// The moment at which the clocks come to a reading, as a local date and time: a time in the
// spring gap comes at the first moment after the gap (02:30 at 03:00 when the clocks go from
// 02:00 to 03:00), a time in the hour the autumn change repeats at its first occurrence. Only
// the reading's date() and time() count. Invalid for an invalid reading.
QDateTime DueMoment(const QDate& date, const QTime& time);
inline QDateTime DueMoment(const QDateTime& reading) {
    return DueMoment(reading.date(), reading.time());
}

// Whether a reading has come by the moment `now` (its moment is earlier), and whether it is
// still to come (its moment is later): the one way a stored date is compared with the clock.
inline bool ReadingPassed(const QDateTime& reading, const QDateTime& now) {
    return DueMoment(reading) < now;
}
inline bool ReadingToCome(const QDateTime& reading, const QDateTime& now) {
    return DueMoment(reading) > now;
}

// No change of the clocks shifts them by more than this: a reading further than this from the
// clocks' reading of a moment lies on that side of the moment too.
constexpr int kLongestClockShiftSecs = 3 * 3600;

// Many readings decided against one moment, as ReadingPassed() and ReadingToCome() decide
// them: a reading further from the moment's own reading than any change of the clocks shifts
// them lies on that side of it, and is decided by its date and time alone; only those near it
// are looked up in the time zone. A list of thousands of rows would otherwise look up each.
class ReadingsAgainst {
  public:
    explicit ReadingsAgainst(const QDateTime& now);
    bool passed(const QDateTime& reading) const { return passed(reading.date(), reading.time()); }
    bool toCome(const QDateTime& reading) const { return toCome(reading.date(), reading.time()); }
    // The reading of `date` at `time`, as the readings above: no date-time is made of one far
    // from now.
    bool passed(const QDate& date, const QTime& time) const;
    bool toCome(const QDate& date, const QTime& time) const;

  private:
    // Which side of now the reading surely lies on: -1 before, 1 after, 0 when too near to say.
    int sureSide(const QDate& date, const QTime& time) const;

    QDateTime now_;
    qint64 nowReadingMSecs_ = 0;  // now's own reading, taken as if it were UTC
};

// Bounds for a query that compares stored texts: every reading that has passed by `now` reads
// before the first, every one still to come after the second. The rows found are then decided
// by ReadingPassed() and ReadingToCome().
inline QDateTime PassedReadingsBelow(const QDateTime& now) {
    return now.addSecs(kLongestClockShiftSecs);
}
inline QDateTime ComingReadingsAbove(const QDateTime& now) {
    return now.addSecs(-kLongestClockShiftSecs);
}

}  // namespace platform
