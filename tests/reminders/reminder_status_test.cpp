#include "reminders/reminder_status.h"
#include "catalogue/db_password.h"
#include "catalogue/rows_as_read.h"
#include "operations/delete_item.h"
#include "platform/local_time.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_fixture.h"
#include "reminders/reminders_entry.h"
#include "session/selected_object.h"
#include "support/object_rows.h"
#include "support/scoped_time_zone.h"

#include <QFile>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <vector>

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
        // Where the rules do not tell no status from "", it is taken as "".
        {"overdue reminder without status expires as an empty one does",
         "Reminder",
         n.addDays(-3),
         n.addDays(-1),
         kNoStatus,
         0,
         {},
         n.addDays(-3),
         n.addDays(-1),
         "Expired"},
        {"current reminder without status keeps none: only a present one becomes active",
         "Reminder",
         n.addDays(-3),
         n.addDays(1),
         kNoStatus,
         0,
         {},
         n.addDays(-3),
         n.addDays(1),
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
        {"current to-do without status becomes pending as an empty one does",
         "ToDo",
         n.addDays(-3),
         n.addDays(1),
         kNoStatus,
         0,
         {},
         n.addDays(-3),
         n.addDays(1),
         "Pending"},
        {"current reminder whose status is \"Active\" in other letters becomes active",
         "Reminder",
         n.addDays(-3),
         n.addDays(1),
         "active",
         0,
         {},
         n.addDays(-3),
         n.addDays(1),
         "Active"},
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
    SetObjectStatus(state, *ReadRowAsRead(db(), id), "Stopped", true, false);
    EXPECT_EQ(status(id), "Stopped");
    EXPECT_EQ(field(id, "Modified").toDateTime(), now);
    EXPECT_TRUE(field(id, "LastAccessed").isNull());
    SetObjectStatus(state, RowAsRead(), "Stopped", true, true);  // no row: nothing
}

// What another program does to the reminder "chosen" (ObjectID 2, row number 2) between the
// window's read and the user's status change or delete.
struct ReminderRace {
    const char* what;
    QStringList sql;
    // What the delete says, when it is not that the row was changed.
    const char* deleteTold = nullptr;
};

const ReminderRace kReminderRaces[] = {
    {"deleted, and another row written under its identifier in another cabinet",
     {"DELETE FROM Object WHERE ObjectID = 2",
      "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type) "
      "VALUES (2, 2, 'Memo', 'newcomer', 'Other\\', 'Reminder')"}},
    {"deleted, and another row written under its identifier and row number",
     {"DELETE FROM Object WHERE ObjectID = 2",
      "INSERT INTO Object (rowid, ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, "
      "Type) VALUES (2, 2, 2, 'Memo', 'newcomer', 'Cab\\', 'Reminder')"}},
    {"renamed", {"UPDATE Object SET ObjectName = 'renamed' WHERE ObjectID = 2"}},
    {"a twin written under its identifier in another cabinet",
     {"DROP INDEX \"Object.ObjectID\"", "DROP INDEX \"Object.UniqIndex\"",
      "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type) "
      "VALUES (2, NULL, 'Memo', 'twin', 'Other\\', 'Reminder')"},
     "Cab\\chosen was not deleted: it shares its ObjectID 2 with another row, which only another "
     "program can have written, so that an action on either would reach both."},
    {"deleted", {"DELETE FROM Object WHERE ObjectID = 2"}},
};

