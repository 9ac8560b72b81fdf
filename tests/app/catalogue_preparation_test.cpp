/*
 * Tests the main window opening a large catalogue that another tool wrote without the program's
 * indexes, which the window prepares while it keeps answering. Each test starts from a fresh
 * foreign catalogue of kRows rows and a shown MainWindow whose file dialog is a fake. holdTheFile
 * opens a second connection with a write transaction, so the preparation's index build cannot
 * proceed until release(); in that window of time a test checks what is shown, enabled or held.
 * waitUntil turns the event loop until a condition holds, and every test ends by checking that no
 * message box was shown unless one was expected.
 */
#include "app/main_window.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"
#include "views/explorer_window.h"
#include "views/item_list.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testing_support::FakeFileDialog;
using testing_support::FakeServices;
using testing_support::TempFolder;

// The first opening of a large file that another tool wrote, without the program's indexes,
// in the main window.
class CataloguePreparationTest : public ::testing::Test {
  protected:
    // With the cabinet row left out of the listing, "Cab\" lists kRows - 1 items; adding the
    // folder "Sub" brings its rows to exactly kRows.
    static constexpr int kRows = 5000;

    CataloguePreparationTest() {
        platform::CurrentServices().setFileDialog(dialog);
        // 2500, below the 5000 rows of the large file and above the 10 rows of the small files
        // made in some tests, so only the large file is treated as large.
        state.CurrentDb.setLargeCatalogueRows(kRows / 2);
        large = testing_support::MakeForeignCatalogue(folder.path("large.vyx"), kRows);
        window = std::make_unique<MainWindow>(state);
        // The window reports no printers, whatever the test machine has.
        window->targets().printerCount = [] { return 0; };
        window->show();
    }
    // The window goes first, while the fake dialog it may still use is installed.
    ~CataloguePreparationTest() override {
        window.reset();
        platform::CurrentServices().setFileDialog(nullptr);
    }

    // A folder "Sub" of the cabinet, with an item "inside" of its own.
    void addFolderWithItem() {
        // A separate connection, closed at the end of this method, so the rows are in the file
        // before the window opens it; the IDs lie above kRows.
        auto db = engine::Database::open(large, DatabasePassword());
        db->insert("Object", {{"ObjectID", kRows + 1},
                              {"MasterID", kRows + 1},
                              {"ObjectType", "Folder"},
                              {"ObjectName", "Sub"},
                              {"ObjectContainer", "Cab\\"}});
        db->insert("Object", {{"ObjectID", kRows + 2},
                              {"MasterID", kRows + 2},
                              {"ObjectType", "Memo"},
                              {"ObjectName", "inside"},
                              {"ObjectContainer", "Cab\\Sub\\"},
                              {"Type", "Notes"}});
    }
    // Chooses the node keyed `key` in the loaded explorer's tree, as a click does.
    static void choose(ExplorerWindow& explorer, const QString& key) {
        QTreeWidgetItem* node = explorer.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        explorer.tree()->setCurrentItem(node);
        explorer.onNodeClicked();
    }

    // Another program holds the file for a write until release(): the preparation cannot
    // build anything meanwhile.
    void holdTheFile() {
        // BEGIN IMMEDIATE takes SQLite's write lock: the window's connection can still read the
        // file but cannot write an index until COMMIT.
        holder = engine::Database::open(large, DatabasePassword());
        holder->execute("BEGIN IMMEDIATE");
    }
    void release() {
        // Without a held transaction this does nothing, so a test may call it again after a case
        // has already released the file.
        if (!holder)
            return;
        holder->execute("COMMIT");
        holder.reset();
    }

