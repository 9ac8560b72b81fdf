#include "platform/local_time.h"

#include <algorithm>

namespace platform {

namespace {

// Gaps start on a full or half hour and last at most a few hours; looking back this far in
// half-hour steps always finds a time before the gap.
constexpr int kProbeStepSeconds = 30 * 60;
constexpr int kProbeLimitSeconds = 2 * 24 * 3600;
constexpr qint64 kDayMSecs = 24 * 3600 * 1000LL;

// The offset from UTC of the local clocks at a moment, in seconds.
int offsetAt(qint64 msecsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).offsetFromUtc();
}

}  // namespace

namespace {

constexpr qint64 kUnixEpochJulianDay = 2440588;

// The reading taken as if it were UTC, counted by hand: a date-time made for it costs more than
// the deciding of a row it is made for.
qint64 readingMSecs(const QDate& date, const QTime& time) {
    return (date.toJulianDay() - kUnixEpochJulianDay) * kDayMSecs + time.msecsSinceStartOfDay();
}

}  // namespace

ReadingsAgainst::ReadingsAgainst(const QDateTime& now) : now_(now) {
    if (now.isValid()) {
        const QDateTime local = now.toLocalTime();
        nowReadingMSecs_ = readingMSecs(local.date(), local.time());
    }
}

int ReadingsAgainst::sureSide(const QDate& date, const QTime& time) const {
    if (!now_.isValid() || !date.isValid() || !time.isValid())
        return 0;
    const qint64 apart = readingMSecs(date, time) - nowReadingMSecs_;
    constexpr qint64 kShift = qint64(kLongestClockShiftSecs) * 1000;
    return apart < -kShift ? -1 : apart > kShift ? 1 : 0;
}

bool ReadingsAgainst::passed(const QDate& date, const QTime& time) const {
    const int side = sureSide(date, time);
    return side != 0 ? side < 0 : DueMoment(date, time) < now_;
}

bool ReadingsAgainst::toCome(const QDate& date, const QTime& time) const {
    const int side = sureSide(date, time);
    return side != 0 ? side > 0 : DueMoment(date, time) > now_;
}

QDateTime LocalDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime made(date, time);
    if (made.isValid())
        return made;
    // Qt calls a time in the gap invalid. Read as the clocks read it before the change, it
    // names the instant the clocks would have shown it at, had they not jumped: that instant
    // is shown afterwards as the same time moved on by the gap.
    const QDateTime wall(date, time, Qt::UTC);
    for (int back = kProbeStepSeconds; back <= kProbeLimitSeconds; back += kProbeStepSeconds) {
        const QDateTime earlierWall = wall.addSecs(-back);
        const QDateTime before(earlierWall.date(), earlierWall.time());
        if (before.isValid()) {
            return QDateTime::fromMSecsSinceEpoch(wall.toMSecsSinceEpoch() -
                                                  qint64(before.offsetFromUtc()) * 1000);
        }
    }
    return made;
}

QDateTime ClockReading(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

bool ClocksSkip(const QDate& date, const QTime& time) {
    return date.isValid() && time.isValid() && !QDateTime(date, time).isValid();
}

QDateTime DueMoment(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return {};
    // The reading as if it were UTC; a moment shows it when the offset then in force is the
    // one it was taken with. The offsets in force a day either side are the only candidates:
    // the clocks change at most once a day.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const int earlierOffset = offsetAt(wall - kDayMSecs);
    const int laterOffset = offsetAt(wall + kDayMSecs);
    qint64 first = 0;
    bool found = false;
    for (const int offset : {earlierOffset, laterOffset}) {
        const qint64 moment = wall - qint64(offset) * 1000;
        if (offsetAt(moment) == offset && (!found || moment < first)) {
            first = moment;
            found = true;
        }
    }
    if (!found && laterOffset > earlierOffset) {
        // In the gap: the moment the later offset takes over, which the clocks show as the end
        // of the gap. It lies between the two moments the reading names with either offset.
        qint64 before = wall - qint64(laterOffset) * 1000;
        qint64 after = wall - qint64(earlierOffset) * 1000;
        while (after - before > 1000) {
            const qint64 middle = before + (after - before) / 2000 * 1000;
            (offsetAt(middle) == laterOffset ? after : before) = middle;
        }
        first = after;
        found = true;
    }
    if (!found)
        return LocalDateTime(date, time);
    return QDateTime::fromMSecsSinceEpoch(first);
}

}  // namespace platform
