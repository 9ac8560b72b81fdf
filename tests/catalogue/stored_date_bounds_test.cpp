#include "catalogue/stored_date_bounds.h"
#include "catalogue/date_value.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/object_rows.h"
#include "support/scoped_time_zone.h"
#include "support/temp_folder.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The dates another tool may store near a bound, in every form the reader takes, on the
// bound's day and the days beside it.
QStringList storedNear(const QString& day, const QString& dayBefore, const QString& dayAfter) {
    QStringList texts;
    for (const QString& d : {dayBefore, day, dayAfter}) {
        for (const char* time : {"00:00:00", "08:59:59", "09:00:00", "09:30:00", "09:30:14",
                                 "09:30:15", "09:30:16", "23:59:59"}) {
            const QString t = QString::fromLatin1(time);
            texts << d + ' ' + t << d + 'T' + t << d + 't' + t << d + ' ' + t.left(5)
                  << d + 'T' + t.left(2) << d + ' ' + t.left(2) << d + ' ' + t + ".500"
                  << d + 'T' + t + "+02:00" << d + 'T' + t + 'Z';
        }
        texts << d << d + "T24:00:00" << d + " 24:00";
    }
    return texts;
}

// The rows a bound's condition keeps: every row whose date, as the one reader reads it, lies
// on the bound's side, whatever its form; of the program's own form only those.
TEST(StoredDateBoundsTest, AConditionKeepsEveryDateOnItsSideInEveryFormAndNoOwnFormPastIt) {
    // A day whose midnight the clocks skip: the readings are compared as what they say.
    const testing_support::ScopedTimeZone santiago("America/Santiago");
    testing_support::TempFolder folder;
    const QString path = testing_support::MakeCatalogue(folder.path("c.vyx"));
    const auto db = engine::Database::open(path, DatabasePassword());
    db->execute("CREATE TABLE Probe (Stored DATETIME)");
    db->execute("CREATE INDEX ProbeStored ON Probe (Stored)");
    const QStringList texts = storedNear("2027-09-05", "2027-09-04", "2027-09-06");
    {
        engine::Transaction writes(*db);
        for (const QString& text : texts)
            db->execute("INSERT INTO Probe (Stored) VALUES (?)", {text});
        writes.commit();
    }
    const QDate day(2027, 9, 5);
    for (const QTime& time : {QTime(0, 0), QTime(9, 0), QTime(9, 30), QTime(9, 30, 15),
                              QTime(9, 30, 15, 400), QTime(23, 59, 59)}) {
        const QDateTime bound = QDateTime(day, time, Qt::UTC);
        SCOPED_TRACE(bound.toString(Qt::ISODateWithMs).toStdString());
        for (const bool upTo : {true, false}) {
            SCOPED_TRACE(upTo ? "up to" : "from");
            const engine::StoredDateCondition condition =
                upTo ? engine::StoredDatesUpTo("Stored", bound)
                     : engine::StoredDatesFrom("Stored", bound);
            const engine::RowSet rows = db->openRecordset(
                "SELECT CAST(Stored AS TEXT) FROM Probe WHERE " + condition.sql, condition.params);
            QSet<QString> kept;
            for (const auto& row : rows.rows())
                kept << row[0].toString();
            const qint64 at = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
            for (const QString& text : texts) {
                const engine::StoredReading reading =
                    engine::StoredClockReadingOf(QStringView(text));
                ASSERT_TRUE(reading.isValid()) << text.toStdString();
                const qint64 when =
                    QDateTime(reading.date, reading.time, Qt::UTC).toMSecsSinceEpoch();
                if (upTo ? when <= at : when >= at) {
                    EXPECT_TRUE(kept.contains(text)) << text.toStdString();
                } else if (engine::ReadStoredDate(QStringView(text)).isValid() &&
                           (upTo || when < at - time.msec())) {
                    // The own form holds whole seconds: a bound is taken to its second.
                    EXPECT_FALSE(kept.contains(text)) << text.toStdString();
                }
            }
        }
    }
}

}  // namespace
