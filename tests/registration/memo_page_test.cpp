#include "registration/memo_page.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_rowset.h"
#include "registration/memo_rows.h"
#include "registration/register_fixture.h"
#include "reminders/reminder_window.h"
#include "support/scoped_time_zone.h"
#include "support/statement_steps.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

using testing_support::RegisterTest;

class MemoPageTest : public RegisterTest {
  protected:
    ~MemoPageTest() override {
        if (auto* window = qobject_cast<QWidget*>(state.ReminderWindow.data()))
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MemoPage& page() {
        if (!dialog)
            open();
        return *dialog->memoPage();
    }
    void choose(const char* option) {
        page();
        child<QRadioButton>(option)->click();
    }
    void name(const QString& text) { child<QLineEdit>("txtMiscName")->setText(text); }
    QPushButton* addButton() { return child<QPushButton>("Command7"); }
    engine::RowSet lastRow() {
        return db().openRecordset("SELECT * FROM Object ORDER BY ObjectID DESC LIMIT 1");
    }
    void setFirst(const QDateTime& when) {
        child<QDateEdit>("DTPicker1Date")->setDate(when.date());
        child<QTimeEdit>("DTPicker1Time")->setTime(when.time());
    }
};

TEST_F(MemoPageTest, TheFiveKinds) {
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
        EXPECT_FALSE(row["FilePath"].isNull()) << "an empty status or place is the empty text";
        EXPECT_EQ(row["Status"].isNull(), !c.scheduled);
        EXPECT_TRUE(text("txtMiscName").isEmpty());
        EXPECT_EQ(text("txtMiscLocation"), "Cab\\");
    }
}

TEST_F(MemoPageTest, RepeatCodes) {
    const std::pair<const char*, int> options[] = {{"ScheduleOnce", 0},      {"ScheduleDaily", 16},
                                                   {"ScheduleWeekly", 1},    {"ScheduleMonthly", 2},
                                                   {"ScheduleQuarterly", 8}, {"ScheduleYearly", 4}};
    page().setLocation("Cab\\");
    choose("ToDo");
    for (const auto& [option, code] : options) {
        SCOPED_TRACE(option);
        child<QRadioButton>(option)->click();
        EXPECT_EQ(page().GetRescheduleValue(), code);
        name(option);
        addButton()->click();
        EXPECT_EQ(lastRow()["Status"].toInt(), code);
    }
}

TEST_F(MemoPageTest, AddNeedsTheFirstDateTimeNotAfterTheSecond) {
    page().setLocation("Cab\\");
    choose("Reminder");
    name("r");
    auto* secondDate = child<QDateEdit>("DTPicker2Date");
    secondDate->setDate(now.date());
    EXPECT_TRUE(addButton()->isEnabled()) << "equal date-times are allowed";
    child<QTimeEdit>("DTPicker1Time")->setTime(now.time().addSecs(60));
    EXPECT_FALSE(addButton()->isEnabled());
    name("");
    name("r ");
    EXPECT_FALSE(addButton()->isEnabled()) << "still a minute late";
}

// A start or end in the hour the clocks skip in spring is stored as the clocks show it then,
// moved on by the gap, never as no date; an end there does not keep Add disabled.
// A time typed into the hour the clocks skip is shown moved on by the gap before it is
// registered so.
TEST_F(MemoPageTest, ADateTimeInTheSpringGapIsStoredMovedOnByTheGap) {
    const testing_support::ScopedTimeZone zone("Europe/Berlin");
    now = QDateTime(QDate(2026, 3, 28), QTime(12, 0));
    struct Case {
        QTime start, end;
        QDate endDate;
        const char* wantStart;
        const char* wantEnd;
    };
    const Case cases[] = {
        {{2, 30}, {10, 0}, {2026, 3, 30}, "2026-03-29 03:30", "2026-03-30 10:00"},
        {{1, 30}, {2, 45}, {2026, 3, 29}, "2026-03-29 01:30", "2026-03-29 03:45"},
    };
    page().setLocation("Cab\\");
    choose("Reminder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantEnd);
        setFirst(QDateTime(QDate(2026, 3, 29), c.start));
        child<QDateEdit>("DTPicker2Date")->setDate(c.endDate);
        child<QTimeEdit>("DTPicker2Time")->setTime(c.end);
        name(c.wantEnd);
        ASSERT_TRUE(addButton()->isEnabled());
        // The first Add shows the time that the clocks skip moved on, and registers nothing.
        const QVariant before = db().scalar("SELECT count(*) FROM Object");
        addButton()->click();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM Object"), before);
        const auto shown = [this](const char* date, const char* time) {
            return QDateTime(child<QDateEdit>(date)->date(), child<QTimeEdit>(time)->time())
                .toString("yyyy-MM-dd HH:mm");
        };
        EXPECT_EQ(shown("DTPicker1Date", "DTPicker1Time"), c.wantStart);
        EXPECT_EQ(shown("DTPicker2Date", "DTPicker2Time"), c.wantEnd);
        ASSERT_TRUE(addButton()->isEnabled());
        addButton()->click();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM Object").toInt(), before.toInt() + 1);
        engine::RowSet row = lastRow();
        EXPECT_EQ(row["ObjDate1"].toDateTime().toString("yyyy-MM-dd HH:mm"), c.wantStart);
        EXPECT_EQ(row["ObjDate2"].toDateTime().toString("yyyy-MM-dd HH:mm"), c.wantEnd);
    }
}

