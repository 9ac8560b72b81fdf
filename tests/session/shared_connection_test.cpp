#include "session/shared_connection.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"
#include "catalogue/engine_statement.h"
#include "catalogue/login_digest.h"
#include "session/app_state.h"
#include "session/new_catalogue.h"
#include "session/open_with_login.h"
#include "support/failing_vfs.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

class SharedConnectionTest : public ::testing::Test {
  protected:
    SharedConnectionTest() {
        p = testing_support::MakeCatalogue(folder.path("p.vyx"));
        q = testing_support::MakeCatalogue(folder.path("q.vyx"));
        state.hooks.closeExplorer = [this] { ++explorerClosed; };
        state.hooks.refreshCommandState = [this] { ++commandStatesRefreshed; };
    }

    QByteArray bytesOf(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeServices fakes;
    TempFolder folder;
    AppState state;
    QString p;
    QString q;
    int explorerClosed = 0;
    int commandStatesRefreshed = 0;
};

// The rows of the connection's state table: what is open before, what is asked for, and what
// is open and current afterwards.
struct StateCase {
    const char* name;
    bool openOnP;            // a connection is open on P before the call
    const char* pathBefore;  // CurrentDbPath before the call: "P", "X" or ""
    const char* asked;       // "", "P", "Q" or "missing"
    const char* openAfter;   // the file open afterwards: "", "P" or "Q"
    const char* pathAfter;   // CurrentDbPath afterwards
    int boxes;               // message boxes shown
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

const StateCase kStateCases[] = {
    {"EmptyPathDropsTheConnection", true, "P", "", "", "", 0},
    {"SamePathKeepsTheConnection", true, "P", "P", "P", "P", 0},
    {"OtherFileSwitches", true, "P", "Q", "Q", "Q", 0},
    {"OtherFileFailingLeavesNothingCurrent", true, "P", "missing", "", "", 1},
    {"NoConnectionOpens", false, "X", "Q", "Q", "Q", 0},
    {"NoConnectionFailingKeepsThePath", false, "X", "missing", "", "X", 1},
    {"NoConnectionEmptyPath", false, "X", "", "", "", 0},
};

class SharedConnectionStateTest : public SharedConnectionTest,
                                  public ::testing::WithParamInterface<StateCase> {
  protected:
    QString resolve(const char* name) const {
        const QString n = QString::fromLatin1(name);
        if (n == "P")
            return p;
        if (n == "Q")
            return q;
        if (n == "X")
            return folder.path("x.vyx");
        if (n == "missing")
            return folder.path("missing.vyx");
        return QString();
    }
};

TEST_P(SharedConnectionStateTest, FollowsTheStateTable) {
    const StateCase& c = GetParam();
    if (c.openOnP) {
        ASSERT_NE(GetDatabase(state, p), nullptr);
    }
    state.CurrentDbPath = resolve(c.pathBefore);
    engine::Database* before = state.CurrentDb.get();

    engine::Database* db = GetDatabase(state, resolve(c.asked));

    const QString openAfter = resolve(c.openAfter);
    if (openAfter.isEmpty()) {
        EXPECT_EQ(db, nullptr);
        EXPECT_EQ(state.CurrentDb, nullptr);
    } else {
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db, state.CurrentDb.get());
        EXPECT_EQ(db->path(), openAfter);
        if (QString::fromLatin1(c.asked) == "P") {
            EXPECT_EQ(db, before) << "the open connection is reused, not reopened";
        }
    }
    EXPECT_EQ(state.CurrentDbPath, resolve(c.pathAfter));
    EXPECT_EQ(int(fakes.messageBox().shown().size()), c.boxes);
    if (c.boxes == 1) {
        // A missing file that is not the open catalogue gets the common error box.
        const auto& box = fakes.messageBox().shown().front();
        EXPECT_TRUE(box.text.startsWith("Error # 3024 at line  0 . ")) << box.text.toStdString();
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.path("missing.vyx"))) << "opening never creates";
    EXPECT_EQ(explorerClosed, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedConnectionStateTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedConnectionTest, VanishedCurrentFileIsReportedOnceAndClosesTheExplorer) {
    ASSERT_NE(GetDatabase(state, p), nullptr);
    state.OpenWindows = open_window::Explorer;
    ASSERT_TRUE(QFile::rename(p, folder.path("elsewhere.vyx")));

    EXPECT_EQ(GetDatabase(state, p), nullptr);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const auto& box = fakes.messageBox().shown().front();
    EXPECT_EQ(box.text, p + " is no longer accessible.");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(explorerClosed, 1);
    EXPECT_EQ(commandStatesRefreshed, 1);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");

    // With no connection left, the next ask is an ordinary failed open, not a second notice.
    fakes.messageBox().clear();
    state.CurrentDbPath = p;
    EXPECT_EQ(GetDatabase(state, p), nullptr);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(fakes.messageBox().shown().front().text.startsWith("Error # 3024"));
    EXPECT_EQ(explorerClosed, 1);
}

// Another program moves or copies another catalogue over the open one: the connection still
// holds the old file. A write on it is refused in words that say what happened, and the next
// command lets the connection go, as for a vanished file, so that the window never shows what
// the file under that name no longer holds; the file is then opened afresh, login and all.
TEST_F(SharedConnectionTest, ACatalogueReplacedWhileOpenIsSaidSoAndClosed) {
    for (const bool byRename : {true, false}) {
        SCOPED_TRACE(byRename ? "moved over it" : "copied over it");
        fakes.messageBox().clear();
        explorerClosed = 0;
        commandStatesRefreshed = 0;
        const QString open = folder.path(QStringLiteral("open%1.vyx").arg(byRename));
        const QString other = folder.path(QStringLiteral("other%1.vyx").arg(byRename));
        ASSERT_TRUE(QFile::copy(p, open));
        ASSERT_TRUE(QFile::copy(q, other));
        engine::Database* db = GetDatabase(state, open);
        ASSERT_NE(db, nullptr);
        state.OpenWindows = open_window::Explorer;
        if (byRename) {
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(),
                                  QFile::encodeName(open).constData()),
                      0);
            try {
                db->execute("UPDATE Custom SET ParamValue = ParamValue");
                ADD_FAILURE() << "the old file was written";
            } catch (const engine::DbError& error) {
                EXPECT_EQ(error.description(), "The catalogue " + open +
                                                   " was replaced or changed by another "
                                                   "program while it was open.");
            }
        } else {
            // Written anew under the same name: another file with the same contents.
            ASSERT_TRUE(QFile::remove(open));
            ASSERT_TRUE(QFile::copy(other, open));
        }

        EXPECT_EQ(GetDatabase(state, open), nullptr);