    // Lets the events run until `done` (a guard against a hang, not a measure of time).
    static bool waitUntil(const std::function<bool()>& done, int longest = 60000) {
        // The loop waits for events at most 20 ms at a time, and the final call lets a condition
        // that became true on the last pass still count.
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < longest)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    }

    bool enabled(const char* name) const {
        QAction* item = window->menuItem(QString::fromLatin1(name));
        return item && item->isEnabled();
    }
    bool explorerListed() const {
        const ExplorerSnapshot explorer = window->targets().explorerSnapshot();
        return explorer.loaded && explorer.hasRows;
    }

    // SQLite's integrity_check answer followed by the number of Object rows; two equal strings
    // mean the file is neither damaged nor short of rows.
    static QString integrity(const QString& path) {
        auto db = engine::Database::open(path, DatabasePassword());
        return db->scalar("PRAGMA integrity_check").toString() + " " +
               db->scalar("SELECT count(*) FROM Object").toString();
    }

    // Members are destroyed in reverse order: the window before the AppState it was given, and the
    // holder before the temporary folder removes the file.
    FakeServices fakes;
    TempFolder folder;
    AppState state;
    std::shared_ptr<FakeFileDialog> dialog = std::make_shared<FakeFileDialog>();
    QString large;
    std::unique_ptr<engine::Database> holder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CataloguePreparationTest, TheWindowAnswersWhileTheFileIsPreparedAndShowsItOnceReady) {
    addFolderWithItem();
    // The hold comes first, so the preparation meets a file it cannot index from its very start.
    holdTheFile();
    window->Connect(large);

    ASSERT_TRUE(CatalogueBeingPrepared(state));
    // No index can be built while the file is held, which keeps the count at 0.
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        "Preparing the catalogue for fast access: 0 of "));
    // A menu item's status tip shows in its place, and the note comes back once it is gone.
    QStatusTipEvent tip(QStringLiteral("a menu item's tip"));
    // A tip arrives and then an empty one: the preparation note must replace the empty tip rather
    // than leave a blank status bar.
    QCoreApplication::sendEvent(window.get(), &tip);
    EXPECT_EQ(window->statusBar()->currentMessage(), "a menu item's tip");
    QStatusTipEvent tipGone{QString()};
    QCoreApplication::sendEvent(window.get(), &tipGone);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        "Preparing the catalogue for fast access: 0 of "));
    EXPECT_FALSE(window->targets().explorerSnapshot().loaded);
    EXPECT_TRUE(enabled("mnufile_connect")) << "another file can be opened";
    for (const char* name : {"mnufile_create", "mnufile_register", "mnufile_search", "mnuexplore",
                             "mnufavorites", "mnutool_backupDB", "mnulogin"})
        EXPECT_FALSE(enabled(name)) << name << " would read or write the catalogue";
    // The window's own timers run while the indexes wait for the file.
    bool answeredWhilePreparing = false;
    // The flag is set only if this timer fires while the preparation is still running, proving the
    // event loop was not blocked.
    QTimer::singleShot(10, [&] { answeredWhilePreparing = CatalogueBeingPrepared(state); });

    // The tree and the cabinet are shown from what was read beside the indexes, which the
    // other program still keeps from being built.
    ASSERT_TRUE(waitUntil([&] { return explorerListed() && answeredWhilePreparing; }));
    ASSERT_TRUE(CatalogueBeingPrepared(state));
    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->currentFolder(), "Cab\\");
    // kRows - 1 items plus the folder "Sub", listed first, make kRows rows.
    ASSERT_EQ(explorer->list()->rowCount(), kRows) << "the folder and the items but the cabinet";
    EXPECT_EQ(explorer->list()->text(0, 0), "Sub");
    EXPECT_EQ(explorer->list()->text(1, 0), "Item 10");
    EXPECT_FALSE(enabled("mnufile_register")) << "nothing is written until the end";
    // A folder's listing would read the whole table: it waits for the end, the list busy.
    choose(*explorer, "Cab\\Sub\\");
    EXPECT_EQ(explorer->currentFolder(), "Cab\\Sub\\");
    EXPECT_EQ(explorer->list()->rowCount(), 0);
    EXPECT_TRUE(explorer->listingHeld());
    EXPECT_EQ(explorer->list()->viewport()->cursor().shape(), Qt::BusyCursor);
    // Nothing is written meanwhile: the Delete key and opening an item wait as their commands.
    int deletes = 0;
    // Counts any delete that reaches the hook; none may happen before the preparation ends.
    state.hooks.deleteSelection = [&deletes](bool) { ++deletes; };
    QStringList opened;
    QTimer watch;
    // Any modal window that opening an item brings up is recorded and closed so the test cannot
    // hang on it.
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->windowTitle();
            modal->close();
        }
    });
    watch.start(10);
    choose(*explorer, "Cab\\");
    ASSERT_EQ(explorer->list()->rowCount(), kRows);
    // Row 1 is "Item 10", an item rather than the folder in row 0.
    explorer->list()->setCurrentRow(1);
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(explorer->list(), &press);
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(explorer->tree(), &press);
    // Turns the events for 300 ms so that any delete or open that was queued has time to run.
    waitUntil([] { return false; }, 300);
    watch.stop();
    EXPECT_EQ(deletes, 0);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    // Going back to Sub leaves a held listing, which the end of the preparation must complete.
    choose(*explorer, "Cab\\Sub\\");
    ASSERT_TRUE(explorer->listingHeld());

    release();
    ASSERT_TRUE(waitUntil([&] { return !CatalogueBeingPrepared(state); }));
    // After the release the held listing runs, showing Sub's single item.
    ASSERT_EQ(explorer->list()->rowCount(), 1);
    EXPECT_EQ(explorer->list()->text(0, 0), "inside");
    EXPECT_FALSE(explorer->listingHeld());
    EXPECT_EQ(explorer->list()->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(explorer->currentFolder(), "Cab\\Sub\\");
    EXPECT_TRUE(state.DbConnected);
    EXPECT_TRUE(enabled("mnufile_create"));
    EXPECT_TRUE(enabled("mnufile_register"));
    EXPECT_TRUE(enabled("mnufile_search"));
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
}

