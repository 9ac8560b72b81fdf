#include "reminders/status_pass_beside.h"
#include "catalogue/db_password.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_fixture.h"
#include "session/shared_connection.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using testing_support::ReminderTest;

// Every catalogue counts as large: the pass runs beside the event loop.
class StatusPassBesideTest : public ReminderTest {
  protected:
    StatusPassBesideTest() { state.CurrentDb.setLargeCatalogueRows(1); }

    // Reminders that have begun and have no status yet: the pass makes them "Active".
    std::vector<int> addBegun(int count) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(addItem("Reminder", QString("begun %1").arg(i), now.addDays(-1),
                                  now.addDays(1), ""));
        return ids;
    }
    // Another connection that has written `id` as the user stopped it, not yet committed: the
    // pass's own connection waits for its lock.
    std::unique_ptr<engine::Database> stopUncommitted(int id) {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("BEGIN IMMEDIATE");
        other->execute(
            "UPDATE Object SET FilePath = 'Stopped', Keywords = 'theirs' WHERE "
            "ObjectID = ?",
            {id});
        return other;
    }
};

// What the program does, from a timer, while the pass waits for the lock: nothing, or it closes
// the file (the main window closed). Either way the user's write committed meanwhile is kept,
// and the pass commits whole.
struct BesideCase {
    const char* what;
    bool closeMeanwhile;
};

TEST_F(StatusPassBesideTest, AWriteMeanwhileIsKeptAndACloseWaitsForTheWholePass) {
    for (const BesideCase& c :
         {BesideCase{"nothing else", false}, BesideCase{"the file closed meanwhile", true}}) {
        SCOPED_TRACE(c.what);
        db().execute("DELETE FROM Object WHERE ObjectID > 1");
        const std::vector<int> begun = addBegun(40);
        const int chosen = begun[17];
        std::unique_ptr<engine::Database> other = stopUncommitted(chosen);
        ASSERT_TRUE(StatusPassGoesBeside(state));
        if (c.closeMeanwhile) {
            QTimer::singleShot(20, [this] {
                state.CurrentDb.close();
                state.setCurrentDbPath("");
            });
        }
        // Only the event loop, let through while the pass runs, lets the lock go.
        QTimer::singleShot(60, [&other] { other->execute("COMMIT"); });

        UpdateReminderStatus(state, "Reminder");

        EXPECT_EQ(StatusPassConnectionOpen(), !c.closeMeanwhile);
        state.setCurrentDbPath(path);
        const auto reopened = engine::Database::open(path, DatabasePassword());
        for (int id : begun) {
            EXPECT_EQ(reopened->scalar("SELECT FilePath FROM Object WHERE ObjectID = ?", {id}),
                      id == chosen ? "Stopped" : "Active")
                << id;
        }
        EXPECT_EQ(reopened->scalar("SELECT Keywords FROM Object WHERE ObjectID = ?", {chosen}),
                  "theirs");
    }
}

}  // namespace

// Work run from the event loop while the pass runs beside it may fail with an exception: the
// pass's thread is still waited for, its writes committed whole, and the failure is handed on
// to the caller instead of ending the program with a thread left running.
TEST_F(StatusPassBesideTest, AFailureOfTheEventsRunMeanwhileWaitsForThePassAndIsHandedOn) {
    const std::vector<int> begun = addBegun(40);
    std::unique_ptr<engine::Database> other = stopUncommitted(begun[3]);
    ASSERT_TRUE(StatusPassGoesBeside(state));
    QTimer::singleShot(20, [] { throw std::runtime_error("failed meanwhile"); });
    // The lock goes from a thread of its own: the event loop is not stepped after the failure.
    std::thread letGo([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other->execute("COMMIT");
    });
    EXPECT_THROW(UpdateReminderStatus(state, "Reminder"), std::runtime_error);
    letGo.join();
    const auto reopened = engine::Database::open(path, DatabasePassword());
    EXPECT_EQ(reopened->scalar("SELECT count(*) FROM Object WHERE FilePath = 'Active'").toInt(),
              39);
}
