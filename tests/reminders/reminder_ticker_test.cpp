#include "reminders/reminder_fixture.h"
#include "reminders/reminders_entry.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

using testing_support::ReminderTest;

class ReminderTickerTest : public ReminderTest {
  protected:
    ReminderTickerTest() {
        for (const char* key : {"Date", "Time", "Reminder", "ToDo"}) {
            auto* panel = new QLabel(QString::fromLatin1(key), &statusBar);
            panel->setObjectName(QString::fromLatin1(key));
            statusBar.addWidget(panel);
        }
        timer.setInterval(15000);
        timer.start();
    }
    QString panelText(const char* key) {
        return statusBar.findChild<QLabel*>(QString::fromLatin1(key))->text();
    }
    QString panelTip(const char* key) {
        return statusBar.findChild<QLabel*>(QString::fromLatin1(key))->toolTip();
    }
    void tick() { WakeupTick(state, timer, statusBar); }

    QStatusBar statusBar;
    QTimer timer;
};

TEST_F(ReminderTickerTest, DueRemindersRotateAndToDosShowTheirStatus) {
    for (const char* text : {"one", "two", "three"})
        addItem("Reminder", text, now.addDays(-1), now.addDays(1), "Active");
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        tick();
        shown << panelText("Reminder");
        EXPECT_EQ(panelText("ToDo"), "ToDo: ");
        EXPECT_EQ(panelTip("ToDo"), "");
    }
    EXPECT_EQ(shown,
              QStringList({"Reminder: one", "Reminder: two", "Reminder: three", "Reminder: one"}));
    EXPECT_EQ(panelTip("Reminder"), "one");
    EXPECT_EQ(timer.interval(), 5000);

    addItem("ToDo", "todo", now.addDays(-1), now.addDays(1), "Pending", 0,
            {{"Description", "call back"}});
    tick();
    EXPECT_EQ(panelText("ToDo"), "ToDo: Pending:- call back");
    EXPECT_EQ(panelTip("ToDo"), "Pending:- call back");
}

TEST_F(ReminderTickerTest, NoCatalogueStopsTheTimer) {
    for (const bool connected : {false, true}) {
        timer.start();
        state.DbConnected = connected;
        if (connected)
            state.CurrentDbPath.clear();
        tick();
        EXPECT_FALSE(timer.isActive()) << connected;
    }
}

TEST_F(ReminderTickerTest, ATickDuringAnOperationOrAnotherTickIsSkipped) {
    const int id = addItem("Reminder", "due", now.addDays(-1), now.addSecs(-60), "Active");
    auto& boxes = fakes.messageBox();
    boxes.whileNextShown([this] { tick(); });
    {
        OperationInProgress busy(state);
        platform::MsgBox("a question of the operation");
    }
    EXPECT_EQ(panelText("Reminder"), "Reminder");
    EXPECT_EQ(status(id), "Active") << "the update did not run";
    tick();
    EXPECT_EQ(status(id), "Expired");
}

TEST_F(ReminderTickerTest, SwitchingCataloguesEmptiesThePanelsAndTheLists) {
    for (const char* text : {"one", "two"})
        addItem("Reminder", text, now.addDays(-1), now.addDays(1), "Active");
    tick();
    ASSERT_EQ(panelText("Reminder"), "Reminder: one");

    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    state.CurrentDbPath = path;
    ASSERT_NE(GetDatabase(state, other), nullptr);
    EXPECT_EQ(panelText("Reminder"), "Reminder: ");
    EXPECT_EQ(panelTip("Reminder"), "");
    tick();
    EXPECT_EQ(panelText("Reminder"), "Reminder: ") << "nothing of the first catalogue is left";
}

}  // namespace