// A tree of more folders than are made between two runs of the events: every node is there
// once, under its own parent, and the first cabinet is listed as before.
TEST_F(CataloguePreparationTest, ATreeOfManyFoldersIsShownWholeOnceTheFileIsRead) {
    // Every i with i % 10 == 9 lies in folder F(i-1): 450 nested folders and 4050 directly under
    // "Other".
    constexpr int kFolders = 4500;
    {
        auto db = engine::Database::open(large, DatabasePassword());
        // One transaction commits all 4501 inserts together.
        engine::Transaction transaction(*db);
        db->insert("Object", {{"ObjectID", kRows + 1},
                              {"MasterID", kRows + 1},
                              {"ObjectType", "Cabinet"},
                              {"ObjectName", "Other"}});
        for (int i = 0; i < kFolders; ++i) {
            // Every tenth folder lies in the folder before it.
            const QString container =
                i % 10 == 9 ? QStringLiteral("Other\\F%1\\").arg(i - 1) : QStringLiteral("Other\\");
            db->insert("Object", {{"ObjectID", kRows + 2 + i},
                                  {"MasterID", kRows + 2 + i},
                                  {"ObjectType", "Folder"},
                                  {"ObjectName", QStringLiteral("F%1").arg(i)},
                                  {"ObjectContainer", container}});
        }
        transaction.commit();
    }
    window->Connect(large);
    ASSERT_TRUE(waitUntil([&] { return explorerListed(); }));
    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    // "Cab" and "Other", the cabinets of the file.
    ASSERT_EQ(explorer->tree()->topLevelItemCount(), 2);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(explorer->tree()); *it; ++it)
        ++nodes;
    EXPECT_EQ(nodes, 2 + kFolders);
    QTreeWidgetItem* other = explorer->node("Other\\");
    ASSERT_NE(other, nullptr);
    // 4500 - 450 = 4050 children directly below "Other".
    EXPECT_EQ(other->childCount(), kFolders - kFolders / 10);
    QTreeWidgetItem* inner = explorer->node("Other\\F8\\F9\\");
    ASSERT_NE(inner, nullptr);
    // F9's container is "Other\F8\", so it must be placed under F8 and not at the cabinet.
    EXPECT_EQ(inner->parent(), explorer->node("Other\\F8\\"));
    EXPECT_EQ(explorer->currentFolder(), "Cab\\");
    // No folder was added to Cab here, so only its kRows - 1 items are listed.
    EXPECT_EQ(explorer->list()->rowCount(), kRows - 1);
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
}