        EXPECT_EQ(fakes.messageBox().texts(), QStringList({ReplacedFileText(open)}));
        EXPECT_EQ(ReplacedFileText(open),
                  open +
                      " was replaced or changed by another program while it was open. It "
                      "has been closed: open it again to see what it holds now.");
        EXPECT_EQ(explorerClosed, 1);
        EXPECT_EQ(commandStatesRefreshed, 1);
        EXPECT_EQ(state.CurrentDb, nullptr);
        EXPECT_EQ(state.CurrentDbPath, "");
        // Opened again, it is the file under the name now, and holds on to it.
        fakes.messageBox().clear();
        ASSERT_NE(GetDatabase(state, open), nullptr);
        EXPECT_NE(GetDatabase(state, open), nullptr);
        EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
        state.OpenWindows = 0;
    }
}

// Another program's writes to the open catalogue, a rewrite of the whole file by its vacuum
// among them, change its size, its time and its pages in place: they are no replacement, and
// the connection goes on reading what they wrote.
TEST_F(SharedConnectionTest, WritesOfAnotherProgramToTheOpenCatalogueAreNoReplacement) {
    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    const qint64 sizeBefore = QFileInfo(p).size();
    {
        auto other = engine::Database::open(p, DatabasePassword());
        engine::Transaction write(*other);
        for (int i = 0; i < 200; ++i)
            other->insert("Custom", {{"ParamName", QStringLiteral("other%1").arg(i)},
                                     {"ParamValue", QString(200, QChar(u'x'))}});
        write.commit();
        other->execute("DELETE FROM Custom WHERE ParamName LIKE 'other1%'");
        other->execute("VACUUM");
    }
    ASSERT_NE(QFileInfo(p).size(), sizeBefore);

    EXPECT_EQ(GetDatabase(state, p), db);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Custom WHERE ParamName LIKE 'other%'").toInt(), 89);
    EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
    EXPECT_FALSE(db->fileReplaced());
}

TEST_F(SharedConnectionTest, OpeningSwitchingVanishingAndDroppingAreNoticed) {
    QStringList seen;
    state.catalogueChanged.listen([&] { seen << state.CurrentDbPath; });
    GetDatabase(state, p);
    GetDatabase(state, p);
    GetDatabase(state, q);
    QFile::remove(q);
    GetDatabase(state, q);
    GetDatabase(state, "");
    EXPECT_EQ(seen, QStringList({p, "", q, ""}));
}

// What runs after the loss asks for the database again, as the program does: a timer tick while
// the box is up, the explorer's close recomputing the command states, and the recompute after
// it. The loss is told once.
TEST_F(SharedConnectionTest, VanishedFileIsToldOnceThoughWhatFollowsAsksAgain) {
    ASSERT_NE(GetDatabase(state, p), nullptr);
    state.OpenWindows = open_window::Explorer;
    int asked = 0;
    const auto askAgain = [&] {
        ++asked;
        if (!state.CurrentDbPath.isEmpty()) {
            EXPECT_EQ(GetDatabase(state, state.CurrentDbPath), nullptr);
        }
    };
    state.hooks.refreshCommandState = [&] {
        ++commandStatesRefreshed;
        askAgain();
    };
    state.hooks.closeExplorer = [&] {
        ++explorerClosed;
        state.OpenWindows &= ~open_window::Explorer;
        state.refreshCommandState();
    };
    fakes.messageBox().whileNextShown(askAgain);
    ASSERT_TRUE(QFile::remove(p));

    EXPECT_EQ(GetDatabase(state, p), nullptr);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({p + " is no longer accessible."}));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(explorerClosed, 1);
    EXPECT_EQ(commandStatesRefreshed, 2);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
}

TEST_F(SharedConnectionTest, VanishedFileWithNoWindowOpenLeavesTheExplorerAlone) {
    ASSERT_NE(GetDatabase(state, p), nullptr);
    QFile::remove(p);
    EXPECT_EQ(GetDatabase(state, p), nullptr);
    EXPECT_EQ(explorerClosed, 0);
    EXPECT_EQ(commandStatesRefreshed, 1);
}

TEST_F(SharedConnectionTest, OpeningMakesTheMissingSpeedIndexesAndAFileWithoutThemWorks) {
    const auto speedIndexes = [](engine::Database& db) {
        QStringList names;
        const engine::RowSet rows = db.openRecordset(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'speed.%' ORDER "
            "BY name");
        for (const auto& row : rows.rows())
            names << row[0].toString();
        return names;
    };
    QStringList made;
    {
        // As another tool leaves it: the declared schema only, none of the engine's indexes.
        auto db = engine::Database::open(p, DatabasePassword());
        made = speedIndexes(*db);
        for (const QString& name : made)
            db->execute("DROP INDEX \"" + name + "\"");
        db->insert(
            "Object",
            {{"ObjectID", 1}, {"MasterID", 1}, {"ObjectType", "Cabinet"}, {"ObjectName", "Home"}});
        EXPECT_TRUE(speedIndexes(*db).isEmpty());
        EXPECT_EQ(
            db->scalar("SELECT ObjectName FROM Object WHERE ObjectType = 'Cabinet'").toString(),
            "Home");
    }
    ASSERT_GE(made.size(), 9) << "a new catalogue has them from the start";
    QStringList notes;
    state.hooks.showProgress = [&notes](const QString& text) { notes << text; };
    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(speedIndexes(*db), made);
    EXPECT_TRUE(notes.isEmpty()) << "a small file is indexed too quickly for a note";
    for (const auto& table : db->tableDefs()) {
        for (const auto& index : table.indexes)
            EXPECT_FALSE(index.name.contains("speed", Qt::CaseInsensitive));
    }
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// Another program holds a write transaction: a write of the program waits for it up to the
// limit, as before, but the windows go on painting and the timers running meanwhile, under
// the hourglass. Nothing run from a timer meanwhile reaches the connection, so no write runs
// inside the waiting one, and no window is deleted from under it.
TEST_F(SharedConnectionTest, AWriteThatWaitsForAnotherProgramLetsTheTimersRunAndNothingElseWrite) {
    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    auto other = engine::Database::open(p, DatabasePassword());
    auto holding = std::make_unique<engine::Transaction>(*other);

    int ticks = 0;
    int handedOut = 0;
    int refused = 0;
    bool markedInProgress = false;
    bool hourglass = false;
    auto* window = new QObject;
    QPointer<QObject> watched(window);
    bool deletedDuringTheWait = false;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1)
            window->deleteLater();
        deletedDuringTheWait = deletedDuringTheWait || !watched;
        markedInProgress = markedInProgress || state.operationInProgress();
        hourglass = hourglass || (QGuiApplication::overrideCursor() &&
                                  QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        // As the reminder ticker's write would: no connection is handed out, and a statement
        // on the waiting one is refused.
        if (GetDatabase(state, p))
            ++handedOut;
        if (testing_support::ErrorNumberOf([&] {
                testing_support::AddObjectRow(*db, 100 + ticks, "Cabinet", "Nested", {});
            }) == engine::errc::Locked)
            ++refused;
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    const int number = testing_support::ErrorNumberOf([&] {
        engine::Transaction transaction(*db);
        testing_support::AddObjectRow(*db, 1, "Cabinet", "Waited", {});
        transaction.commit();
    });
    const qint64 waited = clock.elapsed();
    timer.stop();

    EXPECT_EQ(number, engine::errc::Locked) << "refused after the limit, as before";
    EXPECT_GE(waited, engine::kLockWaitMs - 50);
    EXPECT_GE(ticks, 20) << "the timers ran while the write waited";
    EXPECT_EQ(handedOut, 0);
    EXPECT_EQ(refused, ticks);
    EXPECT_TRUE(markedInProgress) << "the ticker skips its turn during the wait";
    EXPECT_TRUE(hourglass);
    EXPECT_FALSE(deletedDuringTheWait);
    EXPECT_FALSE(state.operationInProgress());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "deleted once the wait had ended";

    holding.reset();
    other.reset();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 0);
    engine::Transaction transaction(*db);
    testing_support::AddObjectRow(*db, 1, "Cabinet", "Afterwards", {});
    transaction.commit();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 1);
}

