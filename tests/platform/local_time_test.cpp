#include "platform/local_time.h"
#include "catalogue/date_value.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <vector>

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

// A stored time the clocks skip is the reading it is: shown and written back as the same text,
// never as another time.
TEST(LocalTimeTest, AStoredTimeInTheGapKeepsItsText) {
    const ScopedTimeZone zone("Europe/Berlin");
    const QDateTime read = engine::FromStoredDate("2027-03-28 02:30:00");
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.date(), QDate(2027, 3, 28));
    EXPECT_EQ(read.time(), QTime(2, 30));
    EXPECT_EQ(engine::ToStoredDate(read), "2027-03-28 02:30:00");
    EXPECT_EQ(engine::ToStoredDate(engine::StoredClockReading(QVariant("2027-03-28 02:30:00"))),
              "2027-03-28 02:30:00");
    EXPECT_EQ(engine::FromStoredDate("2027-03-28 03:30:00"),
              QDateTime(QDate(2027, 3, 28), QTime(3, 30)));
}

// A reading is due when the clocks come to it: a time the spring change skips at the first
// moment after the gap, a time the autumn change repeats when first shown, any other time when
// shown.
TEST(LocalTimeTest, AReadingIsDueWhenTheClocksFirstComeToIt) {
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
        QDateTime due;  // as UTC
        bool skipped;
    };
    const Case cases[] = {
        // Berlin skips 02:00-03:00 on 28 March 2027 and shows 02:00-03:00 twice on 31 October.
        {"Europe/Berlin", {2027, 3, 28}, {1, 59}, utc(2027, 3, 28, 0, 59), false},
        {"Europe/Berlin", {2027, 3, 28}, {2, 0}, utc(2027, 3, 28, 1, 0), true},
        {"Europe/Berlin", {2027, 3, 28}, {2, 30}, utc(2027, 3, 28, 1, 0), true},
        {"Europe/Berlin", {2027, 3, 28}, {3, 0}, utc(2027, 3, 28, 1, 0), false},
        {"Europe/Berlin", {2027, 3, 28}, {3, 20}, utc(2027, 3, 28, 1, 20), false},
        {"Europe/Berlin", {2027, 10, 31}, {2, 30}, utc(2027, 10, 31, 0, 30), false},
        {"Europe/Berlin", {2027, 10, 31}, {3, 0}, utc(2027, 10, 31, 2, 0), false},
        // Santiago skips 00:00-01:00 on 5 September and repeats 23:00-24:00 on 3 April.
        {"America/Santiago", {2027, 9, 5}, {0, 15}, utc(2027, 9, 5, 4, 0), true},
        {"America/Santiago", {2027, 9, 5}, {1, 15}, utc(2027, 9, 5, 4, 15), false},
        {"America/Santiago", {2027, 4, 3}, {23, 30}, utc(2027, 4, 4, 2, 30), false},
        // Lord Howe skips half an hour, 02:00-02:30 on 3 October, and repeats 01:30-02:00 on
        // 4 April.
        {"Australia/Lord_Howe", {2027, 10, 3}, {2, 10}, utc(2027, 10, 2, 15, 30), true},
        {"Australia/Lord_Howe", {2027, 10, 3}, {2, 40}, utc(2027, 10, 2, 15, 40), false},
        {"Australia/Lord_Howe", {2027, 4, 4}, {1, 45}, utc(2027, 4, 3, 14, 45), false},
        {"Australia/Lord_Howe", {2027, 4, 4}, {2, 0}, utc(2027, 4, 3, 15, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.zone, c.date.toString(Qt::ISODate), c.time.toString())
                         .toStdString());
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(platform::DueMoment(c.date, c.time).toUTC(), c.due);
        EXPECT_EQ(platform::ClocksSkip(c.date, c.time), c.skipped);
    }
    EXPECT_FALSE(platform::DueMoment(QDate(2027, 2, 30), QTime(10, 0)).isValid());
}

// Readings decided in bulk against one moment come out as each decided alone: around changes
// of the clocks, near the moment and far from it, whatever form the moment is given in.
TEST(LocalTimeTest, ReadingsDecidedInBulkAsEachAlone) {
    struct Case {
        const char* zone;
        QDateTime now;  // as UTC
    };
    const Case cases[] = {
        {"Europe/Berlin", utc(2027, 3, 28, 1, 10)},
        {"Europe/Berlin", utc(2027, 10, 31, 0, 45)},
        {"Europe/Berlin", utc(2027, 6, 1, 7, 30)},
        {"America/Santiago", utc(2027, 9, 5, 4, 5)},
        {"Australia/Lord_Howe", utc(2027, 4, 3, 15, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(c.zone, c.now.toString(Qt::ISODate)).toStdString());
        const ScopedTimeZone zone(c.zone);
        for (const QDateTime& now : {c.now, c.now.toLocalTime()}) {
            const platform::ReadingsAgainst readings(now);
            const QDateTime wall = c.now.toLocalTime();
            const QDateTime around = platform::ClockReading(wall.date(), wall.time());
            std::vector<QDateTime> tried{around.addYears(-1), around.addYears(1), QDateTime()};
            for (int minutes = -8 * 60; minutes <= 8 * 60; minutes += 5)
                tried.push_back(around.addSecs(minutes * 60));
            for (const QDateTime& reading : tried) {
                EXPECT_EQ(readings.passed(reading), platform::ReadingPassed(reading, now))
                    << reading.toString(Qt::ISODate).toStdString();
                EXPECT_EQ(readings.toCome(reading), platform::ReadingToCome(reading, now))
                    << reading.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

}  // namespace