// A Reminders window left open from the file before lists the large file's reminders once
// their indexes are in: until then its query would read the whole table in the window's
// thread.
TEST_F(CataloguePreparationTest, AnOpenRemindersWindowWaitsForTheirIndexes) {
    {
        auto db = engine::Database::open(large, DatabasePassword());
        db->insert("Object", {{"ObjectID", kRows + 1},
                              {"MasterID", kRows + 1},
                              {"ObjectType", "Memo"},
                              {"ObjectName", "due now"},
                              {"ObjectContainer", "Cab\\"},
                              {"Type", "Reminder"},
                              {"ObjDate1", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                              {"ObjDate2", QDateTime(QDate(2100, 1, 1), QTime(0, 0))}});
    }
    const QString small = testing_support::MakeForeignCatalogue(folder.path("small.vyx"), 10);
    // The small file is opened first so the Reminders window is already open when the large file
    // replaces it.
    window->Connect(small);
    ASSERT_TRUE(state.DbConnected);
    OpenOrShowReminderWindow(state, ReminderKind::Reminders, nullptr, window.get());
    ReminderWindow* reminders = OpenReminderWindow(state, ReminderKind::Reminders);
    ASSERT_NE(reminders, nullptr);
    const auto listed = [&] { return reminders->reminderList()->topLevelItemCount(); };

    holdTheFile();
    window->Connect(large);
    ASSERT_TRUE(ReminderIndexesBeingBuilt(state));
    QElapsedTimer meanwhile;
    meanwhile.start();
    // 600 ms of events give a window that did not wait for the indexes time to list the reminder.
    while (meanwhile.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(ReminderIndexesBeingBuilt(state));
    EXPECT_EQ(listed(), 0) << "listed while its indexes were still to be built";

    release();
    ASSERT_TRUE(waitUntil([&] { return !ReminderIndexesBeingBuilt(state) && listed() > 0; }));
    EXPECT_EQ(reminders->reminderList()->topLevelItem(0)->text(1), "due now");
    reminders->close();
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
}

// What the user may do while the file is prepared: each leaves the file whole, and the next
// opening finishes its indexes.
TEST_F(CataloguePreparationTest, LeavingOrTickingWhileTheFileIsPreparedIsSafe) {
    const QString other = testing_support::MakeForeignCatalogue(folder.path("other.vyx"), 10);
    const QString before = integrity(large);
    struct Case {
        const char* name;
        std::function<void()> action;
        std::function<bool()> afterwards;
        bool stays;  // the large file stays open
    };
    const Case cases[] = {
        {"the window closed", [&] { window->close(); },
         [&] { return !window->isVisible() && !state.CurrentDb; }, false},
        {"File > Exit", [&] { window->menuItem("mnufile_exit")->trigger(); },
         [&] { return !window->isVisible() && !state.CurrentDb; }, false},
        {"File > Open of another file",
         [&] {
             dialog->answers.push_back(other);
             window->menuItem("mnufile_connect")->trigger();
         },
         [&] { return state.CurrentDbPath == other && explorerListed(); }, false},
        {"the reminder ticker's tick",
         [&] {
             auto* wakeup = window->findChild<QTimer*>("WakeupTimer");
             window->targets().wakeupTick(*wakeup, *window->statusBar());
             EXPECT_TRUE(CatalogueBeingPrepared(state));
         },
         [&] { return state.CurrentDbPath == large && explorerListed(); }, true},
    };
    // Each case starts from this untouched copy, since a case may leave indexes built in the large
    // file.
    const QString pristine = folder.path("pristine.vyx");
    ASSERT_TRUE(QFile::copy(large, pristine));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(large);
        ASSERT_TRUE(QFile::copy(pristine, large));
        // A new window and a closed catalogue per case, so no state from the previous case carries
        // over.
        window.reset();
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        window = std::make_unique<MainWindow>(state);
        window->show();
        holdTheFile();
        window->Connect(large);
        ASSERT_TRUE(CatalogueBeingPrepared(state));

        // The action runs while the file is still held, in the middle of the preparation.
        c.action();
        release();
        EXPECT_TRUE(waitUntil(c.afterwards));
        EXPECT_TRUE(waitUntil([&] { return !CatalogueBeingPrepared(state); }));
        EXPECT_TRUE(fakes.messageBox().shown().empty())
            << fakes.messageBox().texts().join("\n").toStdString();
        // The file stays open in the ticker case, so there is no later opening to check.
        if (c.stays)
            continue;
        // Closing or leaving mid-preparation must not have changed the file's integrity result or
        // its row count.
        EXPECT_EQ(integrity(large), before);
        AppState next;
        next.CurrentDb.setLargeCatalogueRows(kRows / 2);
        // A non-empty start, so an empty note can only come from the build reporting its end.
        QString note = "none yet";
        next.hooks.showProgress = [&note](const QString& text) { note = text; };
        engine::Database* db = GetDatabase(next, large);
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(waitUntil([&] { return note.isEmpty(); })) << "the build tells of its end";
        // The new opening built every index the earlier one left unfinished.
        EXPECT_EQ(MissingSpeedIndexes(*db), 0);
    }
}

// The database-file dialog, cancelled after the preparation told of its reads or its end: the
// catalogue is shown, and the folder that waited is listed, as without the dialog.
TEST_F(CataloguePreparationTest, ADialogCancelledMeanwhileLeavesTheCatalogueShownAndListed) {
    // Runs `meanwhile` while the dialog would be on screen, then answers as the base fake does;
    // this test gives it no answers, so the dialog is cancelled.
    struct DialogWhile : FakeFileDialog {
        std::function<void()> meanwhile;
        QString run(const platform::FileDialogRequest& request) override {
            if (meanwhile)
                meanwhile();
            return FakeFileDialog::run(request);
        }
    };
    auto cancelled = std::make_shared<DialogWhile>();
    platform::CurrentServices().setFileDialog(cancelled);
    addFolderWithItem();
    holdTheFile();
    window->Connect(large);
    ASSERT_FALSE(CatalogueReadyToShow(state));
    // During the first dialog the preparation finishes its reads but not its indexes, since the
    // file is still held.
    cancelled->meanwhile = [&] { waitUntil([&] { return CatalogueReadyToShow(state); }); };
    window->menuItem("mnufile_connect")->trigger();
    ASSERT_EQ(cancelled->shown.size(), 1u);
    ASSERT_TRUE(CatalogueBeingPrepared(state));
    // Checked right after the dialog closes: the catalogue is shown once nothing modal is in the
    // way.
    ASSERT_TRUE(explorerListed()) << "shown once the dialog is gone";

    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->list()->rowCount(), kRows);
    choose(*explorer, "Cab\\Sub\\");
    ASSERT_TRUE(explorer->listingHeld());
    // During the second dialog the file is released and the preparation runs to its end, so the
    // held listing must be completed after the dialog closes.
    cancelled->meanwhile = [&] {
        release();
        waitUntil([&] { return !CatalogueBeingPrepared(state); });
    };
    window->menuItem("mnufile_connect")->trigger();
    ASSERT_EQ(cancelled->shown.size(), 2u);
    EXPECT_FALSE(CatalogueBeingPrepared(state));
    EXPECT_EQ(state.CurrentDbPath, large);
    EXPECT_FALSE(explorer->listingHeld());
    ASSERT_EQ(explorer->list()->rowCount(), 1) << "the folder that waited";
    EXPECT_EQ(explorer->list()->text(0, 0), "inside");
    EXPECT_TRUE(enabled("mnufile_register"));
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
    // Restores the fixture's dialog before the destructor runs.
    platform::CurrentServices().setFileDialog(dialog);
}