// An opening whose disk fills up while it builds the speed indexes: the file works without
// those it could not build, the status bar says so once, and the next opening builds them.
TEST_F(SharedConnectionTest, IndexesThatAFullDiskLeftUnbuiltAreSaidAndBuiltAtTheNextOpening) {
    {
        auto db = engine::Database::open(p, DatabasePassword());
        const engine::RowSet indexes = db->openRecordset(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'speed.%'");
        for (const auto& row : indexes.rows())
            db->execute("DROP INDEX \"" + row[0].toString() + "\"");
    }
    const int all = [&] {
        auto db = engine::Database::open(p, DatabasePassword());
        return MissingSpeedIndexes(*db);
    }();
    ASSERT_GT(all, 2);
    testing_support::FailingFileLayer layer;
    // The nth write finds the disk full: the first n for which some indexes are built and
    // others are not. (Only that write fails: undoing it overwrites pages the file has, which
    // a full disk allows.)
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        const QString path = folder.path(QString("full%1.vyx").arg(n));
        ASSERT_TRUE(QFile::copy(p, path));
        AppState opening;
        QStringList notes;
        opening.hooks.showProgress = [&notes](const QString& text) { notes << text; };
        layer.arm(testing_support::FileFault::DiskFull, n, false);
        engine::Database* opened = GetDatabase(opening, path);
        layer.disarm();
        ASSERT_NE(opened, nullptr) << fakes.messageBox().texts().join("\n").toStdString();
        const int missing = MissingSpeedIndexes(*opening.CurrentDb);
        ASSERT_GT(missing, 0) << "the disk never filled while the indexes were built";
        if (missing == all)
            continue;
        EXPECT_EQ(notes, QStringList({"Not every index for fast access could be built (The "
                                      "disk that holds the catalogue is full): the catalogue "
                                      "works, more slowly, and they are built at its next "
                                      "opening."}));
        EXPECT_TRUE(fakes.messageBox().shown().empty());
        EXPECT_EQ(opening.CurrentDb->scalar("PRAGMA integrity_check").toString(), "ok");
        opening.CurrentDb.close();

        AppState next;
        QStringList nextNotes;
        next.hooks.showProgress = [&nextNotes](const QString& text) { nextNotes << text; };
        ASSERT_NE(GetDatabase(next, path), nullptr);
        EXPECT_EQ(MissingSpeedIndexes(*next.CurrentDb), 0);
        EXPECT_TRUE(nextNotes.isEmpty());
        return;
    }
    FAIL() << "no opening built only some of the indexes";
}

// A large file as another tool leaves it: the opening builds the indexes that the explorer's
// first showing needs and returns; the others are built while the program goes on reading and
// writing, and nothing it writes meanwhile fails or is lost.
class LargeFileTest : public SharedConnectionTest {
  protected:
    static constexpr int kRows = 20000;
    LargeFileTest() {
        auto db = engine::Database::open(p, DatabasePassword());
        for (const QString& name : speedIndexes(*db))
            db->execute("DROP INDEX \"" + name + "\"");
        engine::Transaction transaction(*db);
        for (int id = 1; id <= kRows; ++id)
            db->insert("Object", {{"ObjectID", id},
                                  {"MasterID", id},
                                  {"ObjectType", id <= 10 ? "Folder" : "Memo"},
                                  {"ObjectName", QString("item %1").arg(id)},
                                  {"ObjectContainer", QString("Cab\\F%1\\").arg(id % 10)},
                                  {"Type", "Notes"},
                                  {"FilePath", QString("shelf %1").arg(id % 3)}});
        transaction.commit();
        state.CurrentDb.setLargeCatalogueRows(kRows / 2);
        state.hooks.showProgress = [this](const QString& text) { notes << text; };
    }

    static QStringList speedIndexes(engine::Database& db) {
        const engine::RowSet rows = db.openRecordset(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'speed.%' ORDER "
            "BY name");
        QStringList names;
        for (const auto& row : rows.rows())
            names << row[0].toString();
        return names;
    }
    // Lets the events run until `done` (a guard against a hang, not a measure of time).
    static void waitUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    // Lets the events run until the build has told of its end.
    void waitForTheBuild() {
        waitUntil([this] { return !notes.isEmpty() && notes.last().isEmpty(); });
    }
    // A copy whose master identifier another tool wrote past 32 bits.
    static void addIdentifierPast32Bits(engine::Database& db) {
        db.execute("PRAGMA ignore_check_constraints = ON");
        db.execute(
            "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
            "VALUES (7777777, 99999999999, 'Memo', 'copy', 'Cab\\')");
    }
    static QString integrity(const QString& path) {
        auto db = engine::Database::open(path, DatabasePassword());
        return db->scalar("PRAGMA integrity_check").toString();
    }

    QStringList notes;
};

