/*
 * Exercises the memo registration page through its named child widgets, inside a fixture that
 * supplies the database, a clock value `now`, fake message boxes and the register dialog. Each
 * test opens the page through page(), picks a kind with its radio option and fills the name,
 * location, place and date pickers. It then clicks Add and reads back the newest Object row, the
 * message boxes shown or the page's own getters. Because choosing a kind or returning to the tab
 * reads `now`, tests that move the clock do so before those steps.
 */
#include "registration/memo_page.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_rowset.h"
#include "registration/memo_rows.h"
#include "registration/register_fixture.h"
#include "reminders/reminder_window.h"
#include "support/scoped_time_zone.h"
#include "support/statement_steps.h"
#include "views/date_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <cstring>

namespace {

using testing_support::RegisterTest;

class MemoPageTest : public RegisterTest {
  protected:
    // Closes any reminder window a test left open, then delivers pending deferred deletes so
    // widgets scheduled with deleteLater are destroyed before the fixture's own teardown runs.
    ~MemoPageTest() override {
        if (auto* window = qobject_cast<QWidget*>(state.ReminderWindow.data()))
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the dialog only on first use, so every helper in a test works on the same dialog and
    // page.
    MemoPage& page() {
        if (!dialog)
            open();
        return *dialog->memoPage();
    }
    // Calls page() first so a test can pick a kind without opening the dialog itself; click() goes
    // through the button's signals as a user's click would.
    void choose(const char* option) {
        page();
        child<QRadioButton>(option)->click();
    }
    void name(const QString& text) { child<QLineEdit>("txtMiscName")->setText(text); }
    // Every test treats this button as Add: a click registers the entry, and its enabled state
    // reflects whether the entry may be added.
    QPushButton* addButton() { return child<QPushButton>("Command7"); }
    // Takes the row with the greatest ObjectID, which the tests read as the one the last Add
    // wrote.
    engine::RowSet lastRow() {
        return db().openRecordset("SELECT * FROM Object ORDER BY ObjectID DESC LIMIT 1");
    }
    // Sets the first date-time through its two pickers, date before time.
    void setFirst(const QDateTime& when) {
        child<QDateEdit>("DTPicker1Date")->setDate(when.date());
        child<QTimeEdit>("DTPicker1Time")->setTime(when.time());
    }
};

// One pass per kind, all on the same page, so each case also checks that the previous Add left the
// page ready for the next kind.
TEST_F(MemoPageTest, TheFiveKinds) {
    // secondDays is how far after today the second date starts; pickers tells whether all four
    // pickers are enabled; scheduled tells whether the Reschedule group replaces PlacedAt and
    // whether Status gets a value.
    struct Case {
        const char* option;
        const char* type;
        const char* first;
        const char* second;
        int secondDays;
        bool pickers;
        bool scheduled;
    };
    const Case cases[] = {
        {"Notes", "Notes", "Creation Date", "Modification Date", 0, false, false},
        {"ToDo", "ToDo", "Starting Date", "Completion Date", 1, true, true},
        {"Reminder", "Reminder", "Start Reminding", "Stop Reminding", 1, true, true},
        {"PaperDoc", "PaperDocs", "Document dated", "Receiving Date", 0, true, false},
        {"MiscItems", "MiscItems", "Purchase Date", "Disposal Date", 0, true, false},
    };
    // Set once: the location must survive every Add (checked at the end of each pass) while the
    // name is cleared.
    page().setLocation("Cab\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        choose(c.option);
        EXPECT_EQ(child<QLabel>("lbMiscOrigDate")->text(), c.first);
        EXPECT_EQ(child<QLabel>("lbMiscRecDate")->text(), c.second);
        EXPECT_EQ(child<QDateEdit>("DTPicker1Date")->date(), now.date());
        EXPECT_EQ(child<QDateEdit>("DTPicker2Date")->date(), now.date().addDays(c.secondDays));
        EXPECT_EQ(child<QTimeEdit>("DTPicker2Time")->time(), now.time());
        for (const char* picker :
             {"DTPicker1Date", "DTPicker1Time", "DTPicker2Date", "DTPicker2Time"})
            EXPECT_EQ(child<QWidget>(picker)->isEnabled(), c.pickers) << picker;
        EXPECT_EQ(child<QGroupBox>("Reschedule")->isVisibleTo(&page()), c.scheduled);
        EXPECT_EQ(child<QComboBox>("PlacedAt")->isVisibleTo(&page()), !c.scheduled);
        name(QString("item %1").arg(c.option));
        ASSERT_TRUE(addButton()->isEnabled());
        addButton()->click();
        engine::RowSet row = lastRow();
        EXPECT_EQ(row["ObjectName"].toString(), QString("item %1").arg(c.option));
        EXPECT_EQ(row["ObjectType"].toString(), "Memo");
        EXPECT_EQ(row["Type"].toString(), c.type);
        EXPECT_EQ(row["ObjDate1"].toDateTime(), now);
        EXPECT_EQ(row["ObjDate2"].toDateTime(), now.addDays(c.secondDays));
        // FilePath is written even when no place was given, whereas Status is null exactly for the
        // kinds without a Reschedule group.
        EXPECT_FALSE(row["FilePath"].isNull()) << "an empty status or place is the empty text";
        EXPECT_EQ(row["Status"].isNull(), !c.scheduled);
        EXPECT_TRUE(text("txtMiscName").isEmpty());
        EXPECT_EQ(text("txtMiscLocation"), "Cab\\");
    }
}

TEST_F(MemoPageTest, RepeatCodes) {
    // Each repeat option is paired with the integer that GetRescheduleValue returns and that the
    // Status column stores; the values are checked as they stand.
    const std::pair<const char*, int> options[] = {{"ScheduleOnce", 0},      {"ScheduleDaily", 16},
                                                   {"ScheduleWeekly", 1},    {"ScheduleMonthly", 2},
                                                   {"ScheduleQuarterly", 8}, {"ScheduleYearly", 4}};
    page().setLocation("Cab\\");
    choose("ToDo");
    for (const auto& [option, code] : options) {
        SCOPED_TRACE(option);
        child<QRadioButton>(option)->click();
        EXPECT_EQ(page().GetRescheduleValue(), code);
        // The name is cleared after every Add, so each pass must type one again before Add can
        // register.
        name(option);
        addButton()->click();
        EXPECT_EQ(lastRow()["Status"].toInt(), code);
    }
}

// The check is on full date-times, so equal values pass and a one-minute lead of the first time
// blocks Add.
TEST_F(MemoPageTest, AddNeedsTheFirstDateTimeNotAfterTheSecond) {
    page().setLocation("Cab\\");
    choose("Reminder");
    name("r");
    auto* secondDate = child<QDateEdit>("DTPicker2Date");
    // Reminder starts the second date a day later; moving it to today makes both date-times equal
    // to now.
    secondDate->setDate(now.date());
    EXPECT_TRUE(addButton()->isEnabled()) << "equal date-times are allowed";
    child<QTimeEdit>("DTPicker1Time")->setTime(now.time().addSecs(60));
    EXPECT_FALSE(addButton()->isEnabled());
    // Clearing and retyping the name makes the page check again, showing that the refusal comes
    // from the times and not from a stale state.
    name("");
    name("r ");
    EXPECT_FALSE(addButton()->isEnabled()) << "still a minute late";
}

// A reminder's or to-do's time typed into the hour the clocks skip in spring is stored as
// typed, once the page has told when it will be due (the first moment after the gap); Cancel
// registers nothing and keeps the entry. A time the clocks show is registered without a word.
TEST_F(MemoPageTest, ATimeTheClocksSkipIsToldWhenDueAndStoredAsTyped) {
    // One case per zone and kind; start and end are wall-clock times typed into the pickers, and
    // endDay may differ from day.
    struct Case {
        const char* zone;
        const char* option;
        QDate day;
        QTime start, end;
        QDate endDay;
        const char* due;  // the time of day told, or none when the clocks show both times
    };
    // In the first Berlin case the start falls in the gap; in the second only the end does, and
    // the page still tells when the entry is due; the third lies after the gap. The Lord Howe case
    // checks a half-hour shift.
    const Case cases[] = {
        {"Europe/Berlin", "Reminder", {2027, 3, 28}, {2, 30}, {10, 0}, {2027, 3, 30}, "03:00"},
        {"Europe/Berlin", "ToDo", {2027, 3, 28}, {1, 30}, {2, 45}, {2027, 3, 28}, "03:00"},
        {"Europe/Berlin", "Reminder", {2027, 3, 28}, {3, 20}, {3, 40}, {2027, 3, 28}, nullptr},
        {"America/Santiago", "Reminder", {2027, 9, 5}, {0, 15}, {1, 15}, {2027, 9, 5}, "01:00"},
        {"Australia/Lord_Howe", "ToDo", {2027, 10, 3}, {2, 10}, {2, 40}, {2027, 10, 3}, "02:30"},
    };
    page().setLocation("Cab\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.zone, c.option, c.start.toString()).toStdString());
        // The zone override lasts for this pass only, so each case runs under its own zone.
        const testing_support::ScopedTimeZone zone(c.zone);
        // Noon the day before the clock change keeps the typed times ahead of now and gives
        // choose() a known day for its defaults.
        now = QDateTime(c.day.addDays(-1), QTime(12, 0));
        choose(c.option);
        setFirst(QDateTime(c.day, c.start));
        child<QDateEdit>("DTPicker2Date")->setDate(c.endDay);
        child<QTimeEdit>("DTPicker2Time")->setTime(c.end);
        const QString itemName = QString("%1 %2").arg(c.zone, c.start.toString());
        name(itemName);
        ASSERT_TRUE(addButton()->isEnabled());
        const auto stored = [&] {
            return db().scalar(
                "SELECT ObjDate1 || '|' || ObjDate2 FROM Object WHERE "
                "ObjectName = ?",
                {itemName});
        };
        // Formatting as UTC renders the typed digits without any zone shift, so the expected text
        // is exactly what was typed.
        const QString typed = QDateTime(c.day, c.start, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss") +
                              "|" +
                              QDateTime(c.endDay, c.end, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss");
        // Cleared per pass so the counts below only see this case's boxes.
        fakes.messageBox().clear();
        if (c.due) {
            // The first click is answered with Cancel; it must show one box, write nothing and
            // keep the name for another try.
            fakes.messageBox().answer(platform::MsgAnswer::Cancel);
            addButton()->click();
            ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
            EXPECT_TRUE(stored().isNull()) << "Cancel registers nothing";
            EXPECT_EQ(child<QLineEdit>("txtMiscName")->text(), itemName);
            const QString text = fakes.messageBox().texts().front();
            EXPECT_TRUE(text.startsWith("The clocks skip ")) << text.toStdString();
            const QDateTime due(c.day, QTime::fromString(QString::fromLatin1(c.due), "HH:mm"));
            EXPECT_TRUE(text.contains("it will be due at " + DateText(due) + "."))
                << text.toStdString();
            fakes.messageBox().clear();
            // Queues OK for the second click, which then registers the entry.
            fakes.messageBox().answer(platform::MsgAnswer::OK);
        }
        addButton()->click();
        // A time the clocks show raises no box at all; a skipped one raises exactly the one box
        // answered with OK.
        EXPECT_EQ(fakes.messageBox().shown().size(), c.due ? 1u : 0u);
        EXPECT_EQ(stored().toString(), typed);
        // The pickers keep what was typed.
        EXPECT_EQ(child<QTimeEdit>("DTPicker1Time")->time(), c.start);
        EXPECT_EQ(child<QTimeEdit>("DTPicker2Time")->time(), c.end);
    }
}

// Four PaperDocs rows carry Box, box, Attic and no place; a Notes row carries Drawer, which
// belongs to another kind.
TEST_F(MemoPageTest, PlacesAreListedOnceEach) {
    for (const QVariant& place :
         {QVariant("Box"), QVariant("box"), QVariant("Attic"), QVariant()}) {
        add("Memo", QString("doc %1").arg(lastId), "Cab\\",
            {{"Type", "PaperDocs"}, {"FilePath", place}});
    }
    add("Memo", "note", "Cab\\", {{"Type", "Notes"}, {"FilePath", "Drawer"}});
    choose("PaperDoc");
    auto* places = child<QComboBox>("PlacedAt");
    // Two entries remain: the two spellings of Box merge, the row without a place adds nothing,
    // and Drawer stays with Notes.
    ASSERT_EQ(places->count(), 2);
    EXPECT_EQ(places->itemText(0), "Attic");
    EXPECT_EQ(places->itemText(1).toLower(), "box");
    // The first place listed becomes the current text.
    EXPECT_EQ(places->currentText(), "Attic");
}

// However many notes share a place, the places are found by a few steps along their index:
// opening the page and every Add list them.
TEST_F(MemoPageTest, PlacesAreFoundWithoutReadingTheRowsThatShareThem) {
    // Large enough that reading each row would exceed the step bound checked at the end.
    constexpr int kNotes = 5000;
    {
        // A single transaction commits all the inserts together.
        engine::Transaction transaction(db());
        for (int i = 0; i < kNotes; ++i)
            add("Memo", QString("note %1").arg(i), "Cab\\",
                {{"Type", "Notes"}, {"FilePath", i % 2 ? "Box" : "box"}});
        transaction.commit();
    }
    // An empty place and a missing one are added next to the Box notes, plus a PaperDocs place
    // that must not show among the notes' places.
    add("Memo", "empty", "Cab\\", {{"Type", "Notes"}, {"FilePath", ""}});
    add("Memo", "nowhere", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "paper", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Attic"}});
    QStringList places;
    // Counts the statement steps the lookup takes, so the result can be bounded independently of
    // the number of rows.
    const long steps =
        testing_support::StatementStepsOf(db().handle(), [&] { places = PlacesOf(db(), "Notes"); });
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0], "") << "the empty place is an entry of its own";
    EXPECT_EQ(places[1].toLower(), "box");
    // The bound is kNotes / 20 = 250 steps, well below the 5000 rows a row-by-row read would step
    // through.
    EXPECT_LT(steps, kNotes / 20) << "the places were read row by row";
}

// A note added to the listed folder shows in its place among the folder's rows, read alone:
// the folder is not listed again for one row.
TEST_F(MemoPageTest, AnAddedNoteIsListedInItsPlaceWithoutTheFolderBeingListedAgain) {
    // Names are zero-padded (note 0000 … note 0199), so their name order equals their numeric
    // order.
    constexpr int kNotes = 200;
    {
        engine::Transaction transaction(db());
        for (int i = 0; i < kNotes; ++i)
            add("Memo", QString("note %1").arg(i, 4, 10, QChar('0')), "Cab\\", {{"Type", "Notes"}});
        transaction.commit();
    }
    ExplorerWindow& form = explorer();
    ASSERT_TRUE(form.listContainer("Cab\\"));
    page().setLocation("Cab\\");
    choose("Notes");
    // "note 0100a" sorts directly after "note 0100", which fixes where the new row must land.
    name("note 0100a");
    // The listing reads a container's items by name.
    static int listings = 0;
    listings = 0;
    // With SQLITE_TRACE_STMT, the callback's last argument is the statement's SQL text, so
    // statements carrying the listing's ORDER BY are counted.
    sqlite3_trace_v2(
        db().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void*, void*, void* sql) {
            if (std::strstr(static_cast<const char*>(sql), "ORDER BY o.ObjectName"))
                ++listings;
            return 0;
        },
        nullptr);
    addButton()->click();
    // Tracing stops before lastRow() and the checks, so their statements are not counted.
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
    // Rows are keyed "O:" followed by the object's ID.
    const int listed = form.list()->row(QString("O:%1").arg(lastRow()["ObjectID"].toInt()));
    // The folder "Sub" first, then the notes up to "note 0100".
    EXPECT_EQ(listed, 1 + 101);
    EXPECT_EQ(form.list()->text(listed, 0), "note 0100a");
    // One row before the notes, the 200 notes and the new one.
    EXPECT_EQ(form.list()->rowCount(), 1 + kNotes + 1);
    EXPECT_EQ(listings, 0) << "the folder was read again";
}

// Places that cannot be read (another program holds the file past our wait) are not offered,
// and the user sees why in the common error box instead of an empty list.
TEST_F(MemoPageTest, PlacesThatCannotBeReadAreReported) {
    add("Memo", "doc", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Box"}});
    // A short busy timeout makes the read fail quickly while the other connection holds the file.
    db().execute("PRAGMA busy_timeout = 50");
    const auto writer = engine::Database::open(path, DatabasePassword());
    // An exclusive transaction on a second connection keeps the file locked while
    // FillPlacedAtCombo runs; the rollback releases it afterwards.
    writer->execute("BEGIN EXCLUSIVE");
    QComboBox places;
    FillPlacedAtCombo(state, places, "PaperDocs", "");
    writer->execute("ROLLBACK");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    // Only the leading text of the common error box is checked; the line number after it is not.
    EXPECT_TRUE(fakes.messageBox().shown()[0].text.startsWith("Error # 3260 at line "))
        << fakes.messageBox().shown()[0].text.toStdString();
    EXPECT_EQ(places.count(), 0);
}

TEST_F(MemoPageTest, AnOverlongEntryIsRefusedBeforeWritingAndKeptWhole) {
    // A location deeper than its field can hold comes from the picker, not from typing.
    const QString deep = QString(270, 'd') + "\\";
    // For the location case, message names only the column, since that text comes from another
    // check than the two length messages.
    const struct {
        QString name;
        QString place;
        QString location;
        QString message;
    } cases[] = {
        {QString(300, 'n'), "Box", "Cab\\",
         "\"Name\" is 300 characters long; at most 255 characters can be stored."},
        {"n", QString(256, 'p'), "Cab\\",
         "\"Stored at\" is 256 characters long; at most 255 characters can be stored."},
        {"n", "Box", deep, "ObjectContainer"},
    };
    choose("MiscItems");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        name(c.name);
        child<QComboBox>("PlacedAt")->setEditText(c.place);
        page().setLocation(c.location);
        // Each refused click must leave the row count unchanged, whichever field was too long.
        const int before = rowCount();
        fakes.messageBox().clear();
        addButton()->click();
        EXPECT_EQ(rowCount(), before);
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        // Exactly one box per refusal, and its text must name the field and lengths given in the
        // case.
        EXPECT_TRUE(fakes.messageBox().texts().first().contains(c.message))
            << fakes.messageBox().texts().first().toStdString();
        EXPECT_EQ(text("txtMiscName"), c.name) << "nothing is cut short";
        EXPECT_EQ(child<QComboBox>("PlacedAt")->currentText(), c.place);
        EXPECT_EQ(text("txtMiscLocation"), c.location);
    }
}

TEST_F(MemoPageTest, AReminderThatHasBegunReloadsTheOpenRemindersWindow) {
    // Marks the database as connected so the reminder window can open and load.
    state.DbConnected = true;
    OpenOrShowReminderWindow(state, ReminderKind::Reminders, nullptr, nullptr);
    // Fetches the window that the previous call opened, so the test can watch its list.
    ReminderWindow* window = OpenReminderWindow(state, ReminderKind::Reminders);
    ASSERT_NE(window, nullptr);
    page().setLocation("Cab\\");
    choose("Reminder");
    name("tomorrow");
    // Twenty hours ahead the reminder has not begun, so the open window must stay empty.
    setFirst(now.addSecs(3600 * 20));
    addButton()->click();
    EXPECT_EQ(window->reminderList()->topLevelItemCount(), 0);
    name("today");
    // An hour ago it has begun; the Add reloads the window, which shows it with its name in column
    // 1.
    setFirst(now.addSecs(-3600));
    addButton()->click();
    ASSERT_EQ(window->reminderList()->topLevelItemCount(), 1);
    EXPECT_EQ(window->reminderList()->topLevelItem(0)->text(1), "today");
}

// Choosing a kind again, by a click on the option already chosen, sets the kind up afresh: its
// dates go back to today and now, and "Stored at:" shows the first place listed. The option
// stays chosen, and so does a repeat option clicked twice.
TEST_F(MemoPageTest, ASecondClickOnTheChosenOptionKeepsItChosenAndResetsItsDates) {
    // Gives PaperDocs a stored place so its "Stored at:" has a first entry to show again.
    add("Memo", "old", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Attic"}});
    page().setLocation("Cab\\");
    const std::pair<const char*, const char*> kinds[] = {{"Notes", "Notes"},
                                                         {"ToDo", "ToDo"},
                                                         {"Reminder", "Reminder"},
                                                         {"PaperDoc", "PaperDocs"},
                                                         {"MiscItems", "MiscItems"}};
    for (const auto& [option, type] : kinds) {
        SCOPED_TRACE(option);
        choose(option);
        const QString firstCaption = child<QLabel>("lbMiscOrigDate")->text();
        // Moves the first date back and the clock ten minutes forward; a second click that only
        // kept the option checked would leave the old dates, so the checks below tell the two
        // apart.
        setFirst(now.addDays(-3));
        now = now.addSecs(600);
        choose(option);
        EXPECT_TRUE(child<QRadioButton>(option)->isChecked());
        EXPECT_EQ(page().kind(), type);
        EXPECT_EQ(child<QLabel>("lbMiscOrigDate")->text(), firstCaption);
        EXPECT_EQ(page().firstDateTime(), now);
        // Only the time of the second date is checked, since its day depends on the kind's offset.
        EXPECT_EQ(page().secondDateTime().time(), now.time());
    }
    // Clicking a checked repeat option again must keep it checked and its code unchanged.
    child<QRadioButton>("ScheduleQuarterly")->click();
    child<QRadioButton>("ScheduleQuarterly")->click();
    EXPECT_TRUE(child<QRadioButton>("ScheduleQuarterly")->isChecked());
    EXPECT_EQ(page().GetRescheduleValue(), 8);

    choose("PaperDoc");
    auto* places = child<QComboBox>("PlacedAt");
    // A typed place is replaced by the first listed place when the kind is chosen again.
    places->setEditText("Shelf 2");
    choose("PaperDoc");
    EXPECT_EQ(places->currentText(), "Attic");
}

// A return to the Memo tab starts both dates today and both times now, whatever the kind: a
// to-do or reminder does not get the day-later end its option's own set-up gives. The kind, its
// captions and its repeat option stay chosen; a note reads "Note:", and a kind with places lists
// them afresh.
TEST_F(MemoPageTest, AReturnToTheTabPutsBothDatesOnTodayForEveryKind) {
    add("Memo", "old", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Attic"}});
    page();
    const struct {
        const char* option;
        bool scheduled;
        const char* descriptionCaption;
        const char* place;  // the place shown again
    } cases[] = {
        {"ToDo", true, "Description:", ""},
        {"Reminder", true, "Description:", ""},
        {"PaperDoc", false, "Description:", "Attic"},
        {"Notes", false, "Note:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        choose(c.option);
        const QString firstCaption = child<QLabel>("lbMiscOrigDate")->text();
        // Kinds with a Reschedule group change the repeat option; the others type a place, so the
        // tab return can be seen to keep the one and reset the other.
        if (c.scheduled)
            child<QRadioButton>("ScheduleWeekly")->click();
        else
            child<QComboBox>("PlacedAt")->setEditText("Shelf 2");
        setFirst(now.addDays(-3));
        child<QDateEdit>("DTPicker2Date")->setDate(now.date().addDays(5));
        // Leaving the tab and coming back after the clock moved is what resets the dates.
        selectTab(kLinksTab);
        now = now.addSecs(600);
        selectTab(kMemoTab);
        EXPECT_TRUE(child<QRadioButton>(c.option)->isChecked());
        EXPECT_EQ(child<QLabel>("lbMiscOrigDate")->text(), firstCaption);
        EXPECT_EQ(page().firstDateTime(), now);
        EXPECT_EQ(page().secondDateTime(), now) << "the end starts today too";
        EXPECT_EQ(child<QLabel>("Label19")->text(), c.descriptionCaption);
        EXPECT_EQ(child<QGroupBox>("Reschedule")->isVisibleTo(&page()), c.scheduled);
        if (c.scheduled)
            EXPECT_EQ(page().GetRescheduleValue(), 1);
        else
            EXPECT_EQ(child<QComboBox>("PlacedAt")->currentText(), c.place);
    }
}

TEST_F(MemoPageTest, AfterAnAddStoredAtKeepsThePlaceChosen) {
    add("Memo", "old", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Attic"}});
    page().setLocation("Cab\\");
    choose("PaperDoc");
    auto* places = child<QComboBox>("PlacedAt");
    EXPECT_EQ(places->currentText(), "Attic");
    for (const char* place : {"Shelf", ""}) {
        SCOPED_TRACE(place);
        places->setEditText(place);
        for (const char* item : {"first", "second"}) {
            name(QString(item) + place);
            addButton()->click();
            EXPECT_EQ(lastRow()["FilePath"].toString(), place);
            EXPECT_EQ(places->currentText(), place);
        }
    }
    EXPECT_GE(places->findText("Shelf"), 0) << "the new place is listed";
}

// The date boxes read in the user's long date format and take a date typed in the short one
// while the user is in them; the date itself stays as it was.
TEST_F(MemoPageTest, DateBoxesShowTheLongDateAndTakeTheShortOneWhileInUse) {
    // Both formats are set before choose() opens the page, so the date boxes are built with them.
    state.ShortDateFormat = "dd.MM.yyyy";
    state.LongDateFormat = "d MMMM yyyy (dddd)";
    choose("PaperDoc");
    // Sends focus events straight to the box, which needs neither a shown window nor real focus.
    const auto focus = [](QWidget* box, QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(box, &event);
    };
    for (const char* name : {"DTPicker1Date", "DTPicker2Date"}) {
        SCOPED_TRACE(name);
        auto* box = child<QDateEdit>(name);
        EXPECT_EQ(box->displayFormat(), "d MMMM yyyy (dddd)");
        EXPECT_EQ(box->text(), QLocale().toString(now.date(), "d MMMM yyyy (dddd)"));
        focus(box, QEvent::FocusIn);
        // While the box has focus it shows today's date in the short format.
        EXPECT_EQ(box->text(), "01.06.2026");
        focus(box, QEvent::FocusOut);
        EXPECT_EQ(box->displayFormat(), "d MMMM yyyy (dddd)");
        // Focus in and out only swap the shown format; the date itself does not change.
        EXPECT_EQ(box->date(), now.date());
    }
}

// Where the short date writes the year with two digits, a date typed whole into a date box is
// taken in the century nearest today, and a reminder registered with it is stored so.
TEST_F(MemoPageTest, ADateTypedWithATwoDigitYearIsRegisteredInTheCenturyNearestToday) {
    const struct {
        const char* shortFormat;
        const char* start;
        const char* end;
    } cases[] = {{"M/d/yy", "7/15/26", "7/16/26"}, {"dd.MM.yy", "15.07.26", "16.07.26"}};
    page().setLocation("Cab\\");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortFormat);
        state.ShortDateFormat = c.shortFormat;
        choose("Reminder");
        // The dialog is shown so setFocus and the key clicks reach the picker.
        dialog->show();
        for (const auto& [box, typed] :
             {std::pair{"DTPicker1Date", c.start}, std::pair{"DTPicker2Date", c.end}}) {
            auto* picker = child<QDateEdit>(box);
            picker->setFocus();
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(picker, &in);
            // Ctrl+A selects the box's text so the typed date replaces it whole; the Tab that
            // follows leaves the box and commits what was typed.
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker, QString::fromLatin1(typed));
            QTest::keyClick(picker, Qt::Key_Tab);
        }
        // The format doubles as the name, which keeps the two registered rows apart.
        name(QString::fromLatin1(c.shortFormat));
        addButton()->click();
        EXPECT_EQ(lastRow().value("ObjDate1").toDateTime().date(), QDate(2026, 7, 15));
        EXPECT_EQ(lastRow().value("ObjDate2").toDateTime().date(), QDate(2026, 7, 16));
    }
}

TEST_F(MemoPageTest, TabWalksThePageFromTopToBottom) {
    page();
    const QStringList expected = {
        "txtMiscName",   "Command5", "PlacedAt", "DTPicker1Date", "DTPicker1Time", "DTPicker2Date",
        "DTPicker2Time", "Text9",    "Text8",    "Command7",      "Command8"};
    QStringList walked;
    QWidget* at = child<QWidget>("txtMiscName");
    // Follows the focus chain from the name box, recording each expected widget the first time it
    // is reached; the 200-step cap ends the loop if the chain cycles without reaching them all.
    for (int i = 0; i < 200 && walked.size() < expected.size(); ++i, at = at->nextInFocusChain()) {
        if (expected.contains(at->objectName()) && !walked.contains(at->objectName()))
            walked << at->objectName();
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(MemoPageTest, AnAddIntoAFolderRemovedByAnotherProgramWritesNothingAndNamesIt) {
    page().setLocation("Cab\\Sub\\");
    name("Lease");
    // A second connection removes the folder after the page already holds a location inside it.
    const auto other = engine::Database::open(path, DatabasePassword());
    other->execute("DELETE FROM Object WHERE ObjectName = 'Sub'");
    const int before = rowCount();
    addButton()->click();
    // The Add writes nothing and shows one box that names the missing location.
    EXPECT_EQ(rowCount(), before);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Cab\\Sub\\ does not exist."}));
    EXPECT_EQ(text("txtMiscName"), "Lease") << "the entry stays for another location";
}

}  // namespace