TEST_F(MemoPageTest, PlacesAreListedOnceEach) {
    for (const QVariant& place :
         {QVariant("Box"), QVariant("box"), QVariant("Attic"), QVariant()}) {
        add("Memo", QString("doc %1").arg(lastId), "Cab\\",
            {{"Type", "PaperDocs"}, {"FilePath", place}});
    }
    add("Memo", "note", "Cab\\", {{"Type", "Notes"}, {"FilePath", "Drawer"}});
    choose("PaperDoc");
    auto* places = child<QComboBox>("PlacedAt");
    ASSERT_EQ(places->count(), 2);
    EXPECT_EQ(places->itemText(0), "Attic");
    EXPECT_EQ(places->itemText(1).toLower(), "box");
    EXPECT_EQ(places->currentText(), "Attic");
}

// However many notes share a place, the places are found by a few steps along their index:
// opening the page and every Add list them.
TEST_F(MemoPageTest, PlacesAreFoundWithoutReadingTheRowsThatShareThem) {
    constexpr int kNotes = 5000;
    {
        engine::Transaction transaction(db());
        for (int i = 0; i < kNotes; ++i)
            add("Memo", QString("note %1").arg(i), "Cab\\",
                {{"Type", "Notes"}, {"FilePath", i % 2 ? "Box" : "box"}});
        transaction.commit();
    }
    add("Memo", "empty", "Cab\\", {{"Type", "Notes"}, {"FilePath", ""}});
    add("Memo", "nowhere", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "paper", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Attic"}});
    QStringList places;
    const long steps =
        testing_support::StatementStepsOf(db().handle(), [&] { places = PlacesOf(db(), "Notes"); });
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0], "") << "the empty place is an entry of its own";
    EXPECT_EQ(places[1].toLower(), "box");
    EXPECT_LT(steps, kNotes / 20) << "the places were read row by row";
}

// Places that cannot be read (another program holds the file past our wait) are not offered,
// and the user sees why in the common error box instead of an empty list.
TEST_F(MemoPageTest, PlacesThatCannotBeReadAreReported) {
    add("Memo", "doc", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Box"}});
    db().execute("PRAGMA busy_timeout = 50");
    const auto writer = engine::Database::open(path, DatabasePassword());
    writer->execute("BEGIN EXCLUSIVE");
    QComboBox places;
    FillPlacedAtCombo(state, places, "PaperDocs", "");
    writer->execute("ROLLBACK");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(fakes.messageBox().shown()[0].text.startsWith("Error # 3260 at line "))
        << fakes.messageBox().shown()[0].text.toStdString();
    EXPECT_EQ(places.count(), 0);
}

TEST_F(MemoPageTest, AnOverlongEntryIsRefusedBeforeWritingAndKeptWhole) {
    // A location deeper than its field can hold comes from the picker, not from typing.
    const QString deep = QString(270, 'd') + "\\";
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
        const int before = rowCount();
        fakes.messageBox().clear();
        addButton()->click();
        EXPECT_EQ(rowCount(), before);
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        EXPECT_TRUE(fakes.messageBox().texts().first().contains(c.message))
            << fakes.messageBox().texts().first().toStdString();
        EXPECT_EQ(text("txtMiscName"), c.name) << "nothing is cut short";
        EXPECT_EQ(child<QComboBox>("PlacedAt")->currentText(), c.place);
        EXPECT_EQ(text("txtMiscLocation"), c.location);
    }
}

