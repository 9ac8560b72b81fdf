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

}  // namespace platform
