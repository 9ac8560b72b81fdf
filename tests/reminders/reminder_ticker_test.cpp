#include "reminders/reminder_ticker.h"
#include "catalogue/db_password.h"
#include "reminders/reminder_fixture.h"
#include "reminders/reminders_entry.h"
#include "support/failing_vfs.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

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

    const int toDo = addItem("ToDo", "todo", now.addDays(-1), now.addDays(1), "Pending", 0,
                             {{"Description", "call back"}});
    tick();
    EXPECT_EQ(panelText("ToDo"), "ToDo: Pending:- call back");
    EXPECT_EQ(panelTip("ToDo"), "Pending:- call back");

    // A copy shows its master's status, not the one it was copied with.
    addItem("ToDo", "copy", now.addDays(-1), now.addDays(1), "Completed", 0,
            {{"Description", "call back too"}, {"MasterID", toDo}});
    tick();
    tick();
    EXPECT_EQ(panelText("ToDo"), "ToDo: Pending:- call back too");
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

// Another program writes for a while. A tick that must change a status does not wait for its
// lock (the window would freeze for as long): it leaves the catalogue as it is and the work to
// a later tick.
TEST_F(ReminderTickerTest, ATickMeetingAnotherProgramsLockLeavesTheWorkToALaterTick) {
    addItem("Reminder", "due", now.addDays(-1), now.addDays(1), "Active");
    const int overdue = addItem("Reminder", "over", now.addDays(-2), now.addSecs(-60), "Active");
    std::promise<void> locked;
    std::promise<void> ticked;
    std::thread writer([&] {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("BEGIN IMMEDIATE");
        other->execute("UPDATE Object SET Keywords = 'theirs' WHERE ObjectID = 1");
        locked.set_value();
        // Well within the wait for a lock: a tick that waited would get it.
        ticked.get_future().wait_for(std::chrono::seconds(1));
        other->execute("COMMIT");
    });
    locked.get_future().wait();
    tick();
    const QString statusAfterTick = status(overdue);
    const QString shown = panelText("Reminder");
    ticked.set_value();
    writer.join();
    EXPECT_EQ(statusAfterTick, "Active") << "the tick waited for the lock";
    EXPECT_EQ(shown, "Reminder: due") << "what is due is read all the same";

    tick();  // the rotation is over: the next tick updates
    EXPECT_EQ(status(overdue), "Expired");
    EXPECT_EQ(field(1, "Keywords").toString(), "theirs");
}

// A backup let the shared connection go, and another program holds the file when the next tick
// must open it again. The tick does not wait for it and says nothing: it gives up, the timer
// keeps running, and a tick after the lock has gone shows what is due.
TEST_F(ReminderTickerTest, ATickThatMustReopenABusyCatalogueGivesUpQuietlyAndKeepsTicking) {
    addItem("Reminder", "due", now.addDays(-1), now.addDays(1), "Active");
    state.CurrentDb.close();
    timer.setInterval(kTickIntervalMs);
    std::promise<void> locked;
    std::promise<void> ticked;
    std::thread writer([&] {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("BEGIN EXCLUSIVE");
        other->execute("UPDATE Object SET Keywords = 'theirs' WHERE ObjectID = 1");
        locked.set_value();
        // Well within the wait for a lock: a tick that waited would open the file.
        ticked.get_future().wait_for(std::chrono::seconds(1));
        other->execute("COMMIT");
    });
    locked.get_future().wait();
    tick();
    const bool opened = state.CurrentDb != nullptr;
    const QString shown = panelText("Reminder");
    ticked.set_value();
    writer.join();
    EXPECT_FALSE(opened) << "the tick waited for the lock";
    EXPECT_TRUE(fakes.messageBox().texts().isEmpty())
        << fakes.messageBox().texts().join("|").toStdString();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(shown, "Reminder");
    EXPECT_EQ(state.CurrentDbPath, path);

    tick();
    EXPECT_EQ(panelText("Reminder"), "Reminder: due");
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
}

// A disk that stays full keeps the statuses from being written. The status bar says so once,
// not at each tick that tries again; once a pass gets through, the note goes, and a disk that
// fills again is said again.
TEST_F(ReminderTickerTest, AFullDiskIsSaidOnceInTheStatusBarUntilTheStatusesAreWritten) {
    const QString note =
        "The disk that holds the catalogue is full, so the statuses of reminders and to-dos are "
        "not brought up to date; they are once there is room on that disk.";
    const int overdue = addItem("Reminder", "over", now.addDays(-2), now.addSecs(-60), "Active");
    testing_support::FailingFileLayer layer;
    // The connection is opened again, through the failing layer.
    state.CurrentDb.close();
    ASSERT_NE(GetDatabase(state, path), nullptr);

    layer.arm(testing_support::FileFault::DiskFull, 1, true);
    tick();
    ASSERT_TRUE(layer.triggered());
    EXPECT_EQ(statusBar.currentMessage(), note);
    // A status tip of a menu takes the message's place meanwhile.
    statusBar.clearMessage();
    tick();
    tick();
    EXPECT_EQ(statusBar.currentMessage(), "") << "said again at a later tick";
    EXPECT_EQ(status(overdue), "Active");
    EXPECT_TRUE(fakes.messageBox().texts().isEmpty())
        << fakes.messageBox().texts().join("|").toStdString();

    layer.disarm();
    statusBar.showMessage(note);
    tick();
    EXPECT_EQ(status(overdue), "Expired");
    EXPECT_EQ(statusBar.currentMessage(), "");

    const int later = addItem("ToDo", "late", now.addDays(-2), now.addSecs(-60), "Pending");
    layer.arm(testing_support::FileFault::DiskFull, 1, true);
    tick();
    EXPECT_EQ(statusBar.currentMessage(), note);
    EXPECT_EQ(status(later), "Pending");
}

}  // namespace