TEST_F(LargeFileTest, IsPreparedBesideTheEventLoopAndBuildsTheRestWhileItIsUsed) {
    // Another program holds the file for a write: the preparation cannot build anything until
    // it lets go, which it does from a timer of this thread.
    constexpr int kTreeRows = 11;
    {
        auto db = engine::Database::open(p, DatabasePassword());
        engine::Transaction transaction(*db);
        for (int i = 0; i < kTreeRows; ++i)
            db->insert("Object",
                       {{"ObjectID", kRows + 1000 + i},
                        {"MasterID", kRows + 1000 + i},
                        {"ObjectType", i == 0 ? "Cabinet" : "Folder"},
                        {"ObjectName", i == 0 ? QString("Cab") : QString("F%1").arg(i - 1)},
                        {"ObjectContainer", i == 0 ? QString() : QString("Cab\\")}});
        transaction.commit();
    }
    auto holder = engine::Database::open(p, DatabasePassword());
    holder->execute("BEGIN IMMEDIATE");
    int prepared = 0;
    state.hooks.cataloguePrepared = [&] { ++prepared; };

    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(CatalogueBeingPrepared(state));
    EXPECT_FALSE(CatalogueReadyToShow(state));
    EXPECT_FALSE(CatalogueBeingPrepared(AppState())) << "another program state's file";
    EXPECT_FALSE(TakePreparedTree(state, *db).has_value()) << "given before it was read";
    bool timerRanWhilePreparing = false;
    QTimer::singleShot(10, [&] {
        timerRanWhilePreparing = CatalogueBeingPrepared(state);
        holder->execute("COMMIT");
        holder.reset();
    });
    // Once the reads beside the indexes are done, the catalogue can be shown from them while
    // it is still being prepared.
    int shown = 0;
    bool preparingWhenShown = false;
    std::optional<std::vector<TreeNodeRow>> tree;
    std::map<QString, std::optional<std::vector<qint64>>> cabinetRows;
    state.hooks.catalogueReadyToShow = [&] {
        ++shown;
        preparingWhenShown = CatalogueBeingPrepared(state) && CatalogueReadyToShow(state);
        tree = TakePreparedTree(state, *db);
        for (const QString key : {"Cab\\", "cAB\\", "Other\\", "Cab\\F1\\", "Cab", ""})
            cabinetRows[key] = PreparedCabinetRows(state, *db, key);
    };
    waitUntil([&] { return prepared > 0; });
    EXPECT_TRUE(timerRanWhilePreparing);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(preparingWhenShown);
    ASSERT_EQ(prepared, 1);
    EXPECT_FALSE(CatalogueBeingPrepared(state));
    EXPECT_TRUE(CatalogueReadyToShow(state));
    const QStringList opened = speedIndexes(*db);
    for (const char* name : {"speed.Object.ContainerName", "speed.Annotation.ObjectID"})
        EXPECT_TRUE(opened.contains(name)) << name;
    // The rows directly inside a cabinet were read, whatever the case of its key's ASCII
    // letters; no other container's are given, nor any once the preparation has ended.
    const std::vector<qint64> folderRows = [&] {
        std::vector<qint64> rows;
        db->forEachRow("SELECT rowid FROM Object WHERE ObjectContainer = 'Cab\\' ORDER BY rowid",
                       {}, [&](const engine::Statement& row) { rows.push_back(row.integer(0)); });
        return rows;
    }();
    ASSERT_EQ(folderRows.size(), 10u);
    for (const char* key : {"Cab\\", "cAB\\"}) {
        ASSERT_TRUE(cabinetRows[key].has_value()) << key;
        std::vector<qint64> rows = *cabinetRows[key];
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, folderRows) << key;
    }
    EXPECT_EQ(cabinetRows["Other\\"], std::vector<qint64>()) << "a cabinet of no rows";
    for (const char* key : {"Cab\\F1\\", "Cab", ""})
        EXPECT_FALSE(cabinetRows[key].has_value()) << key;
    EXPECT_FALSE(PreparedCabinetRows(state, *db, "Cab\\").has_value());
    // The tree was read beside the indexes, all of it, and is given once.
    ASSERT_TRUE(tree.has_value());
    EXPECT_FALSE(TakePreparedTree(state, *db).has_value());
    QStringList preparedKeys;
    for (const TreeNodeRow& node : *tree)
        preparedKeys << node.key;
    QStringList keys;
    for (const TreeNodeRow& node : ReadTreeNodes(*db))
        keys << node.key;
    EXPECT_EQ(preparedKeys, keys);
    EXPECT_EQ(keys.size(), kTreeRows + 10) << keys.join(" | ").toStdString();

    // The user works meanwhile: every write and read goes through.
    int written = 0;
    for (int i = 0; i < 40; ++i) {
        EXPECT_NO_THROW({
            engine::Transaction transaction(*db);
            db->insert("Object", {{"ObjectID", kRows + 1 + i},
                                  {"MasterID", kRows + 1 + i},
                                  {"ObjectType", "Memo"},
                                  {"ObjectName", QString("meanwhile %1").arg(i)},
                                  {"ObjectContainer", "Cab\\F1\\"},
                                  {"Type", "Notes"}});
            transaction.commit();
            ++written;
            db->scalar("SELECT count(*) FROM Object WHERE ObjectContainer = ?", {"Cab\\F1\\"});
        });
        QCoreApplication::processEvents();
    }
    waitForTheBuild();

    EXPECT_EQ(MissingSpeedIndexes(*db), 0);
    EXPECT_EQ(written, 40);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), kRows + kTreeRows + 40);
    const int all = int(speedIndexes(*db).size());
    ASSERT_GE(notes.size(), 2);
    EXPECT_EQ(notes.first(),
              QString("Preparing the catalogue for fast access: 0 of %1 indexes built").arg(all));
    EXPECT_EQ(notes[notes.size() - 2],
              QString("Preparing the catalogue for fast access: %1 of %1 indexes built").arg(all));
    EXPECT_EQ(notes.last(), "") << "the count is taken away at the end";
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    state.CurrentDb.close();
    EXPECT_EQ(integrity(p), "ok");
}

// The preparation reads the identifiers in the build's thread: the file is refused as an
// opening refuses it, once that read is done, and nothing acted on it meanwhile.
TEST_F(LargeFileTest, AnIdentifierPast32BitsFoundByThePreparationClosesTheFile) {
    {
        auto db = engine::Database::open(p, DatabasePassword());
        addIdentifierPast32Bits(*db);
    }
    int prepared = 0;
    state.hooks.cataloguePrepared = [&] { ++prepared; };
    ASSERT_NE(GetDatabase(state, p), nullptr);
    EXPECT_TRUE(CatalogueBeingPrepared(state));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    waitUntil([&] { return prepared > 0; });
    ASSERT_EQ(prepared, 1);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(fakes.messageBox().shown().front().text.contains(
        "its table Object holds 99999999999 in the identifier field MasterID"));
    EXPECT_EQ(notes.last(), "");
    EXPECT_EQ(integrity(p), "ok");
}

// The same for a fraction beside an identifier in use, and for a twin that another tool wrote
// once it had dropped the unique indexes (the preparation's build of them fails on it).
TEST_F(LargeFileTest, AFractionOrATwinFoundByThePreparationClosesTheFile) {
    const struct {
        const char* sql;
        const char* told;
    } odd[] = {
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (12.6, 12.6, 'Memo', 'odd', 'Cab\\')",
         "its table Object holds 12.6 in the identifier field ObjectID"},
        {"DROP INDEX \"Object.ObjectID\"; DROP INDEX \"Object.UniqIndex\"; INSERT INTO Object "
         "(ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) VALUES (13, NULL, 'Memo', "
         "'twin', 'Cab\\')",
         "its table Object holds 13 twice in the field ObjectID"},
    };
    const QString made = folder.path("large.vyx");
    ASSERT_TRUE(QFile::copy(p, made));
    for (const auto& row : odd) {
        SCOPED_TRACE(row.sql);
        QFile::remove(p);
        ASSERT_TRUE(QFile::copy(made, p));
        {
            auto db = engine::Database::open(p, DatabasePassword());
            db->execute("PRAGMA ignore_check_constraints = ON");
            for (const QString& statement : QString::fromUtf8(row.sql).split("; "))
                db->execute(statement);
        }
        fakes.messageBox().clear();
        int prepared = 0;
        state.hooks.cataloguePrepared = [&] { ++prepared; };
        ASSERT_NE(GetDatabase(state, p), nullptr);
        EXPECT_TRUE(CatalogueBeingPrepared(state));
        waitUntil([&] { return prepared > 0; });
        EXPECT_EQ(state.CurrentDb, nullptr);
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        EXPECT_TRUE(fakes.messageBox().shown().front().text.contains(row.told))
            << fakes.messageBox().shown().front().text.toStdString();
        EXPECT_EQ(integrity(p), "ok");
    }
}

