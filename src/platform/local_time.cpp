#include "platform/local_time.h"

namespace platform {

namespace {

// Gaps start on a full or half hour and last at most a few hours; looking back this far in
// half-hour steps always finds a time before the gap.
constexpr int kProbeStepSeconds = 30 * 60;
constexpr int kProbeLimitSeconds = 2 * 24 * 3600;

}  // namespace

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

QTime TimeBeforeGap(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return time;
    // Most days have no change of the clocks at all.
    const QDateTime dayStart(date, QTime(0, 0));
    const QDateTime nextDayStart(date.addDays(1), QTime(0, 0));
    if (dayStart.isValid() && nextDayStart.isValid() &&
        dayStart.offsetFromUtc() >= nextDayStart.offsetFromUtc())
        return time;
    // Only a time up to a gap's length after the gap can have been moved there; gaps last a
    // whole number of half hours, and moving a time of the gap by its length is what makes
    // it read the same as this one.
    for (int back = kProbeStepSeconds; back <= 3 * 3600; back += kProbeStepSeconds) {
        if (time.msecsSinceStartOfDay() < back * 1000)
            break;
        const QTime skipped = time.addSecs(-back);
        if (QDateTime(date, skipped).isValid())
            continue;
        const QDateTime moved = LocalDateTime(date, skipped);
        if (moved.date() == date && moved.time() == time)
            return skipped;
    }
    return time;
}

bool ReadsLater(const QDateTime& later, const QDateTime& earlier) {
    return later.date() != earlier.date() ? later.date() > earlier.date()
                                          : later.time() > earlier.time();
}

}  // namespace platform
