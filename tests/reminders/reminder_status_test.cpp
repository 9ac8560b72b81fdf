#include "reminders/reminder_status.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_fixture.h"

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

}  // namespace