TEST_F(MemoPageTest, AReminderThatHasBegunReloadsTheOpenRemindersWindow) {
    state.DbConnected = true;
    OpenOrShowReminderWindow(state, ReminderKind::Reminders, nullptr, nullptr);
    ReminderWindow* window = OpenReminderWindow(state, ReminderKind::Reminders);
    ASSERT_NE(window, nullptr);
    page().setLocation("Cab\\");
    choose("Reminder");
    name("tomorrow");
    setFirst(now.addSecs(3600 * 20));
    addButton()->click();
    EXPECT_EQ(window->reminderList()->topLevelItemCount(), 0);
    name("today");
    setFirst(now.addSecs(-3600));
    addButton()->click();
    ASSERT_EQ(window->reminderList()->topLevelItemCount(), 1);
    EXPECT_EQ(window->reminderList()->topLevelItem(0)->text(1), "today");
}

TEST_F(MemoPageTest, ASecondClickOnTheChosenOptionKeepsItChosenAndTheEntryAsItStands) {
    page().setLocation("Cab\\");
    const std::pair<const char*, const char*> kinds[] = {{"Notes", "Notes"},
                                                         {"ToDo", "ToDo"},
                                                         {"Reminder", "Reminder"},
                                                         {"PaperDoc", "PaperDocs"},
                                                         {"MiscItems", "MiscItems"}};
    auto* places = child<QComboBox>("PlacedAt");
    for (const auto& [option, type] : kinds) {
        SCOPED_TRACE(option);
        choose(option);
        const QString firstCaption = child<QLabel>("lbMiscOrigDate")->text();
        places->setEditText("Shelf 2");
        choose(option);
        EXPECT_TRUE(child<QRadioButton>(option)->isChecked());
        EXPECT_EQ(page().kind(), type);
        EXPECT_EQ(child<QLabel>("lbMiscOrigDate")->text(), firstCaption);
        if (places->isVisibleTo(&page())) {
            EXPECT_EQ(places->currentText(), "Shelf 2");
        }
    }
    child<QRadioButton>("ScheduleQuarterly")->click();
    child<QRadioButton>("ScheduleQuarterly")->click();
    EXPECT_TRUE(child<QRadioButton>("ScheduleQuarterly")->isChecked());
    EXPECT_EQ(page().GetRescheduleValue(), 8);

    choose("PaperDoc");
    name("Lease");
    places->setEditText("Shelf 2");
    choose("PaperDoc");
    addButton()->click();
    EXPECT_EQ(lastRow()["Type"].toString(), "PaperDocs");
    EXPECT_EQ(lastRow()["FilePath"].toString(), "Shelf 2");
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

TEST_F(MemoPageTest, TabWalksThePageFromTopToBottom) {
    page();
    const QStringList expected = {
        "txtMiscName",   "Command5", "PlacedAt", "DTPicker1Date", "DTPicker1Time", "DTPicker2Date",
        "DTPicker2Time", "Text9",    "Text8",    "Command7",      "Command8"};
    QStringList walked;
    QWidget* at = child<QWidget>("txtMiscName");
    for (int i = 0; i < 200 && walked.size() < expected.size(); ++i, at = at->nextInFocusChain()) {
        if (expected.contains(at->objectName()) && !walked.contains(at->objectName()))
            walked << at->objectName();
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(MemoPageTest, AnAddIntoAFolderRemovedByAnotherProgramWritesNothingAndNamesIt) {
    page().setLocation("Cab\\Sub\\");
    name("Lease");
    const auto other = engine::Database::open(path, DatabasePassword());
    other->execute("DELETE FROM Object WHERE ObjectName = 'Sub'");
    const int before = rowCount();
    addButton()->click();
    EXPECT_EQ(rowCount(), before);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Cab\\Sub\\ does not exist."}));
    EXPECT_EQ(text("txtMiscName"), "Lease") << "the entry stays for another location";
}

}  // namespace
