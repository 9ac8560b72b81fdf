#include "reminders/reminder_status.h"
#include "catalogue/db_password.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_fixture.h"
#include "support/scoped_time_zone.h"

namespace {

using testing_support::ReminderTest;

const QVariant kNoStatus;

class ReminderStatusTest : public ReminderTest {};

TEST_F(ReminderStatusTest, RescheduleAndStatusRules) {
    const QDateTime jan31_2023(QDate(2023, 1, 31), QTime(8, 15));
    const QDateTime jan31_2024(QDate(2024, 1, 31), QTime(8, 15));
    const QDateTime feb29_2024(QDate(2024, 2, 29), QTime(8, 15));
    struct Case {
        const char* what;
        const char* type;
        QDateTime start, end;
        QVariant status;
        int repeat;
        QDateTime now;  // invalid: the fixture's clock
        QDateTime wantStart, wantEnd;
        QVariant wantStatus;
    };
    const QDateTime n = now;
    const Case cases[] = {
        {"daily, end 10.5 days past: 11 steps, begun again",
         "Reminder",
         n.addDays(-11).addSecs(-3600),
         n.addSecs(-10 * 86400 - 43200),
         "",
         16,
         {},
         n.addSecs(-3600),
         n.addSecs(43200),
         "Active"},
        {"daily, end exactly 10 days past: still 11 steps",
         "Reminder",
         n.addDays(-11).addSecs(-60),
         n.addDays(-10),
         "Active",
         16,
         {},
         n.addSecs(-60),
         n.addDays(1),
         "Active"},
        {"monthly from 31 Jan 2023: last day of February, then stays cut", "Reminder", jan31_2023,
         jan31_2023.addSecs(3600), "", 2, QDateTime(QDate(2023, 3, 10), QTime(9, 0)),
         QDateTime(QDate(2023, 3, 28), QTime(8, 15)), QDateTime(QDate(2023, 3, 28), QTime(9, 15)),
         "Rescheduled"},
        {"monthly from 31 Jan 2024: 29 February", "Reminder", jan31_2024, jan31_2024.addSecs(3600),
         "", 2, QDateTime(QDate(2024, 2, 1), QTime(9, 0)),
         QDateTime(QDate(2024, 2, 29), QTime(8, 15)), QDateTime(QDate(2024, 2, 29), QTime(9, 15)),
         "Rescheduled"},
        {"yearly from 29 Feb 2024: 28 February", "ToDo", feb29_2024, feb29_2024.addSecs(3600),
         kNoStatus, 4, QDateTime(QDate(2024, 3, 1), QTime(9, 0)),
         QDateTime(QDate(2025, 2, 28), QTime(8, 15)), QDateTime(QDate(2025, 2, 28), QTime(9, 15)),
         "Rescheduled"},
        {"end equal to now: neither overdue nor current",
         "Reminder",
         n.addDays(-1),
         n,
         "",
         16,
         {},
         n.addDays(-1),
         n,
         ""},
        {"stopped repeating reminder is moved on, then active",
         "Reminder",
         n.addDays(-9),
         n.addDays(-2).addSecs(60),
         "Stopped",
         1,
         {},
         n.addDays(-2),
         n.addDays(5).addSecs(60),
         "Active"},
        {"stopped reminder moved into the future only",
         "Reminder",
         n.addDays(-2).addSecs(60),
         n.addDays(-2).addSecs(120),
         "Stopped",
         1,
         {},
         n.addDays(5).addSecs(60),
         n.addDays(5).addSecs(120),
         "Rescheduled"},
        {"overdue repeating pending to-do becomes late, dates kept",
         "ToDo",
         n.addDays(-3),
         n.addDays(-1),
         "Pending",
         16,
         {},
         n.addDays(-3),
         n.addDays(-1),
         "Late"},
        {"overdue one-time active reminder expires",
         "Reminder",
         n.addDays(-3),
         n.addDays(-1),
         "Active",
         0,
         {},
         n.addDays(-3),
         n.addDays(-1),
         "Expired"},
        {"overdue reminder without status keeps none",
         "Reminder",
         n.addDays(-3),
         n.addDays(-1),
         kNoStatus,
         0,
         {},
         n.addDays(-3),
         n.addDays(-1),
         kNoStatus},
        {"overdue in-progress to-do untouched",
         "ToDo",
         n.addDays(-3),
         n.addDays(-1),
         "In Progress",
         16,
         {},
         n.addDays(-3),
         n.addDays(-1),
         "In Progress"},
        {"current late to-do is pending again",
         "ToDo",
         n.addDays(-3),
         n.addDays(1),
         "Late",
         0,
         {},
         n.addDays(-3),
         n.addDays(1),
         "Pending"},
        {"current to-do without status stays without",
         "ToDo",
         n.addDays(-3),
         n.addDays(1),
         kNoStatus,
         0,
         {},
         n.addDays(-3),
         n.addDays(1),
         kNoStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = c.now.isValid() ? c.now : n;
        const int id = addItem(c.type, c.what, c.start, c.end, c.status, c.repeat);
        UpdateReminderStatus(state, c.type);
        EXPECT_EQ(field(id, "ObjDate1").toDateTime(), c.wantStart);
        EXPECT_EQ(field(id, "ObjDate2").toDateTime(), c.wantEnd);
        EXPECT_EQ(field(id, "FilePath"), c.wantStatus);
        db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
    }
}

TEST_F(ReminderStatusTest, AMasterAfterItsCopySeesWhatTheCopyWrote) {
    // The copy comes first in the table; its rescheduling writes "Rescheduled" to the master,
    // which then, with a status that is no longer "Active", does not expire.
    const int master = lastId + 2;
    addItem("Reminder", "copy", now.addDays(-1).addSecs(60), now.addSecs(-60), "", 16,
            {{"MasterID", master}});
    const int copy = lastId;
    addItem("Reminder", "master", now.addDays(-1).addSecs(3600), now.addSecs(-30), "Active", 0);
    ASSERT_EQ(lastId, master);
    UpdateReminderStatus(state, "Reminder");
    EXPECT_EQ(status(master), "Rescheduled");
    EXPECT_EQ(field(copy, "ObjDate2").toDateTime(), now.addDays(1).addSecs(-60)) << "moved itself";
    EXPECT_EQ(field(master, "ObjDate2").toDateTime(), now.addSecs(-30)) << "one-time, not moved";
    EXPECT_EQ(status(copy), "") << "statuses go to the master";
}

TEST_F(ReminderStatusTest, WritesChangeOnlyTheirOwnFields) {
    const int id = addItem("Reminder", "r", now.addDays(-1), now.addDays(-1).addSecs(60), "", 16,
                           {{"Keywords", "kept"}, {"Modified", now.addYears(-1)}});
    UpdateReminderStatus(state, "Reminder");
    EXPECT_EQ(status(id), "Rescheduled");
    EXPECT_EQ(field(id, "Keywords").toString(), "kept");
    EXPECT_EQ(field(id, "Modified").toDateTime(), now.addYears(-1));
    SetObjectStatus(state, id, "Stopped", true, false);
    EXPECT_EQ(status(id), "Stopped");
    EXPECT_EQ(field(id, "Modified").toDateTime(), now);
    EXPECT_TRUE(field(id, "LastAccessed").isNull());
    SetObjectStatus(state, 0, "Stopped", true, true);  // no row: nothing
}

TEST_F(ReminderStatusTest, DueTextsByType) {
    addItem("Reminder", "one", now.addDays(-1), now.addDays(1), "Active", 0,
            {{"Description", "  first  "}});
    addItem("Reminder", "stopped", now.addDays(-1), now.addDays(1), "Stopped");
    addItem("Reminder", "future", now.addDays(1), now.addDays(2), "");
    addItem("ToDo", "pending", now.addDays(-1), now.addDays(1), "Pending", 0,
            {{"Description", "write it"}});
    addItem("ToDo", "done", now.addDays(-1), now.addDays(1), "Completed");
    addItem("ToDo", "done long ago", now.addDays(-3), now.addDays(-1), "Completed");
    addItem("ToDo", "no status", now.addDays(-1), now.addDays(1), kNoStatus);
    EXPECT_EQ(GetDueReminders(state, path, "Reminder"), QStringList({"first"}));
    EXPECT_EQ(GetDueReminders(state, path, "ToDo"),
              QStringList({"Pending:- write it", "Completed:- done", ":- no status"}));
}

// Dates written by another tool that match the stored pattern but are no dates count as no
// date: the row is left as it is and is neither overdue, current nor due. Before, a repeating
// row with such an end was stepped for ever.
TEST_F(ReminderStatusTest, AStoredDateThatIsNoDateCountsAsNone) {
    const char* const undatable[] = {"2025-13-01 00:00:00", "2026-02-30 10:00:00",
                                     "0000-01-01 00:00:00", "2026-05-01 10:00:60"};
    for (const char* text : undatable) {
        SCOPED_TRACE(text);
        const int reminder =
            addItem("Reminder", "reminder", now.addDays(-2), now.addDays(-1), "Active", 16);
        const int toDo = addItem("ToDo", "to-do", now.addDays(-2), now.addDays(-1), kNoStatus, 1);
        const int noStart =
            addItem("Reminder", "no start", now.addDays(-2), now.addDays(-1), "", 16);
        for (const int id : {reminder, toDo})
            db().execute("UPDATE Object SET ObjDate2 = ? WHERE ObjectID = ?", {QString(text), id});
        db().execute("UPDATE Object SET ObjDate1 = ? WHERE ObjectID = ?", {QString(text), noStart});

        UpdateReminderStatus(state, "Reminder");
        UpdateReminderStatus(state, "ToDo");
        for (const int id : {reminder, toDo})
            EXPECT_EQ(field(id, "ObjDate2").toString(), text);
        EXPECT_EQ(status(reminder), "Active");
        EXPECT_TRUE(field(toDo, "FilePath").isNull());
        // A row with an end is moved on; its start that is no date stays as it was.
        EXPECT_EQ(field(noStart, "ObjDate1").toString(), text);
        EXPECT_EQ(field(noStart, "ObjDate2").toDateTime(), now.addDays(1)) << "the end moved on";
        EXPECT_EQ(status(noStart), "Rescheduled");
        EXPECT_TRUE(GetDueReminders(state, path, "Reminder").isEmpty());
        EXPECT_EQ(GetDueReminders(state, path, "ToDo"), QStringList({":- to-do"}))
            << "a to-do is due by its start alone";
        db().execute("DELETE FROM Object WHERE ObjectID > 1");
    }
}

// A catalogue made by another tool may declare its dates as plain text: they are dates all
// the same.
TEST_F(ReminderStatusTest, DatesDeclaredAsPlainTextAreDates) {
    addItem("Reminder", "due", now.addDays(-1), now.addDays(1), "Active");
    const int begun = addItem("Reminder", "begun", now.addDays(-1), now.addDays(1), "Expired");
    const int late = addItem("ToDo", "late", now.addDays(-1), now.addDays(1), "Late");
    db().execute("PRAGMA writable_schema = ON");
    db().execute(
        "UPDATE sqlite_master SET sql = replace(sql, ' DATETIME', ' TEXT') "
        "WHERE name = 'Object'");
    db().execute("PRAGMA writable_schema = OFF");
    GetDatabase(state, "");  // opened again below, with the declared types read afresh
    ASSERT_EQ(field(begun, "ObjDate1").typeId(), QMetaType::QString) << "declared as text";

    UpdateReminderStatus(state, "Reminder");
    UpdateReminderStatus(state, "ToDo");
    EXPECT_EQ(status(begun), "Active");
    EXPECT_EQ(status(late), "Pending");
    EXPECT_EQ(GetDueReminders(state, path, "Reminder"), QStringList({"due", "begun"}));
    EXPECT_EQ(GetDueReminders(state, path, "ToDo"), QStringList({"Pending:- late"}));
}

// The pass over current rows decides each row by its own status, and a copy's decision reaches
// its master only where the master's own status would take it too: what the user chose for the
// master is never undone by a copy's stale status.
TEST_F(ReminderStatusTest, ACopyDecidesForItselfNotForAMasterTheUserSet) {
    struct Case {
        const char* type;
        QVariant masterStatus;
        const char* copyStatus;
        const char* wantMaster;
        const char* wantCopy;
    };
    const Case cases[] = {
        {"Reminder", "Stopped", "Rescheduled", "Stopped", "Active"},
        {"Reminder", "", "", "Active", "Active"},
        {"ToDo", "In Progress", "Late", "In Progress", "Pending"},
        {"ToDo", "Suspended", "Rescheduled", "Suspended", "Pending"},
        {"ToDo", "Late", "Rescheduled", "Pending", "Pending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.type, c.masterStatus.toString()).toStdString());
        // The master's own dates lie in the future: only its copy is current.
        const int master =
            addItem(c.type, "master", now.addDays(1), now.addDays(2), c.masterStatus);
        const int copy = addItem(c.type, "copy", now.addDays(-1), now.addDays(1), c.copyStatus, 0,
                                 {{"MasterID", master}});
        UpdateReminderStatus(state, c.type);
        EXPECT_EQ(status(master), c.wantMaster);
        EXPECT_EQ(status(copy), c.wantCopy);
        db().execute("DELETE FROM Object WHERE ObjectID > 1");
    }
}

// A repeating item moved on into the hour the clocks skip in spring gets the time the clocks
// show then, moved on by the gap; one stepped across the change keeps its time of day.
TEST_F(ReminderStatusTest, RescheduledIntoTheSpringGapMovesOnByTheGap) {
    const testing_support::ScopedTimeZone zone("Europe/Berlin");
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
    };
    const auto shown = [this](int id, const char* date) {
        return field(id, date).toDateTime().toString("yyyy-MM-dd HH:mm");
    };
    struct Case {
        const char* what;
        QDateTime start, end, now;
        const char* wantStart;
        const char* wantEnd;
        const char* wantStatus;
    };
    const Case cases[] = {
        {"the start lands in the gap", at(28, 2, 30), at(28, 23, 0), at(29, 10, 0),
         "2026-03-29 03:30", "2026-03-29 23:00", "Active"},
        {"the end lands in the gap", at(27, 1, 0), at(28, 2, 30), at(29, 1, 30), "2026-03-28 01:00",
         "2026-03-29 03:30", "Active"},
        {"the end steps over the gap", at(26, 2, 30), at(27, 2, 30), at(30, 1, 0),
         "2026-03-29 03:30", "2026-03-30 02:30", "Active"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = c.now;
        const int id = addItem("Reminder", c.what, c.start, c.end, "", 16);
        UpdateReminderStatus(state, "Reminder");
        EXPECT_EQ(shown(id, "ObjDate1"), c.wantStart);
        EXPECT_EQ(shown(id, "ObjDate2"), c.wantEnd);
        EXPECT_EQ(status(id), c.wantStatus);
        db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
    }
}

// Another program holds the write lock. An update with nothing to change reads and is done,
// without waiting for the lock and without failing for it.
TEST_F(ReminderStatusTest, NothingToChangeTakesNoWriteLock) {
    const int current = addItem("Reminder", "current", now.addDays(-1), now.addDays(1), "Active");
    addItem("Reminder", "expired", now.addDays(-3), now.addDays(-2), "Expired");
    const auto other = engine::Database::open(path, DatabasePassword());
    other->execute("BEGIN IMMEDIATE");
    other->execute("UPDATE Object SET Keywords = 'theirs' WHERE ObjectID = 1");
    db().execute("PRAGMA busy_timeout = 50");  // a wait shows as a failure, not as time
    std::vector<std::int32_t> written;
    EXPECT_NO_THROW(written = UpdateStatuses(db(), "Reminder", now));
    other->execute("ROLLBACK");
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(status(current), "Active");
}

// Calendar steps from a date stored long ago land where stepping one interval at a time would:
// the day of the month cut short by the shortest month met on the way, and kept so.
TEST_F(ReminderStatusTest, StepsFromLongAgoLandWhereStepByStepWould) {
    const auto walked = [](QDate day, int code, const QDateTime& until, const QTime& time) {
        while (day < until.date() || (day == until.date() && time <= until.time())) {
            day = code == 2   ? day.addMonths(1)
                  : code == 8 ? day.addMonths(3)
                  : code == 4 ? day.addYears(1)
                              : day.addDays(code == 16 ? 1 : 7);
        }
        return day;
    };
    struct Case {
        QDate end;
        int code;
    };
    const Case cases[] = {
        {{1, 1, 31}, 2},    {{1, 1, 31}, 8},     {{1, 3, 31}, 8},    {{1, 11, 30}, 8},
        {{4, 2, 29}, 4},    {{1, 8, 31}, 4},     {{1, 1, 1}, 16},    {{1, 1, 1}, 1},
        {{2026, 1, 31}, 2}, {{2026, 4, 30}, 8},  {{2024, 2, 29}, 4}, {{2026, 5, 31}, 2},
        {{2026, 5, 1}, 2},  {{2025, 12, 31}, 8}, {{1999, 6, 1}, 16},
    };
    const QTime startTime(8, 0);
    const QTime endTime(9, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString("%1 every %2").arg(c.end.toString(Qt::ISODate)).arg(c.code).toStdString());
        const int id = addItem("Reminder", "r", QDateTime(c.end, startTime),
                               QDateTime(c.end, endTime), "Stopped", c.code);
        UpdateReminderStatus(state, "Reminder");
        const QDate want = walked(c.end, c.code, now, endTime);
        EXPECT_EQ(field(id, "ObjDate2").toDateTime(), QDateTime(want, endTime));
        EXPECT_EQ(field(id, "ObjDate1").toDateTime(), QDateTime(want, startTime));
        db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
    }
}

// A repeating reminder whose time of day the clocks skip once is moved on by the gap for that
// occurrence alone: the next ones are at the time the user gave again. In the hour the autumn
// change repeats, a repeating row's end has passed only once the clocks show it the second
// time, as a one-time row's.
TEST_F(ReminderStatusTest, OnlyTheOccurrenceInAGapIsMovedAndTheRepeatedHourPassesOnce) {
    const auto stored = [this](int id, const char* date) {
        return db()
            .scalar(QString("SELECT %1 || '' FROM Object WHERE ObjectID = ?").arg(date), {id})
            .toString()
            .left(16);
    };
    // Times as the clocks of the zone read them; made once the zone is set.
    const auto at = [](const char* text) {
        return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm");
    };
    struct Step {
        const char* now;
        const char* wantStart;
        const char* wantEnd;
    };
    struct Case {
        const char* zone;
        int code;
        const char* start;
        const char* end;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Europe/Berlin",
         repeat_code::Daily,
         "2026-03-28 02:30",
         "2026-03-28 02:45",
         {{"2026-03-28 03:00", "2026-03-29 03:30", "2026-03-29 03:45"},
          {"2026-03-29 04:00", "2026-03-30 02:30", "2026-03-30 02:45"},
          {"2026-03-31 04:00", "2026-04-01 02:30", "2026-04-01 02:45"}}},
        {"Europe/Berlin",
         repeat_code::Weekly,
         "2026-03-22 02:30",
         "2026-03-22 02:45",
         {{"2026-03-22 03:00", "2026-03-29 03:30", "2026-03-29 03:45"},
          {"2026-03-29 04:00", "2026-04-05 02:30", "2026-04-05 02:45"}}},
        {"Europe/Berlin",
         repeat_code::Weekly,
         "2027-03-21 02:30",
         "2027-03-21 02:45",
         {{"2027-03-21 03:00", "2027-03-28 03:30", "2027-03-28 03:45"},
          {"2027-03-28 04:00", "2027-04-04 02:30", "2027-04-04 02:45"}}},
        // As the memo page stores a start typed into the gap: moved on already.
        {"Europe/Berlin",
         repeat_code::Monthly,
         "2026-03-29 03:30",
         "2026-03-29 03:45",
         {{"2026-03-29 04:00", "2026-04-29 02:30", "2026-04-29 02:45"}}},
        {"Australia/Lord_Howe",
         repeat_code::Daily,
         "2026-10-03 02:10",
         "2026-10-03 02:20",
         {{"2026-10-03 03:00", "2026-10-04 02:40", "2026-10-04 02:50"},
          {"2026-10-04 03:00", "2026-10-05 02:10", "2026-10-05 02:20"}}},
    };
    for (const Case& c : cases) {
        const testing_support::ScopedTimeZone zone(c.zone);
        const QString what = QString("%1 every %2 from %3").arg(c.zone).arg(c.code).arg(c.start);
        const int id = addItem("Reminder", what, at(c.start), at(c.end), "", c.code);
        for (const Step& step : c.steps) {
            SCOPED_TRACE((what + " at " + step.now).toStdString());
            now = at(step.now);
            UpdateReminderStatus(state, "Reminder");
            EXPECT_EQ(stored(id, "ObjDate1"), step.wantStart);
            EXPECT_EQ(stored(id, "ObjDate2"), step.wantEnd);
        }
        db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
    }

    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    // 02:40 the second time on 25 October: 01:40 UTC, after 02:45 the first time.
    now = QDateTime::fromSecsSinceEpoch(
        QDateTime(QDate(2026, 10, 25), QTime(1, 40), Qt::UTC).toSecsSinceEpoch());
    ASSERT_EQ(now.time(), QTime(2, 40));
    const std::pair<int, QDate> autumn[] = {{repeat_code::Once, {2026, 10, 25}},
                                            {repeat_code::Daily, {2026, 10, 24}},
                                            {repeat_code::Weekly, {2026, 10, 18}},
                                            {repeat_code::Monthly, {2026, 9, 25}}};
    for (const auto& [code, endDay] : autumn) {
        SCOPED_TRACE(code);
        const int id = addItem("Reminder", "autumn", QDateTime(endDay, QTime(2, 30)),
                               QDateTime(endDay, QTime(2, 45)), "", code);
        UpdateReminderStatus(state, "Reminder");
        EXPECT_EQ(stored(id, "ObjDate1"), "2026-10-25 02:30");
        EXPECT_EQ(stored(id, "ObjDate2"), "2026-10-25 02:45");
        EXPECT_EQ(status(id), "Active");
        db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
    }
}

// An overdue copy of a repeating to-do still carries the status it was copied with. The item's
// status is its master's: a master in progress or suspended keeps its status, and the copy its
// dates; a master that is done moves on, the copy's dates with it.
TEST_F(ReminderStatusTest, AToDoCopyIsMovedOnByItsMastersStatusNotItsOwn) {
    struct Case {
        QVariant masterStatus;
        const char* wantMaster;
        bool copyMoved;
    };
    const Case cases[] = {
        {"In Progress", "In Progress", false},
        {"Suspended", "Suspended", false},
        {"Completed", "Pending", true},
        {kNoStatus, "Pending", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterStatus.toString().toStdString());
        const int master =
            addItem("ToDo", "master", now.addDays(-1), now.addDays(6), c.masterStatus, 1);
        const QDateTime copyEnd = now.addDays(-1);
        const int copy = addItem("ToDo", "copy", copyEnd.addDays(-1), copyEnd, "Completed", 1,
                                 {{"MasterID", master}});
        UpdateReminderStatus(state, "ToDo");
        EXPECT_EQ(field(master, "FilePath").toString(), c.wantMaster);
        EXPECT_EQ(field(copy, "ObjDate2").toDateTime(), c.copyMoved ? copyEnd.addDays(7) : copyEnd);
        EXPECT_EQ(field(master, "ObjDate2").toDateTime(), now.addDays(6)) << "the master's own";
        db().execute("DELETE FROM Object WHERE ObjectID > 1");
    }
}

}  // namespace