// The refusal comes while the login window is up: it is told once, and the login that the
// user then gives opens nothing.
TEST_F(LargeFileTest, AFileRefusedUnderItsLoginWindowIsToldOnce) {
    {
        auto db = engine::Database::open(p, DatabasePassword());
        addIdentifierPast32Bits(*db);
        db->insert("UserTab",
                   {{"LoginName", "alice"}, {"LoginPassword", DigestLoginPassword("secret")}});
    }
    int prepared = 0;
    state.hooks.cataloguePrepared = [&] { ++prepared; };
    int prompts = 0;
    engine::Database* opened =
        OpenWithLogin(state, p, DbConnectString(), [&](AppState& asked, const QString&) {
            ++prompts;
            waitUntil([&] { return prepared > 0; });
            asked.CurrentLoginName = "alice";
            asked.CurrentLoginPassword = "secret";
        });
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u)
        << fakes.messageBox().texts().join("\n").toStdString();
    EXPECT_TRUE(fakes.messageBox().shown().front().text.contains("99999999999"));
}

// A tick that opens the file again (a backup let it go) runs inside the event loop's own work:
// the note of the indexes it leaves to the background build lets no other event run.
TEST_F(LargeFileTest, ATicksReopeningLetsNoEventsRun) {
    {
        auto db = engine::Database::open(p, DatabasePassword());
        for (const MissingSpeedIndex& index : MissingSpeedIndexList(*db))
            if (index.opening)
                db->execute(index.sql);
    }
    state.CurrentDbPath = p;
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    bool busy = false;
    ASSERT_NE(GetDatabaseUnlessBusy(state, p, busy), nullptr);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(CatalogueBeingPrepared(state));
    ASSERT_FALSE(notes.isEmpty()) << "the count of the indexes is shown";
    waitForTheBuild();
    EXPECT_TRUE(ran);
    EXPECT_EQ(MissingSpeedIndexes(*state.CurrentDb), 0);
}

TEST_F(LargeFileTest, TheRemindersWaitForTheirIndexesOnlyUntilTheyAreIn) {
    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(ReminderIndexesBeingBuilt(state));
    EXPECT_FALSE(ReminderIndexesBeingBuilt(AppState())) << "another program state's file";
    waitUntil([this] { return !ReminderIndexesBeingBuilt(state); });
    const QStringList built = speedIndexes(*db);
    EXPECT_TRUE(built.contains("speed.Object.TypeStart"));
    EXPECT_TRUE(built.contains("speed.Object.TypeEnd"));

    // A file closed halfway keeps nobody waiting.
    state.CurrentDb.close();
    state.CurrentDb.hold(engine::Database::open(p, DatabasePassword()));
    EXPECT_FALSE(ReminderIndexesBeingBuilt(state));
}

// Letting go of the file while it is being prepared (the New dialog making a file under its
// name, say) takes the preparation's note from the status bar, and what it read, with it.
TEST_F(LargeFileTest, LettingGoOfTheFileWhileItIsPreparedLeavesNoNoteBehind) {
    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(CatalogueBeingPrepared(state));
    ASSERT_FALSE(notes.isEmpty());
    ASSERT_FALSE(notes.last().isEmpty());

    LetGoOfCurrentCatalogue(state);

    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
    EXPECT_TRUE(notes.last().isEmpty()) << notes.join("\n").toStdString();
    EXPECT_FALSE(CatalogueBeingPrepared(state));
    EXPECT_TRUE(CatalogueReadyToShow(state));
}

TEST_F(LargeFileTest, ClosingTheFileStopsTheBuildAndTheNextOpeningGoesOn) {
    ASSERT_NE(GetDatabase(state, p), nullptr);
    ASSERT_GT(MissingSpeedIndexes(*state.CurrentDb), 0);
    state.CurrentDb.close();  // as switching to another catalogue does
    EXPECT_EQ(integrity(p), "ok");

    notes.clear();
    engine::Database* db = GetDatabase(state, p);
    ASSERT_NE(db, nullptr);
    waitForTheBuild();
    EXPECT_EQ(MissingSpeedIndexes(*db), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), kRows);
}

// Identifiers another tool wrote with the checks off, each beside a row that the value names
// when it is cut to 32 bits: the file is not opened, so no action can reach the other row.
TEST_F(SharedConnectionTest, ACatalogueHoldingAnIdentifierPast32BitsIsNotOpened) {
    struct Odd {
        const char* sql;
        const char* told;  // "<table> holds <value> in the identifier field <field>"
    };
    const Odd odd[] = {
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (99999999999, 99999999999, 'Memo', 'note', 'Cab\\')",
         "Object holds 99999999999 in the identifier field ObjectID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (7, 99999999999, 'Memo', 'copy', 'Cab\\')",
         "Object holds 99999999999 in the identifier field MasterID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (7, -4294967295, 'Memo', 'copy', 'Cab\\')",
         "Object holds -4294967295 in the identifier field MasterID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES ('x', 1, 'Memo', 'named', 'Cab\\')",
         "Object holds the text 'x' in the identifier field ObjectID"},
        // A column another tool made without a type keeps a text of digits as the text it is.
        {"DROP TABLE Migration; CREATE TABLE Migration (ObjectID, Source, Destination, "
         "Storetype, Attributes, Version, Type); INSERT INTO Migration (ObjectID, Source, "
         "Destination, Storetype, Attributes, Type) VALUES ('300', 's', 'd', 'Fixed', 'a', 'A')",
         "Migration holds the text '300' in the identifier field ObjectID"},
        {"INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (1, 4294967297, 'a')",
         "Annotation holds 4294967297 in the identifier field AnnoID"},
        {"INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (1215752191.5, 2, 'a')",
         "Annotation holds 1215752191.5 in the identifier field ObjectID"},
        {"INSERT INTO Migration (ObjectID, Source, Destination, Storetype, Attributes, Type) "
         "VALUES (99999999999, 's', 'd', 'Fixed', 'a', 'A')",
         "Migration holds 99999999999 in the identifier field ObjectID"},
    };
    const QString victims = testing_support::MakeCatalogue(folder.path("victims.vyx"));
    {
        auto db = engine::Database::open(victims, DatabasePassword());
        db->execute(
            "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName) VALUES "
            "(1215752191, 1215752191, 'Cabinet', 'VICTIM row')");
        db->execute(
            "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName) VALUES "
            "(1, 1, 'Cabinet', 'Cab')");
    }
    for (const Odd& row : odd) {
        SCOPED_TRACE(row.sql);
        const QString path = folder.path("odd.vyx");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(victims, path));
        {
            auto db = engine::Database::open(path, DatabasePassword());
            db->execute("PRAGMA ignore_check_constraints = ON");
            for (const QString& sql : QString::fromUtf8(row.sql).split("; "))
                db->execute(sql);
        }
        const QByteArray written = bytesOf(path);
        fakes.messageBox().clear();
        EXPECT_EQ(GetDatabase(state, path), nullptr);
        EXPECT_EQ(state.CurrentDb, nullptr);
        EXPECT_NE(state.CurrentDbPath, path);
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        const auto& box = fakes.messageBox().shown().front();
        EXPECT_EQ(box.text, "The catalogue " + path + " cannot be opened: its table " +
                                QString::fromUtf8(row.told) +
                                ", and this program holds identifiers only as whole numbers "
                                "from -2147483648 to 2147483647. Another program wrote it "
                                "there; no item of the file was changed.");
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(bytesOf(path), written);
    }
    // The extremes themselves are identifiers like any other.
    const QString path = testing_support::MakeCatalogue(folder.path("edges.vyx"));
    {
        auto db = engine::Database::open(path, DatabasePassword());
        db->execute(
            "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName) VALUES "
            "(2147483647, -2147483648, 'Cabinet', 'Edge')");
    }
    fakes.messageBox().clear();
    EXPECT_NE(GetDatabase(state, path), nullptr);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// The catalogue of the odd-row cases: two cabinets, folders and notes, an annotation and a
