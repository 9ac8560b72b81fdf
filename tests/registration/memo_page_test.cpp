#include "registration/memo_page.h"
#include "catalogue/engine_rowset.h"
#include "registration/register_fixture.h"
#include "reminders/reminder_window.h"
#include "support/scoped_time_zone.h"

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
        addButton()->click();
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

TEST_F(MemoPageTest, AnOverlongEntryIsRefusedBeforeWritingAndKept) {
    choose("MiscItems");
    name(QString(300, 'n'));
    EXPECT_EQ(text("txtMiscName").size(), 255) << "the box holds what the field holds";
    child<QComboBox>("PlacedAt")->setEditText(QString(300, 'p'));
    EXPECT_EQ(child<QComboBox>("PlacedAt")->currentText().size(), 255);
    // A location deeper than its field can hold comes from the picker, not from typing.
    const QString deep = QString(270, 'd') + "\\";
    page().setLocation(deep);
    const int before = rowCount();
    addButton()->click();
    EXPECT_EQ(rowCount(), before);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(fakes.messageBox().texts().first().contains("ObjectContainer"));
    EXPECT_EQ(text("txtMiscName").size(), 255);
    EXPECT_EQ(text("txtMiscLocation"), deep);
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

}  // namespace