TEST_F(ReminderStatusTest, StatusAndDeleteLeaveARowAnotherProgramChangedSinceItWasRead) {
    const int chosen = addItem("Reminder", "chosen", now.addDays(-1), now.addDays(1), "Active");
    ASSERT_EQ(chosen, 2);
    const QString told = "Cab\\chosen was changed by another program. Nothing was written.";
    for (const ReminderRace& race : kReminderRaces) {
        SCOPED_TRACE(race.what);
        // What the window read, as it keeps it.
        const RowAsRead read = *ReadRowAsRead(db(), chosen);
        const SelectedObject entry(read.id, read.type, read.container, read.name, read.rowNumber);
        {
            const auto other = engine::Database::open(path, DatabasePassword());
            for (const QString& sql : race.sql)
                other->execute(sql);
        }
        const QStringList before = testing_support::AllObjectRowsText(db());
        fakes.messageBox().clear();

        // The program's own status change says nothing; the user's choice and delete are told.
        SetObjectStatus(state, read, "Stopped", true, true);
        EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
        EXPECT_FALSE(ChooseObjectStatus(state, read, "Stopped"));
        EXPECT_FALSE(DeleteItem(state, entry));
        EXPECT_EQ(fakes.messageBox().texts(),
                  QStringList({told, race.deleteTold ? QString(race.deleteTold) : told}));
        EXPECT_EQ(testing_support::AllObjectRowsText(db()), before);

        db().execute("DELETE FROM Object WHERE ObjectID = 2");
        db().execute(
            "INSERT INTO Object (rowid, ObjectID, MasterID, ObjectType, ObjectName, "
            "ObjectContainer, Type, FilePath) VALUES (2, 2, 2, 'Memo', 'chosen', 'Cab\\', "
            "'Reminder', 'Active')");
    }
    // Left alone, the row read is written and then deleted.
    const RowAsRead read = *ReadRowAsRead(db(), chosen);
    EXPECT_TRUE(ChooseObjectStatus(state, read, "Stopped"));
    EXPECT_EQ(status(chosen), "Stopped");
    EXPECT_TRUE(DeleteItem(
        state, SelectedObject(read.id, read.type, read.container, read.name, read.rowNumber)));
    EXPECT_TRUE(field(chosen, "ObjectName").isNull());
}