// version of note 8, and note 13 beside the place where 12.6 would be read.
QString oddRowsCatalogue(const QString& path) {
    testing_support::MakeCatalogue(path);
    auto db = engine::Database::open(path, DatabasePassword());
    db->execute(
        "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) VALUES "
        "(1, 1, 'Cabinet', 'Home', NULL), (2, 2, 'Cabinet', 'Taxes', NULL), "
        "(3, 3, 'Folder', '2002', 'Taxes\\'), (6, 6, 'Folder', 'Tax1', 'Taxes\\'), "
        "(7, 7, 'Memo', 'In Tax1', 'Taxes\\Tax1\\'), "
        "(8, 8, 'Memo', 'Where the receipts are', 'Taxes\\2002\\'), "
        "(13, 13, 'Memo', 'VICTIM row', 'Taxes\\')");
    db->execute(
        "INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (8, 1, 'on the shelf')");
    db->execute(
        "INSERT INTO Migration (ObjectID, Source, Destination, Storetype, Attributes, Version, "
        "Type) VALUES (8, 's', 'd', 'Fixed', 'a', 'v1', 'A')");
    return path;
}

// Rows another tool wrote with the checks off (a unique index dropped, or the value checks
// ignored) that an action would take for another row: a twin of an identifier in use, or a
// value that is no 32-bit whole number, each between identifiers in use. The file is not
// opened and not changed, whether the program's own indexes are there (the odd rows are then
// read from their index) or not (read in one pass).
TEST_F(SharedConnectionTest, ACatalogueHoldingTwinsOrIdentifiersThatAreNoWholeNumbersIsNotOpened) {
    struct Odd {
        const char* sql;
        const char* told;  // "<table> holds <value> ... <field>"
    };
    const Odd odd[] = {
        {"DROP INDEX \"Object.ObjectID\"; DROP INDEX \"Object.UniqIndex\"; "
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (8, NULL, 'Memo', 'Twin note in Home', 'Home\\')",
         "Object holds 8 twice in the field ObjectID"},
        {"DROP INDEX \"Object.ObjectID\"; DROP INDEX \"Object.UniqIndex\"; "
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (8, 8, 'Memo', 'Twin note in Home', 'Home\\')",
         "Object holds 8 twice in the field ObjectID"},
        {"DROP INDEX \"Object.ObjectID\"; DROP INDEX \"Object.UniqIndex\"; "
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (6, 6, 'Folder', 'Tax1', 'Home\\')",
         "Object holds 6 twice in the field ObjectID"},
        {"DROP INDEX \"Migration.NewIndex\"; INSERT INTO Migration (ObjectID, Source, "
         "Destination, Storetype, Attributes, Version, Type) VALUES (8, 's', 'd', 'Fixed', 'a', "
         "'v1', 'A')",
         "Migration holds the text 'v1', 8, the text 'A' twice in the fields Version, ObjectID, "
         "Type"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (12.6, 12.6, 'Memo', 'odd note', 'Home\\')",
         "Object holds 12.6 in the identifier field ObjectID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (9, 5.5, 'Memo', 'odd copy', 'Home\\')",
         "Object holds 5.5 in the identifier field MasterID"},
        {"INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (7.5, 2, 'a')",
         "Annotation holds 7.5 in the identifier field ObjectID"},
        {"INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (8, 1.5, 'a')",
         "Annotation holds 1.5 in the identifier field AnnoID"},
        {"INSERT INTO Migration (ObjectID, Source, Destination, Storetype, Attributes, Type) "
         "VALUES (7.5, 's', 'd', 'Fixed', 'a', 'M')",
         "Migration holds 7.5 in the identifier field ObjectID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (9, 'eight', 'Memo', 'named copy', 'Home\\')",
         "Object holds the text 'eight' in the identifier field MasterID"},
        {"INSERT INTO Migration (ObjectID, Source, Destination, Storetype, Attributes, Type) "
         "VALUES ('VIII', 's', 'd', 'Fixed', 'a', 'M')",
         "Migration holds the text 'VIII' in the identifier field ObjectID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (X'08', 8, 'Memo', 'blob note', 'Home\\')",
         "Object holds X'08' in the identifier field ObjectID"},
        {"INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (8, zeroblob(5000), 'a')",
         "Annotation holds X'0000000000000000000000000000000000000000…' in the identifier field "
         "AnnoID"},
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (9, replace(hex(zeroblob(25000)), '0', 'n'), 'Memo', 'long copy', 'Home\\')",
         "Object holds the text 'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn…' in the identifier "
         "field "
         "MasterID"},
    };
    for (const bool ownIndexes : {true, false}) {
        const QString made = oddRowsCatalogue(folder.path(ownIndexes ? "own.vyx" : "bare.vyx"));
        if (ownIndexes) {
            AppState opened;
            ASSERT_NE(GetDatabase(opened, made), nullptr);
        }
        for (const Odd& row : odd) {
            SCOPED_TRACE(std::string(ownIndexes ? "with" : "without") +
                         " the own indexes: " + row.sql);
            const QString path = folder.path("odd.vyx");
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(made, path));
            {
                auto db = engine::Database::open(path, DatabasePassword());
                if (!ownIndexes) {
                    const engine::RowSet indexes = db->openRecordset(
                        "SELECT name FROM sqlite_master WHERE name LIKE 'speed.%'");
                    for (const auto& index : indexes.rows())
                        db->execute("DROP INDEX \"" + index[0].toString() + "\"");
                }
                db->execute("PRAGMA ignore_check_constraints = ON");
                for (const QString& statement : QString::fromUtf8(row.sql).split("; "))
                    db->execute(statement);
            }
            const QByteArray written = bytesOf(path);
            fakes.messageBox().clear();
            EXPECT_EQ(GetDatabase(state, path), nullptr);
            EXPECT_EQ(state.CurrentDb, nullptr);
            ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
            const auto& box = fakes.messageBox().shown().front();
            EXPECT_TRUE(box.text.startsWith("The catalogue " + path +
                                            " cannot be opened: its table " +
                                            QString::fromUtf8(row.told) + ", "))
                << box.text.toStdString();
            EXPECT_EQ(box.icon, MsgIcon::Critical);
            EXPECT_EQ(bytesOf(path), written);
        }
    }
}

