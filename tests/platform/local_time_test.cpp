#include "platform/local_time.h"
#include "catalogue/date_value.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ScopedTimeZone;

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Every local time the program makes from a date and a time of day follows one rule: a time the
// clocks skip at the spring-forward change is moved on by the gap, as the clocks move.
TEST(LocalTimeTest, ATimeTheClocksSkipMovesForwardByTheGap) {
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
        QDateTime instant;  // as UTC
        QTime shown;        // the local time of day it shows
    };
    const Case cases[] = {
        // Berlin skips 02:00-03:00 on 29 March 2026 (CET +1 to CEST +2).
        {"Europe/Berlin", {2026, 3, 29}, {2, 30}, utc(2026, 3, 29, 1, 30), {3, 30}},
        {"Europe/Berlin", {2026, 3, 29}, {2, 0}, utc(2026, 3, 29, 1, 0), {3, 0}},
        {"Europe/Berlin", {2026, 3, 29}, {1, 59}, utc(2026, 3, 29, 0, 59), {1, 59}},
        {"Europe/Berlin", {2026, 3, 29}, {3, 0}, utc(2026, 3, 29, 1, 0), {3, 0}},
        // Lord Howe Island skips half an hour, 02:00-02:30 on 4 October 2026.
        {"Australia/Lord_Howe", {2026, 10, 4}, {2, 15}, utc(2026, 10, 3, 15, 45), {2, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.zone, c.time.toString()).toStdString());
        const ScopedTimeZone zone(c.zone);
        const QDateTime made = platform::LocalDateTime(c.date, c.time);
        ASSERT_TRUE(made.isValid());
        EXPECT_EQ(made.toUTC(), c.instant);
        EXPECT_EQ(made.time(), c.shown);
        EXPECT_EQ(made.date(), c.date);
    }
    EXPECT_FALSE(platform::LocalDateTime(QDate(2026, 2, 30), QTime(10, 0)).isValid());
    EXPECT_FALSE(platform::LocalDateTime(QDate(2026, 3, 1), QTime(25, 0)).isValid());
}

// A stored time the clocks skipped, as another tool may write it, is read by the same rule
// instead of as text that is no date.
TEST(LocalTimeTest, AStoredTimeInTheGapReadsMovedOn) {
    const ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(engine::FromStoredDate("2026-03-29 02:30:00"),
              QDateTime(QDate(2026, 3, 29), QTime(3, 30)));
    EXPECT_EQ(engine::ToStoredDate(platform::LocalDateTime(QDate(2026, 3, 29), QTime(2, 30))),
              "2026-03-29 03:30:00");
}

}  // namespace