// Another program drops the unique index after the file was opened and writes a second row
// under the identifier of a reminder that the pass moves on and makes current (and whose copy
// makes its master current). The pass, wherever it runs, writes the rows it read: the twin is
// left byte for byte.
TEST_F(ReminderStatusTest, TheStatusPassWritesTheRowsItReadAndNoTwinWrittenSince) {
    struct Twin {
        const char* what;
        const char* insert;  // bound with the chosen identifier and the twin's dates
    };
    const Twin twins[] = {
        {"a note in another cabinet",
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type, "
         "ObjDate1, ObjDate2) VALUES (?1, NULL, 'Memo', 'twin', 'Other\\', 'Notes', ?2, ?3)"},
        {"a reminder with other dates",
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type, "
         "ObjDate1, ObjDate2, Status, FilePath) VALUES (?1, ?1, 'Memo', 'twin', 'Other\\', "
         "'Reminder', ?2, ?3, 0, '')"},
    };
    enum class Pass { AtStartUp, AtATick, RowByRow };
    const std::pair<Pass, const char*> passes[] = {{Pass::AtStartUp, "at start-up"},
                                                   {Pass::AtATick, "at a tick"},
                                                   {Pass::RowByRow, "row by row"}};
    const auto rowText = [this](qint64 rowNumber) {
        return db()
            .scalar(
                "SELECT FilePath || '|' || ObjDate1 || '|' || ObjDate2 FROM Object WHERE "
                "rowid = ?",
                {rowNumber})
            .toString();
    };
    for (const Twin& twin : twins) {
        for (const auto& [pass, when] : passes) {
            SCOPED_TRACE(QString("%1, %2").arg(twin.what, when).toStdString());
            // Daily, its end 10.5 days past: moved on 11 steps, begun again.
            const int chosen = addItem("Reminder", "chosen", now.addDays(-11).addSecs(-3600),
                                       now.addSecs(-10 * 86400 - 43200), "", repeat_code::Daily);
            const int copy = addItem("Reminder", "copy", now.addDays(-1), now.addDays(1), "", 0,
                                     {{"MasterID", chosen}});
            const qint64 chosenRow = ReadRowAsRead(db(), chosen)->rowNumber;
            const qint64 copyRow = ReadRowAsRead(db(), copy)->rowNumber;
            {
                const auto other = engine::Database::open(path, DatabasePassword());
                other->execute("DROP INDEX IF EXISTS \"Object.ObjectID\"");
                other->execute("DROP INDEX IF EXISTS \"Object.UniqIndex\"");
                other->execute(twin.insert, {chosen, now.addDays(3), now.addDays(4)});
            }
            const QStringList before = testing_support::AllObjectRowsText(db());
            ASSERT_EQ(before.size(), 4);

            QTimer timer;
            QStatusBar statusBar;
            if (pass == Pass::AtStartUp)
                RefreshReminders(state, timer);
            else if (pass == Pass::AtATick)
                WakeupTick(state, timer, statusBar);
            else
                UpdateStatuses(db(), "Reminder", now, StatusPassShape::ReadAgainUnderLock);

            const QStringList after = testing_support::AllObjectRowsText(db());
            ASSERT_EQ(after.size(), 4);
            EXPECT_EQ(after.back().toStdString(), before.back().toStdString()) << "the twin";
            EXPECT_EQ(after.front().toStdString(), before.front().toStdString()) << "the cabinet";
            const auto stored = [](const QDateTime& reading) {
                return reading.toString("yyyy-MM-dd HH:mm:ss");
            };
            EXPECT_EQ(rowText(chosenRow),
                      "Active|" + stored(now.addSecs(-3600)) + "|" + stored(now.addSecs(43200)));
            EXPECT_EQ(rowText(copyRow),
                      "Active|" + stored(now.addDays(-1)) + "|" + stored(now.addDays(1)));
            db().execute("DELETE FROM Object WHERE ObjectID > 1");
        }
    }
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

// Another tool stored the dates in other ISO forms, which sort beside the program's own form by
// their texts, not by their times ("T" after the blank): each is the moment it names, in the
// passes as in the due lists.
TEST_F(ReminderStatusTest, DatesInOtherFormsAreTheMomentsTheyName) {
    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    const struct {
        const char* start;
        const char* end;
    } forms[] = {
        {"2027-06-01T09:00:00", "2027-06-01T18:00:00"},
        {"2027-06-01t09:00", "2027-06-01t18:00"},
        {"2027-06-01 09:00", "2027-06-01 18:00:00.000"},
        {"2027-06-01T09:00:00+02:00", "2027-06-01T18:00:00Z"},
        {"2027-06-01", "2027-06-01T18"},
        {"2027-05-31T24:00:00", "2027-06-01 18:00"},
    };
    const auto another = anotherTool();
    for (const auto& form : forms) {
        SCOPED_TRACE(std::string(form.start) + " - " + form.end);
        const int reminder = addItem("Reminder", "r", {}, {}, "");
        const int toDo = addItem("ToDo", "t", {}, {}, "");
        for (const int id : {reminder, toDo}) {
            another->execute("UPDATE Object SET ObjDate1 = ?, ObjDate2 = ? WHERE ObjectID = ?",
                             {QString(form.start), QString(form.end), id});
        }
        const auto at = [&](int hour) {
            now = QDateTime(QDate(2027, 6, 1), QTime(hour, 0));
            UpdateReminderStatus(state, "Reminder");
            UpdateReminderStatus(state, "ToDo");
            return QStringList{status(reminder), status(toDo),
                               GetDueReminders(state, path, "Reminder").join('|'),
                               GetDueReminders(state, path, "ToDo").join('|')};
        };
        EXPECT_EQ(at(12), QStringList({"Active", "Pending", "r", "Pending:- t"})) << "on its day";
        EXPECT_EQ(at(19), QStringList({"Expired", "Late", "", "Late:- t"})) << "after its end";
        EXPECT_EQ(field(reminder, "ObjDate1").toString(), form.start) << "stored as it was";
        db().execute("DELETE FROM Object WHERE ObjectID > 1");
    }
}

// A bare date is the reading of its midnight, also on the day whose midnight the clocks skip
// (Santiago goes from 00:00 to 01:00 on 5 September 2027): a daily reminder moved on from it
// keeps that reading.
TEST_F(ReminderStatusTest, ABareDateOnADayWithoutMidnightStaysAtMidnightWhenMovedOn) {
    const testing_support::ScopedTimeZone santiago("America/Santiago");
    const int id = addItem("Reminder", "r", {}, {}, "", 16);
    anotherTool()->execute(
        "UPDATE Object SET ObjDate1 = '2027-09-05', ObjDate2 = '2027-09-05 10:00:00' WHERE "
        "ObjectID = ?",
        {id});
    now = QDateTime(QDate(2027, 9, 6), QTime(12, 0));
    UpdateReminderStatus(state, "Reminder");
    EXPECT_EQ(db().scalar("SELECT CAST(ObjDate1 AS TEXT) FROM Object WHERE ObjectID = ?", {id}),
              "2027-09-07 00:00:00");
    now = QDateTime(QDate(2027, 9, 10), QTime(12, 0));
    UpdateReminderStatus(state, "Reminder");
    EXPECT_EQ(db().scalar("SELECT CAST(ObjDate1 AS TEXT) FROM Object WHERE ObjectID = ?", {id}),
              "2027-09-11 00:00:00");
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

// A stored date as its text, to the minute.
QString storedText(engine::Database& db, int id, const char* field) {
    return db.scalar(QString("SELECT %1 || '' FROM Object WHERE ObjectID = ?").arg(field), {id})
        .toString()
        .left(16);
}

// A date and time of day as typed ("yyyy-MM-dd HH:mm"), whatever the clocks do then.
QDateTime typed(const char* text) {
    const QString value = QString::fromLatin1(text);
    return QDateTime(QDate::fromString(value.left(10), Qt::ISODate),
                     QTime::fromString(value.mid(11), "HH:mm"), Qt::UTC);
}

QString minuteText(const QDateTime& reading) {
    return reading.toString("yyyy-MM-dd HH:mm");
}

QDate stepOnce(const QDate& day, int code) {
    switch (code) {
        case repeat_code::Daily:
            return day.addDays(1);
        case repeat_code::Weekly:
            return day.addDays(7);
        case repeat_code::Monthly:
            return day.addMonths(1);
        case repeat_code::Quarterly:
            return day.addMonths(3);
        default:
            return day.addYears(1);
    }
}

// Every stored time of a repeating reminder, after any number of repeats, is the time of day
// typed, on the date the rule reaches by adding its steps one by one to the typed date, whatever
// changes of the clocks lie between; the occurrence stored is the first whose end is still to
// come. Each occurrence is decided once: within one its status only moves on ("" or
// "Rescheduled", then "Active"). Before, a time just after a spring gap was taken for a gap time
// moved on and stepped back an hour for good.
TEST_F(ReminderStatusTest, RepeatsKeepTheTypedTimeAcrossEveryChangeOfTheClocks) {
    using namespace repeat_code;
    struct Case {
        const char* zone;
        int code;
        const char* start;  // as typed
        const char* end;
        int stepMinutes;  // how far the clock moves between two updates
        int updates;
    };
    const Case cases[] = {
        // Typed on the change day just after the gap (Berlin skips 02:00-03:00 on 28 March 2027).
        {"Europe/Berlin", Weekly, "2027-03-28 03:20", "2027-03-28 03:40", 7 * 60 + 13, 90},
        {"Europe/Berlin", Daily, "2027-03-28 03:30", "2027-03-28 03:45", 47, 160},
        {"Europe/Berlin", Monthly, "2027-03-28 03:20", "2027-03-28 03:40", 3 * 1440 + 11, 40},
        {"Europe/Berlin", Quarterly, "2027-03-28 03:20", "2027-03-28 03:40", 9 * 1440 + 7, 40},
        {"Europe/Berlin", Yearly, "2027-03-28 03:20", "2027-03-28 03:40", 37 * 1440 + 5, 40},
        // Steps that reach the gap, and the hour repeated on 31 October.
        {"Europe/Berlin", Daily, "2027-03-26 02:30", "2027-03-26 02:50", 47, 160},
        {"Europe/Berlin", Weekly, "2027-10-17 02:30", "2027-10-17 02:45", 7 * 60 + 13, 90},
        {"Europe/Berlin", Daily, "2027-10-30 02:30", "2027-10-30 02:45", 23, 300},
        // Lord Howe skips 02:00-02:30 on 3 October and repeats 01:30-02:00 on 4 April.
        {"Australia/Lord_Howe", Daily, "2027-10-03 02:40", "2027-10-03 02:50", 47, 160},
        {"Australia/Lord_Howe", Daily, "2027-10-01 02:10", "2027-10-01 02:20", 47, 160},
        {"Australia/Lord_Howe", Weekly, "2027-03-28 01:40", "2027-03-28 01:50", 7 * 60 + 13, 90},
        // Santiago skips 00:00-01:00 on 5 September and repeats 23:00-24:00 on 3 April.
        {"America/Santiago", Daily, "2027-09-05 01:15", "2027-09-05 01:30", 47, 160},
        {"America/Santiago", Monthly, "2027-08-05 00:15", "2027-08-05 00:30", 3 * 1440 + 11, 40},
        {"America/Santiago", Daily, "2027-04-02 23:30", "2027-04-02 23:45", 23, 300},
    };
    const auto rank = [](const QString& status) {
        return status == "Active" ? 2 : status == "Rescheduled" ? 1 : 0;
    };
    for (const Case& c : cases) {
        const testing_support::ScopedTimeZone zone(c.zone);
        const QString what = QString("%1 every %2 from %3").arg(c.zone).arg(c.code).arg(c.start);
        // The occurrences, one step of the rule after another.
        std::vector<std::pair<QDateTime, QDateTime>> occurrences{{typed(c.start), typed(c.end)}};
        while (occurrences.size() < 400) {
            const auto& [start, end] = occurrences.back();
            occurrences.push_back({QDateTime(stepOnce(start.date(), c.code), start.time(), Qt::UTC),
                                   QDateTime(stepOnce(end.date(), c.code), end.time(), Qt::UTC)});
        }
        const int id = addItem("Reminder", what, typed(c.start), typed(c.end), "", c.code);
        ASSERT_EQ(storedText(db(), id, "ObjDate1"), c.start) << "stored as typed";
        const QDateTime from = platform::DueMoment(typed(c.start)).addSecs(-2 * 3600);
        size_t lastOccurrence = 0;
        QString lastStatus;
        for (int update = 0; update < c.updates; ++update) {
            now = from.addSecs(qint64(update) * c.stepMinutes * 60);
            SCOPED_TRACE((what + " at " + now.toString(Qt::ISODateWithMs)).toStdString());
            UpdateReminderStatus(state, "Reminder");
            const QString start = storedText(db(), id, "ObjDate1");
            const QString end = storedText(db(), id, "ObjDate2");
            const auto found =
                std::find_if(occurrences.begin(), occurrences.end(), [&](const auto& occurrence) {
                    return minuteText(occurrence.first) == start &&
                           minuteText(occurrence.second) == end;
                });
            ASSERT_NE(found, occurrences.end())
                << start.toStdString() << " - " << end.toStdString();
            const auto due =
                std::find_if(occurrences.begin(), occurrences.end(), [&](const auto& occurrence) {
                    return platform::DueMoment(occurrence.second) > now;
                });
            const size_t occurrence = size_t(found - occurrences.begin());
            EXPECT_EQ(occurrence, platform::DueMoment(occurrences[0].second) < now
                                      ? size_t(due - occurrences.begin())
                                      : 0u);
            const QString statusNow = status(id);
            if (occurrence == lastOccurrence) {
                EXPECT_GE(rank(statusNow), rank(lastStatus)) << "from " << lastStatus.toStdString();
            }
            lastOccurrence = occurrence;
            lastStatus = statusNow;
        }
        db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
    }

    // Moved on at 2 April, the weekly 03:20 is at 03:20 on 4 April.
    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    now = QDateTime(QDate(2027, 3, 21), QTime(12, 0));
    const int weekly = addItem("Reminder", "weekly", typed("2027-03-28 03:20"),
                               typed("2027-03-28 03:40"), "", Weekly);
    now = QDateTime(QDate(2027, 4, 2), QTime(12, 0));
    UpdateReminderStatus(state, "Reminder");
    EXPECT_EQ(storedText(db(), weekly, "ObjDate1"), "2027-04-04 03:20");
    EXPECT_EQ(storedText(db(), weekly, "ObjDate2"), "2027-04-04 03:40");
}

// In the hour the autumn change repeats, a time is due when the clocks first show it. A one-time
// reminder that expired then stays expired when the clocks show its times again, in the status
// pass and in the due texts alike; a daily one is moved on once and stays moved. Before, the
// second showing brought the expired one back as "Active".
TEST_F(ReminderStatusTest, TheRepeatedAutumnHourDecidesEachOccurrenceOnce) {
    struct Case {
        const char* zone;
        const char* start;  // as typed, both inside the repeated hour
        const char* end;
        QDateTime sweepFrom;  // UTC, before the repeated hour is first shown
    };
    const Case cases[] = {
        {"Europe/Berlin", "2027-10-31 02:30", "2027-10-31 02:45",
         QDateTime(QDate(2027, 10, 30), QTime(23, 50), Qt::UTC)},
        {"America/Santiago", "2027-04-03 23:30", "2027-04-03 23:45",
         QDateTime(QDate(2027, 4, 4), QTime(1, 50), Qt::UTC)},
        {"Australia/Lord_Howe", "2027-04-04 01:40", "2027-04-04 01:50",
         QDateTime(QDate(2027, 4, 3), QTime(14, 20), Qt::UTC)},
    };
    // Runs of equal values, each once, as "first|second|...".
    const auto runs = [](const QStringList& seen) {
        QStringList kept;
        for (const QString& value : seen) {
            if (kept.isEmpty() || kept.back() != value)
                kept << value;
        }
        return kept.join('|').toStdString();
    };
    for (const Case& c : cases) {
        const testing_support::ScopedTimeZone zone(c.zone);
        for (const int code : {repeat_code::Once, repeat_code::Daily}) {
            SCOPED_TRACE(QString("%1 every %2").arg(c.zone).arg(code).toStdString());
            now = c.sweepFrom.toLocalTime();
            const int id = addItem("Reminder", "autumn", typed(c.start), typed(c.end), "", code);
            QStringList statuses;
            QStringList due;
            QStringList ends;
            // Five-minute steps over the hour shown twice and beyond.
            for (int step = 0; step < 40; ++step) {
                now = c.sweepFrom.addSecs(step * 300).toLocalTime();
                UpdateReminderStatus(state, "Reminder");
                statuses << status(id);
                due << (GetDueReminders(state, path, "Reminder").contains("autumn") ? "due" : "-");
                ends << storedText(db(), id, "ObjDate2");
            }
            ASSERT_EQ(now.offsetFromUtc(), c.sweepFrom.addDays(1).toLocalTime().offsetFromUtc())
                << "the sweep passes the change";
            if (code == repeat_code::Once) {
                EXPECT_EQ(runs(statuses), "|Active|Expired");
                EXPECT_EQ(runs(ends), c.end);
            } else {
                EXPECT_EQ(runs(statuses), "|Active|Rescheduled");
                EXPECT_EQ(runs(ends), runs({c.end, minuteText(typed(c.end).addDays(1))}));
            }
            EXPECT_EQ(runs(due), "-|due|-");
            db().execute("DELETE FROM Object WHERE ObjectID = ?", {id});
        }
    }
}

// A to-do's due text carries its master's status, as the status pass takes it: a copy's own
// status is the one it was copied with, which nobody sees or changes.
TEST_F(ReminderStatusTest, AToDoCopyIsDueWithItsMastersStatus) {
    const int pending = addItem("ToDo", "pending", now.addDays(-1), now.addDays(1), "Pending");
    addItem("ToDo", "stale", now.addDays(-1), now.addDays(1), "Completed", 0,
            {{"MasterID", pending}, {"Description", "copy"}});
    const int done = addItem("ToDo", "done", now.addDays(-3), now.addDays(-1), "Completed");
    addItem("ToDo", "old", now.addDays(-3), now.addDays(-1), "Pending", 0,
            {{"MasterID", done}, {"Description", "copy of done"}});
    addItem("ToDo", "orphan", now.addDays(-1), now.addDays(1), "Suspended", 0,
            {{"MasterID", 999}, {"Description", "orphan"}});
    EXPECT_EQ(DueTexts(db(), "ToDo", now),
              QStringList({"Pending:- pending", "Pending:- copy", "Suspended:- orphan"}));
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

// Every mix of type, status, repeat code, dates and master that the rules tell apart, in one
// file: the writes planned from one reading give the file, and tell the lists of the rows, that
// deciding and writing row by row under the lock gives.
TEST_F(ReminderStatusTest, PlannedWritesGiveTheFileThatRowByRowWritesGive) {
    const QVariantList statuses{kNoStatus, "",     "Active",    "Stopped",     "Expired",
                                "Pending", "Late", "Completed", "In Progress", "Rescheduled"};
    const int codes[] = {0, 16, 1, 2, 8, 4};
    struct Dates {
        QVariant start;
        QVariant end;
    };
    const Dates dates[] = {
        {now.addDays(-40), now.addDays(-40).addSecs(3600)},  // long overdue
        {now.addSecs(-25 * 3600), now.addSecs(-23 * 3600)},  // a day ago: current once moved
        {now.addSecs(-3600), now.addSecs(3600)},             // current
        {now.addDays(1), now.addDays(1).addSecs(3600)},      // to come
        {QVariant(), now.addSecs(-2 * 3600)},                // no start
        {"2026-02-30 10:00:00", now.addSecs(-26 * 3600)},    // a start that is no date
    };
    const int first = lastId + 1;
    int rows = 0;
    {
        engine::Transaction transaction(db());
        for (const char* type : {"Reminder", "ToDo"}) {
            for (const QVariant& status : statuses) {
                for (int code : codes) {
                    for (const Dates& when : dates) {
                        // Its own master; a copy of a row further on, of one before, of none.
                        for (int masterKind = 0; masterKind < 4; ++masterKind) {
                            const int id = first + rows++;
                            const int master = masterKind == 0   ? id
                                               : masterKind == 1 ? id + 13
                                               : masterKind == 2 ? std::max(first, id - 7)
                                                                 : id + 1000000;
                            const bool dated = when.start.typeId() != QMetaType::QString;
                            engine::FieldValues fields{{"Type", type},
                                                       {"Status", code},
                                                       {"MasterID", master},
                                                       {"ObjDate2", when.end}};
                            if (dated)
                                fields.push_back({"ObjDate1", when.start});
                            if (!status.isNull())
                                fields.push_back({"FilePath", status});
                            testing_support::AddObjectRow(
                                db(), id, "Memo", QString("item %1").arg(id), "Cab\\", fields);
                        }
                    }
                }
            }
        }
        transaction.commit();
        lastId = first + rows - 1;
    }
    const QString rowByRowPath = folder.path("row-by-row.vyx");
    ASSERT_TRUE(QFile::copy(path, rowByRowPath));
    const auto rowByRow = engine::Database::open(rowByRowPath, DatabasePassword());
    const QStringList before = testing_support::AllObjectRowsText(db());

    for (const char* type : {"Reminder", "ToDo"}) {
        SCOPED_TRACE(type);
        std::vector<std::int32_t> planned = UpdateStatuses(db(), type, now);
        std::vector<std::int32_t> decided =
            UpdateStatuses(*rowByRow, type, now, StatusPassShape::ReadAgainUnderLock);
        std::sort(planned.begin(), planned.end());
        std::sort(decided.begin(), decided.end());
        EXPECT_EQ(planned, decided);
        EXPECT_GT(planned.size(), 100u);
    }
    const QStringList after = testing_support::AllObjectRowsText(db());
    EXPECT_EQ(after, testing_support::AllObjectRowsText(*rowByRow));
    int changed = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        changed += after[i] != before[i];
    EXPECT_GT(changed, rows / 4);
}