// A unique index that another tool dropped from a file whose rows are still apart is made
// again at the opening, so that from then on a twin is refused as in any catalogue; one that
// another tool made under a name of its own keeps the rows apart as well and is not doubled.
TEST_F(SharedConnectionTest, AUniqueIndexDroppedFromAFileWithoutTwinsIsMadeAgain) {
    const QString path = oddRowsCatalogue(folder.path("dropped.vyx"));
    {
        auto db = engine::Database::open(path, DatabasePassword());
        db->execute("DROP INDEX \"Object.ObjectID\"");
        db->execute("DROP INDEX \"Object.UniqIndex\"");
        db->execute("DROP INDEX \"Migration.NewIndex\"");
        db->execute("CREATE UNIQUE INDEX NewIndex ON Migration (Type, Version, ObjectID)");
    }
    engine::Database* db = GetDatabase(state, path);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    const auto indexes = [db](const char* table) {
        QStringList names;
        const engine::RowSet rows = db->openRecordset(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND name NOT "
            "LIKE 'speed.%' ORDER BY name",
            {table});
        for (const auto& row : rows.rows())
            names << row[0].toString();
        return names;
    };
    EXPECT_EQ(indexes("Object"), QStringList{"Object.ObjectID"});
    EXPECT_EQ(indexes("Migration"), QStringList{"NewIndex"});
    EXPECT_NE(testing_support::ErrorNumberOf([&] {
                  db->execute(
                      "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                      "ObjectContainer) VALUES (8, 8, 'Memo', 'Twin note in Home', 'Home\\')");
              }),
              0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 7);
}

TEST_F(SharedConnectionTest, PathInOtherLetterCaseIsAnotherFile) {
    // On this file system the other spelling is made to reach the same file.
    const QString other = folder.path("P.vyx");
    ASSERT_TRUE(QFile::link(p, other));
    engine::Database* first = GetDatabase(state, p);
    ASSERT_NE(first, nullptr);

    engine::Database* second = GetDatabase(state, other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(state.CurrentDbPath, other);
    EXPECT_EQ(second->path(), other);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(SharedConnectionTest, DroppedHandleIsReopenedWithoutAMessage) {
    ASSERT_NE(GetDatabase(state, p), nullptr);
    state.CurrentDb.close();  // as the backup does before it compacts the file
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->path(), p);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// A table that the file lacks (dropped by another tool while the file was closed) is made
// again by every opening, the reopening of the current file after its handle was let go
// included, so that no read fails for want of it.
TEST_F(SharedConnectionTest, EveryOpeningMakesTheTablesTheFileLacks) {
    for (const char* table : {"Annotation", "Migration", "UserTab"}) {
        SCOPED_TRACE(table);
        ASSERT_NE(GetDatabase(state, p), nullptr);
        state.CurrentDb.close();  // as the backup does before it compacts the file
        engine::Database::open(p, DatabasePassword())
            ->execute(QStringLiteral("DROP TABLE \"%1\"").arg(table));

        engine::Database* db = GetDatabase(state, state.CurrentDbPath);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(), 0);
        EXPECT_TRUE(fakes.messageBox().shown().empty())
            << fakes.messageBox().texts().join("\n").toStdString();
    }
}

class DamagedFileTest : public SharedConnectionTest {
  protected:
    // A catalogue whose last pages were cut off: it no longer opens, yet most of its rows are
    // still there to be salvaged.
    // `description`: the text every item carries, to make the file as large as needed.
    QString makeTruncated(const QString& description = {}) {
        const QString path = testing_support::MakeCatalogue(folder.path("damaged.vyx"));
        {
            auto db = engine::Database::open(path, DatabasePassword());
            engine::Transaction transaction(*db);
            for (int id = 1; id <= 3000; ++id)
                db->insert("Object", {{"ObjectID", id},
                                      {"MasterID", id},
                                      {"ObjectType", "Memo"},
                                      {"ObjectName", QString("item %1 with a longer name").arg(id)},
                                      {"ObjectContainer", "Cab\\"},
                                      {"Description", description}});
            transaction.commit();
        }
        QFile file(path);
        EXPECT_TRUE(file.resize((file.size() * 9 / 10) / 1024 * 1024));
        return path;
    }
};

TEST_F(DamagedFileTest, CancelLeavesNoConnection) {
    const QString damaged = makeTruncated();
    const QByteArray original = bytesOf(damaged);
    fakes.messageBox().answer(MsgAnswer::Cancel);
    ASSERT_NE(GetDatabase(state, p), nullptr);

    EXPECT_EQ(GetDatabase(state, damaged), nullptr);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const auto& box = fakes.messageBox().shown().front();
    EXPECT_EQ(box.text, "Invalid Database Version. - " + damaged +
                            ".\r\nThe database may be damaged. Press \"OK\" to repair the "
                            "database.");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OKCancel);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "") << "the switch away from P closed it";
    EXPECT_EQ(bytesOf(damaged), original);
}