// A file that goes away while it is being prepared is said to be gone at the next use, and
// nothing of its preparation stays on screen.
TEST_F(CataloguePreparationTest, AFileGoneWhileItIsPreparedLeavesNoNote) {
    holdTheFile();
    window->Connect(large);
    ASSERT_TRUE(waitUntil([&] { return explorerListed(); }));
    ASSERT_TRUE(CatalogueBeingPrepared(state));
    // The window's connection is still open, but the path it was opened from no longer exists.
    ASSERT_TRUE(QFile::rename(large, large + ".moved"));

    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    // The next use of the file is what notices that it is gone.
    explorer->listCurrentFolder();
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({large + " is no longer accessible."}));
    EXPECT_FALSE(CatalogueBeingPrepared(state));
    EXPECT_EQ(state.CurrentDbPath, "");
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "")
        << "the note of a build that ended";
    // The holder still has the renamed file open and is committed here.
    release();
}

// A damaged page that the preparation's index build meets leads to the repair question, and the
// repaired file is shown.
TEST_F(CataloguePreparationTest, DamageMetByThePreparationLeadsToTheRepairQuestion) {
    // Overwrites 4 pages starting halfway through the file, where the index build reading the rows
    // is bound to meet them.
    testing_support::OverwritePages(
        large, QFileInfo(large).size() / testing_support::kCataloguePageSize / 2, 4);
    window->Connect(large);  // the fake answers OK to the question
    EXPECT_TRUE(CatalogueBeingPrepared(state));

    // Waits for both boxes, the question and the repair report, and for the repaired file to be
    // listed.
    ASSERT_TRUE(waitUntil([&] {
        return fakes.messageBox().shown().size() >= 2 && explorerListed();
    })) << fakes.messageBox().texts().join("\n").toStdString();
    const QStringList texts = fakes.messageBox().texts();
    EXPECT_EQ(texts[0], RepairQuestionText(large));
    EXPECT_TRUE(texts[1].startsWith("The database was repaired.\r\nRows kept: Object "))
        << texts[1].toStdString();
    EXPECT_EQ(state.CurrentDbPath, large);
    ASSERT_NE(state.CurrentDb, nullptr);
    // Rows on the overwritten pages are lost in the repair, so fewer than kRows remain.
    EXPECT_LT(state.CurrentDb->scalar("SELECT count(*) FROM Object").toInt(), kRows);
}

}  // namespace