TEST_F(DamagedFileTest, OkRepairsAndOpens) {
    const QString damaged = makeTruncated();
    const QByteArray original = bytesOf(damaged);
    fakes.messageBox().answer(MsgAnswer::OK);

    engine::Database* db = GetDatabase(state, damaged);
    ASSERT_NE(db, nullptr) << fakes.messageBox().texts().join("\n").toStdString();
    // The question, then what the repair kept, the cabinet it made again for the items (the
    // file never had the row of "Cab"), and where the original is.
    ASSERT_EQ(fakes.messageBox().shown().size(), 2u);
    const auto& told = fakes.messageBox().shown()[1];
    EXPECT_EQ(told.text, QStringLiteral("The database was repaired.\r\nRows kept: Object %1, "
                                        "Migration 0, UserTab 0, Annotation 0, Custom 1.\r\n"
                                        "Cabinets and folders made again for items whose own "
                                        "were lost: 1.\r\n"
                                        "The damaged original was kept as %2.damaged.")
                             .arg(db->scalar("SELECT count(*) FROM Object").toInt() - 1)
                             .arg(damaged));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE ObjectType = 'Cabinet' AND "
                         "ObjectName = 'Cab'")
                  .toInt(),
              1);
    EXPECT_EQ(told.icon, MsgIcon::Information);
    EXPECT_EQ(state.CurrentDbPath, damaged);
    EXPECT_GT(db->scalar("SELECT count(*) FROM Object").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT ParamValue FROM Custom").toString(), "1.0");

    // The damaged original is kept beside the repaired file, as it was.
    const QStringList kept = QDir(folder.root()).entryList({"damaged.vyx.*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(bytesOf(folder.path(kept.front())), original);
}

// A repair writing its copy in another program: the copy is made and locked there, and stays
// so until the test lets the program go.
class SharedConnectionOtherWriter {
  public:
    explicit SharedConnectionOtherWriter(const QString& copy) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(hold_) != 0)
            return;
        const QByteArray name = QFile::encodeName(copy);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only the test's end of the pipe may hold the program: its own copy would keep it
            // waiting for good.
            ::close(hold_[1]);
            ::close(ready[0]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0644);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_len = 1;
            const char locked = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!::write(fd, "partial copy", 12);
            (void)!::write(ready[1], &locked, 1);
            char done;
            (void)!::read(hold_[0], &done, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold_[0]);
        char locked = 'n';
        locked_ = ::read(ready[0], &locked, 1) == 1 && locked == 'y';
        ::close(ready[0]);
    }
    ~SharedConnectionOtherWriter() {
        if (pid_ <= 0)
            return;
        ::close(hold_[1]);
        ::waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

  private:
    pid_t pid_ = -1;
    int hold_[2] = {-1, -1};
    bool locked_ = false;
};

// Copies that killed repairs left beside a catalogue go at its next opening and at the start of
// its next repair: only the repair's own copies of that catalogue (with their journals) whose
// writer is gone. A copy that a repair in another program is still writing, a backup being
// written beside it and another catalogue's copies stay.
TEST_F(DamagedFileTest, LeftoverRepairCopiesWhoseWriterIsGoneAreRemovedAtOpeningAndRepair) {
    const QString whole = p;
    const QString damaged = makeTruncated();
    for (const QString& catalogue : {whole, damaged}) {
        SCOPED_TRACE(catalogue.toStdString());
        const QString name = QFileInfo(catalogue).fileName();
        const auto beside = [&](const QString& file) { return folder.path(file.arg(name)); };
        const QString gone = beside(".%1.repair.0badc0de.tmp");
        const QStringList leftover = {gone, gone + "-journal",
                                      beside(".%1.repair.0000abcd.tmp-journal")};
        const QStringList staying = {beside(".%1.0badc0de.tmp"),
                                     beside(".other-%1.repair.0badc0de.tmp"),
                                     beside(".%1.repair.0badc0de.tmp.txt")};
        for (const QString& file : leftover + staying)
            testing_support::WriteFile(file, "left");
        const QString live = beside(".%1.repair.1117e000.tmp");
        const SharedConnectionOtherWriter writer(live);
        ASSERT_TRUE(writer.locked());

        // The opening of the damaged file asks for its repair; the repair is declined, then
        // made: both remove.
        fakes.messageBox().clearAnswers();
        fakes.messageBox().answer(MsgAnswer::Cancel);
        GetDatabase(state, catalogue);
        for (const QString& file : leftover)
            EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        for (const QString& file : staying + QStringList{live})
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

        testing_support::WriteFile(gone, "left again");
        if (catalogue == damaged) {
            fakes.messageBox().clearAnswers();
            fakes.messageBox().answer(MsgAnswer::OK);
            ASSERT_NE(GetDatabase(state, damaged), nullptr)
                << fakes.messageBox().texts().join("\n").toStdString();
        } else {
            engine::RemoveLeftoverRepairCopies(catalogue);
        }
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_TRUE(QFileInfo::exists(live));
        // Nothing of the repair's own is left beside it either.
        EXPECT_EQ(
            QDir(folder.root())
                .entryList({"." + name + ".repair.*"}, QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({QFileInfo(staying.last()).fileName(), QFileInfo(live).fileName()}));
    }
}

// A repair's own copy is held while it is written, in this program too, and can be removed
// once its writer let go.
TEST_F(DamagedFileTest, ARepairCopyIsHeldWhileItsWriterLives) {
    QString path;
    {
        const engine::RepairCopy copy(p);
        path = copy.path();
        ASSERT_TRUE(QFileInfo(path).fileName().startsWith(".p.vyx.repair."));
        EXPECT_EQ(engine::RemoveLeftoverRepairCopies(p), 0);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_EQ(engine::RemoveLeftoverRepairCopies(p), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The repaired file is built beside the damaged one: when that disk fills up on the way (here
// once the salvaged rows outgrow the engine's page cache, so that the fresh file's
// transaction is undone with its tables), the user is told so, the file stays as it was, and
// the next opening offers the repair again.
TEST_F(DamagedFileTest, ARepairThatFillsTheDiskSaysSoAndIsOfferedAgain) {
    const QString damaged = makeTruncated(QString(1000, QChar('d')));
    const QByteArray original = bytesOf(damaged);
    testing_support::FailingFileLayer layer;
    layer.arm(testing_support::FileFault::DiskFull, 1, true);
    fakes.messageBox().answer(MsgAnswer::OK);

    EXPECT_EQ(GetDatabase(state, damaged), nullptr);
    ASSERT_TRUE(layer.triggered());
    layer.disarm();
    ASSERT_EQ(fakes.messageBox().shown().size(), 2u)
        << fakes.messageBox().texts().join("\n").toStdString();
    const auto& told = fakes.messageBox().shown()[1];
    EXPECT_EQ(told.text, "The disk that holds the catalogue is full, so the database " + damaged +
                             " could not be repaired. The file has been left as it was; the "
                             "repair is offered again the next time it is opened, once there is "
                             "room on that disk.");
    EXPECT_EQ(told.icon, MsgIcon::Critical);
    EXPECT_EQ(bytesOf(damaged), original);
    EXPECT_EQ(QDir(folder.root()).entryList({"damaged*"}, QDir::Files | QDir::Hidden),
              QStringList({"damaged.vyx"}));

    // Once there is room, the next opening asks again and repairs.
    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::OK);
    EXPECT_NE(GetDatabase(state, damaged), nullptr);
    ASSERT_EQ(fakes.messageBox().shown().size(), 2u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text, RepairQuestionText(damaged));
    EXPECT_TRUE(fakes.messageBox().shown()[1].text.startsWith("The database was repaired."));
}

// Nothing of it can be read with the password: no repair is offered, and the file is not
// called damaged.
TEST_F(DamagedFileTest, AFileThatNothingCanBeReadOfIsNotOfferedARepair) {
    QByteArray noise(64 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const QString junk = testing_support::WriteFile(folder.path("junk.vyx"), noise);
    fakes.messageBox().answer(MsgAnswer::OK);

    EXPECT_EQ(GetDatabase(state, junk), nullptr);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "The file " + junk +
                  " cannot be read with this program's database password. It was made with "
                  "another password, it is not a catalogue, or it is damaged beyond repair. The "
                  "file has been left as it was.");
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(bytesOf(junk), noise);
    EXPECT_EQ(QDir(folder.root()).entryList({"junk*"}, QDir::Files | QDir::Hidden),
              QStringList({"junk.vyx"}));
}

}  // namespace
