#include "session/shared_connection.h"

#include "catalogue/background_index_build.h"
#include "catalogue/cabinet_rows.h"
#include "catalogue/catalogue_repair.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_files.h"
#include "catalogue/error_box.h"
#include "catalogue/identifier_range.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/painting_wait.h"
#include "platform/pointer.h"
#include "session/app_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sqlcipher/sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

QString RepairQuestionText(const QString& path) {
    return QStringLiteral("Invalid Database Version.") + QStringLiteral(" - ") + path +
           QStringLiteral(".") + QStringLiteral("\r\n") +
           QStringLiteral("The database may be damaged. Press \"OK\" to repair the database.");
}

QString RepairReportText(const engine::RepairReport& report, int containersMade) {
    QStringList tables;
    for (const auto& [table, rows] : report.rowsKept)
        tables << table + QLatin1Char(' ') + QString::number(rows);
    const QString made = containersMade > 0
                             ? QStringLiteral(
                                   ".\r\nCabinets and folders made again for items whose own were "
                                   "lost: ") +
                                   QString::number(containersMade)
                             : QString();
    QStringList lost;
    for (const QString& table : report.lost)
        lost << table;
    // Where the damaged file could still count a table's rows, the rows it held and could not
    // give up are said too.
    QStringList unread;
    for (const auto& [table, before] : report.rowsBefore) {
        for (const auto& [keptTable, rows] : report.rowsKept) {
            if (keptTable == table && before > rows)
                unread << table + QLatin1Char(' ') + QString::number(before - rows);
        }
    }
    const QString notRead = unread.isEmpty()
                                ? QString()
                                : QStringLiteral(".\r\nRows that could not be read: ") +
                                      unread.join(QStringLiteral(", "));
    const QString emptied = lost.isEmpty()
                                ? QString()
                                : QStringLiteral(".\r\nTables lost and made again empty: ") +
                                      lost.join(QStringLiteral(", "));
    return QStringLiteral("The database was repaired.\r\nRows kept: ") +
           tables.join(QStringLiteral(", ")) + notRead + emptied + made +
           QStringLiteral(".\r\nThe damaged original was kept as ") + report.keptPath +
           QStringLiteral(".");
}

QString ReplacedFileText(const QString& path) {
    return path + QStringLiteral(
                      " was replaced or changed by another program while it was open. It has "
                      "been closed: open it again to see what it holds now.");
}

QString UnreadableFileText(const QString& path) {
    return QStringLiteral("The file ") + path +
           QStringLiteral(
               " cannot be read with this program's database password. It was made "
               "with another password, it is not a catalogue, or it is damaged beyond "
               "repair. The file has been left as it was.");
}

QString IndexesNotBuiltText(const engine::DbError& error) {
    QString why = error.number() == engine::errc::DiskFull ? engine::CatalogueDiskFullText()
                                                           : error.description();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QStringLiteral(
               "Not every index for fast access could be built (%1): the catalogue "
               "works, more slowly, and they are built at its next opening.")
        .arg(why);
}

QString RepairDiskFullText(const QString& path) {
    return engine::CatalogueDiskFullText() + QStringLiteral(", so the database ") + path +
           QStringLiteral(
               " could not be repaired. The file has been left as it was; the repair is "
               "offered again the next time it is opened, once there is room on that disk.");
}

namespace {

qint64 largeCatalogueRows = 100000;

// The file whose repair question is up. The box lets events run: what they ask of that file
// meanwhile gets nothing, rather than the question a second time.
QString repairAskedOf;

// What a preparation read beside its indexes (see TakePreparedTree, PreparedCabinetRows):
// written by the reads' threads before they are told done, read in the window's thread after.
struct PreparedReads {
    std::optional<std::vector<TreeNodeRow>> tree;
    std::optional<CabinetRows> cabinets;
};

// How soon a call that came during a wait for another program's lock is tried again.
constexpr int kAfterLockWaitMs = 20;

// Up to how many rows a cabinet is listed by their row numbers, each named in the statement.
constexpr size_t kMostRowsListedByNumber = 20000;

// The background build of the shared connection, while one runs, how many of the reminders'
// indexes it has still to make, whether the opening still waits for it (see
// CatalogueBeingPrepared) and whether its reads are done (see CatalogueReadyToShow). Each
// build has a number of its own, so that a call it posted is known for its own once it comes.
struct RunningBuild {
    AppState* state = nullptr;
    const engine::Database* db = nullptr;
    std::weak_ptr<BackgroundIndexBuild> build;
    int reminderIndexesLeft = 0;
    bool preparing = false;
    int generation = 0;
    std::shared_ptr<PreparedReads> reads;
    bool readsDone = false;
};
RunningBuild runningBuild;
int buildsStarted = 0;

QString progressText(int built, int missing) {
    return QStringLiteral("Preparing the catalogue for fast access: %1 of %2 indexes built")
        .arg(built)
        .arg(missing);
}

// The page cache of the shared connection while the indexes of the opening are built. It need
// not hold the table, whose pages are read once for each index and pass through: what it must
// hold is the sort of one index's keys (the engine sorts in memory up to the cache's size, and
// in temporary files beyond) and that index's pages until they are written. An index of the
// container and name of 1,000,000 items takes about 60 MB.
constexpr const char* kBuildingCache = "PRAGMA cache_size = -98304";
constexpr const char* kWorkingCache = "PRAGMA cache_size = -65536";

// Back to the page cache the connection works with, the rest given back to the system.
void releaseBuildingCache(engine::Database& db) {
    try {
        db.execute(QString::fromLatin1(kWorkingCache));
    } catch (const engine::DbError&) {
    }
    sqlite3_db_release_memory(db.handle());
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// What the identifier check that a large file's preparation runs on the build's connection
// found. Written by the build's thread before it posts that the opening is ready, read here
// after.
struct IdentifierCheck {
    bool done = false;
    std::optional<UnholdableIdentifier> found;
    std::optional<engine::DbError> error;
};

void clearNote(AppState& state) {
    if (state.hooks.showProgress)
        state.hooks.showProgress(QString());
}

void closeQuietly(AppState& state);

// Indexes that could not be built leave the file slower, not broken: the status bar says so,
// once, and the next opening builds those still missing.
void noteIndexesNotBuilt(AppState& state, const engine::DbError& error) {
    if (!state.hooks.showProgress)
        return;
    // A file kept in use by another program is no news to its user, and is waited for next time.
    if (error.number() == engine::errc::Locked) {
        clearNote(state);
        return;
    }
    state.hooks.showProgress(IndexesNotBuiltText(error));
}

// The preparation of the build numbered `generation`, while it runs on the current connection.
engine::Database* preparedConnection(int generation) {
    if (runningBuild.generation != generation || runningBuild.build.expired() ||
        !runningBuild.preparing || !runningBuild.state)
        return nullptr;
    engine::Database* db = runningBuild.state->CurrentDb.get();
    return db && db == runningBuild.db ? db : nullptr;
}

// The end of a large file's preparation: the file is damaged (the repair is offered at its next
// use, which the connect step makes at once), holds an identifier that the program cannot hold
// (it is closed, as an opening closes it), or is ready.
void endPreparation(engine::Database& db, bool damaged, const IdentifierCheck& check) {
    AppState& state = *runningBuild.state;
    runningBuild.preparing = false;
    const std::shared_ptr<PreparedReads> reads = runningBuild.reads;
    if (reads)
        reads->cabinets.reset();
    if (check.error && check.error->number() == engine::errc::Unreadable)
        damaged = true;
    if (damaged) {
        db.noteDamageFoundBeside();
        clearNote(state);
    } else if (check.found || check.error) {
        // The connection and the path go first: the box lets events run, and a tick must not
        // open the file again meanwhile.
        const QString path = db.path();
        closeQuietly(state);
        state.DbConnected = false;
        state.setCurrentDbPath(QString());
        clearNote(state);
        if (check.found)
            MsgBox(UnholdableIdentifierText(path, *check.found), MsgButtons::OK, MsgIcon::Critical);
        else
            ShowDbError(*check.error);
    }
    if (state.hooks.cataloguePrepared)
        state.hooks.cataloguePrepared();
    // An explorer that shows the file from now on reads the tree as the file has it then: it
    // can be written from now on.
    if (reads)
        reads->tree.reset();
}

// The reads beside a large file's preparation are done, from the event loop. A file found
// damaged or holding an identifier the program cannot hold ends its preparation here;
// otherwise it can be shown from what was read, while its indexes are being built. Nothing is
// done for a build that has ended since, with its connection.
void openingRead(int generation, const std::shared_ptr<IdentifierCheck>& check) {
    engine::Database* db = preparedConnection(generation);
    if (!db)
        return;
    // Come while the connection waits for a lock, with the windows painting: it is made once
    // that wait has ended.
    if (db->inLockWaitStep()) {
        QTimer::singleShot(kAfterLockWaitMs, QCoreApplication::instance(),
                           [generation, check] { openingRead(generation, check); });
        return;
    }
    if (!check->done) {
        // The check's own connection could not make it: it is made here, once.
        try {
            check->found = FindUnholdableIdentifier(*db);
        } catch (const engine::DbError& error) {
            check->error = error;
        }
    }
    if (check->found || check->error) {
        endPreparation(*db, false, *check);
        return;
    }
    runningBuild.readsDone = true;
    if (runningBuild.state->hooks.catalogueReadyToShow)
        runningBuild.state->hooks.catalogueReadyToShow();
}

// The indexes that the preparation waits for are built (or could not be), from the event loop.
void openingPrepared(int generation, bool damaged) {
    engine::Database* db = preparedConnection(generation);
    if (db && db->inLockWaitStep()) {
        QTimer::singleShot(kAfterLockWaitMs, QCoreApplication::instance(),
                           [generation, damaged] { openingPrepared(generation, damaged); });
        return;
    }
    if (db)
        endPreparation(*db, damaged, IdentifierCheck{});
}

// Starts the background build of `statements` on `db`, of which `opened` of `missing` indexes
// were built already. With `preparing`, the file is being prepared until the first
// `openingStatements` of them are built, its identifiers checked, and its tree and the rows of
// its cabinets read.
// The reminders' indexes come after the first `beforeReminders` statements.
void startBackgroundBuild(AppState& state, engine::Database& db, const QStringList& statements,
                          int opened, int missing, int reminderIndexes, bool preparing,
                          int openingStatements, int beforeReminders) {
    const int generation = ++buildsStarted;
    IndexBuildOpening opening;
    std::shared_ptr<PreparedReads> reads;
    if (preparing) {
        auto check = std::make_shared<IdentifierCheck>();
        reads = std::make_shared<PreparedReads>();
        opening.statements = openingStatements;
        // What is read here is what the explorer shows: nothing writes to the file while it is
        // prepared. A read that fails leaves the explorer to read the tree itself, or to list
        // the cabinets once the preparation has ended.
        opening.reads.push_back(
            [reads](engine::Database& own) { reads->tree = ReadTreeNodes(own); });
        opening.reads.push_back(
            [reads](engine::Database& own) { reads->cabinets = CabinetRows::Read(own); });
        opening.reads.push_back([check](engine::Database& own) {
            try {
                check->found = FindUnholdableIdentifier(own);
                check->done = true;
            } catch (const engine::DbError& error) {
                // Cut short or kept waiting, the check is made again by the program; damage
                // is the file's.
                if (error.number() == engine::errc::Unreadable) {
                    check->error = error;
                    check->done = true;
                }
            }
        });
        // Each posted once more: what they do may close the file and so end the build whose
        // call this is.
        opening.readsDone = [generation, check] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [generation, check] { openingRead(generation, check); }, Qt::QueuedConnection);
        };
        opening.ready = [generation](bool damaged) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [generation, damaged] { openingPrepared(generation, damaged); },
                Qt::QueuedConnection);
        };
    }
    auto build = std::make_shared<BackgroundIndexBuild>(
        db, DatabasePassword(), statements,
        [&state, opened, missing, reminderIndexes, beforeReminders](int more) {
            runningBuild.reminderIndexesLeft =
                std::max(0, reminderIndexes - std::max(0, more - beforeReminders));
            if (state.hooks.showProgress)
                state.hooks.showProgress(progressText(opened + more, missing));
        },
        [&state, generation] {
            runningBuild.reminderIndexesLeft = 0;
            const std::shared_ptr<BackgroundIndexBuild> ended =
                runningBuild.generation == generation ? runningBuild.build.lock() : nullptr;
            if (ended && ended->failure())
                noteIndexesNotBuilt(state, *ended->failure());
            else
                clearNote(state);
        },
        std::move(opening));
    runningBuild = {&state,           &db,  build, reminderIndexes, preparing, generation,
                    std::move(reads), false};
    db.setCompanion(std::move(build));
}

// Building the speed indexes of a large file takes seconds: the hourglass shows from the start,
// and a note in the status bar counts the indexes once the work has lasted a second, or from
// the start when the table is large enough for that. A large file that lacks the indexes that
// the explorer's first showing needs is prepared in the background, those first (see
// CatalogueBeingPrepared): true then. Of a large file that has them, the others are built in
// the background while the user works (the note keeps counting them). With `paintNote`, the
// window is painted with the note while the indexes are built here; an opening from a timer's
// tick lets no events run. `refuse` is asked before anything is built, except of a file that
// is prepared: nothing is built when it says so.
bool buildSpeedIndexes(AppState& state, engine::Database& db, bool paintNote,
                       const std::function<bool()>& refuse) {
    const std::vector<MissingSpeedIndex> wanted = MissingSpeedIndexList(db);
    const bool large =
        !wanted.empty() &&
        db.scalar(QStringLiteral("SELECT max(rowid) FROM \"Object\"")).toLongLong() >=
            LargeCatalogueRows();
    const bool prepared =
        large && std::any_of(wanted.begin(), wanted.end(),
                             [](const MissingSpeedIndex& index) { return index.opening; });
    if ((!prepared && refuse()) || wanted.empty())
        return false;
    const int missing = int(wanted.size());
    int reminderIndexes = 0;
    for (const MissingSpeedIndex& index : wanted)
        reminderIndexes += index.reminders ? 1 : 0;
    if (prepared) {
        // The opening waits for the indexes of the first list and the small tables; the tree's
        // come next, as the tree is read beside them; then the others.
        QStringList statements;
        int openingStatements = 0;
        int treeStatements = 0;
        for (const MissingSpeedIndex& index : wanted) {
            if (index.opening && !index.tree)
                statements.insert(openingStatements++, index.sql);
            else if (index.tree)
                statements.insert(openingStatements + treeStatements++, index.sql);
            else
                statements << index.sql;
        }
        if (state.hooks.showProgress)
            state.hooks.showProgress(progressText(0, missing));
        startBackgroundBuild(state, db, statements, 0, missing, reminderIndexes, true,
                             openingStatements, openingStatements + treeStatements);
        return true;
    }
    platform::WaitPointer wait;
    QElapsedTimer clock;
    clock.start();
    bool noted = false;
    const auto note = [&state, &noted, large, &clock, paintNote](int built, int total) {
        if (!state.hooks.showProgress || (!large && clock.elapsed() < 1000))
            return;
        noted = true;
        state.hooks.showProgress(progressText(built, total));
        // The work that the note tells of holds the event loop, from before the window was
        // first painted: the window is shown and painted now, and the user's input waits.
        if (paintNote && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QStringList later;
    int built = 0;
    db.execute(QString::fromLatin1(kBuildingCache));
    try {
        for (const MissingSpeedIndex& index : wanted) {
            if (large && !index.opening) {
                later << index.sql;
                continue;
            }
            note(built, missing);
            db.execute(index.sql);
            ++built;
        }
    } catch (const engine::DbError& error) {
        // Building an index reads every row of the table, so a damaged page is found here: it
        // must reach the opening, which offers the repair. Anything else (a full disk, a file
        // that cannot be written, a lock held past the busy timeout) only makes the file
        // slower, and is said.
        releaseBuildingCache(db);
        if (error.number() == engine::errc::Unreadable) {
            if (noted)
                clearNote(state);
            throw;
        }
        noteIndexesNotBuilt(state, error);
        return false;
    }
    releaseBuildingCache(db);
    if (later.isEmpty()) {
        if (noted)
            clearNote(state);
        return false;
    }
    // The background build works over a connection of its own: this one goes back to the
    // cache it works with before the explorer shows.
    note(built, missing);
    startBackgroundBuild(state, db, later, built, missing, reminderIndexes, false, 0, 0);
    return false;
}

// While the shared connection waits for another program's lock, the windows go on painting
// under the hourglass and the timers run; the wait counts as an operation in progress, so that
// the reminder ticker's tick, which writes, skips its turn instead of writing in the middle of
// it.
engine::LockWaitSteps paintWhileLocked(AppState& state) {
    struct Wait {
        std::optional<OperationInProgress> operation;
        std::optional<platform::PaintingWait> painting;
    };
    return [&state, wait = std::make_shared<Wait>()](engine::LockWait step) {
        switch (step) {
            case engine::LockWait::Begun:
                wait->operation.emplace(state);
                wait->painting.emplace();
                break;
            case engine::LockWait::Step:
                if (wait->painting)
                    wait->painting->step();
                break;
            case engine::LockWait::Ended:
                wait->painting.reset();
                wait->operation.reset();
                break;
        }
    };
}

// Without `waitForLocks`, the opening of a timer's tick: it waits for no other program and lets
// no events run. An identifier that the program cannot hold is looked for before the opening
// writes anything (the indexes it makes), so that a file refused for it is left as it was; a
// file being prepared is looked at by its preparation, while nothing acts on it.
std::unique_ptr<engine::Database> openCatalogue(AppState& state, const QString& path,
                                                bool waitForLocks, bool& preparing,
                                                std::optional<UnholdableIdentifier>& unholdable) {
    auto db = engine::Database::open(path, DatabasePassword(), waitForLocks);
    preparing = buildSpeedIndexes(state, *db, waitForLocks, [&] {
        unholdable = FindUnholdableIdentifier(*db);
        return unholdable.has_value();
    });
    db->setWaitForLocks(true);
    return db;
}

void closeQuietly(AppState& state) {
    if (state.CurrentDb) {
        try {
            state.CurrentDb->close();
        } catch (...) {
        }
    }
    state.CurrentDb.reset();
    SharedConnectionClosed(state);
}

// Damage that a command met after the opening, come to the common error box instead of the
// engine's words: its repair is asked about now. A command whose transaction is still open on
// the connection (the box came from within it) would have the connection closed under it, so
// the question then comes from the event loop, once that transaction has ended.
void askRepairWhenFree(AppState& state, const engine::Database* met) {
    if (DamageRouteOwner() != &state || state.CurrentDb.get() != met || !met->damageFound())
        return;
    if (met->inTransaction() || met->inLockWaitStep()) {
        QTimer::singleShot(kAfterLockWaitMs, QCoreApplication::instance(),
                           [&state, met] { askRepairWhenFree(state, met); });
        return;
    }
    GetDatabase(state, state.CurrentDbPath);
}

bool routeDamageMet(AppState& state, const engine::DbError& error) {
    if (!IsDamageMet(state, error))
        return false;
    const engine::Database* met = state.CurrentDb.get();
    if (met->inTransaction() || met->inLockWaitStep())
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [&state, met] { askRepairWhenFree(state, met); });
    else
        GetDatabase(state, state.CurrentDbPath);
    return true;
}

// Opens `path` into the shared connection, offering one repair of a file whose format cannot
// be read. `damaged` tells that the connection just closed met damage in the file: the repair
// is offered before the file is opened again. Returns false when the user declined the repair.
// With `busy`, a file that another program holds locked is given up at once and quietly, and
// `busy` set.
bool openShared(AppState& state, const QString& path, bool damaged = false, bool* busy = nullptr) {
    bool repaired = false;
    // Copies that repairs of the file left when they were stopped (the program killed, the
    // machine switched off) would stay beside it for good, each as large as the file.
    engine::RemoveLeftoverRepairCopies(path);
    for (;;) {
        if (!damaged) {
            try {
                bool preparing = false;
                std::optional<UnholdableIdentifier> unholdable;
                std::unique_ptr<engine::Database> db =
                    openCatalogue(state, path, busy == nullptr, preparing, unholdable);
                // Read at 32 bits, an identifier wider than that or a fraction names another
                // row, and an action on one of two rows that share an identifier reaches both:
                // the file is not opened, so that no action can reach a row not chosen.
                if (unholdable) {
                    db.reset();
                    MsgBox(UnholdableIdentifierText(path, *unholdable), MsgButtons::OK,
                           MsgIcon::Critical);
                    return true;
                }
                state.CurrentDb = std::move(db);
                state.CurrentDb->setLockWaitSteps(paintWhileLocked(state));
                SetDamageRoute(&state, [&state](const engine::DbError& met) {
                    return routeDamageMet(state, met);
                });
                // What the windows show was read from the damaged file, or not at all.
                if (repaired && state.hooks.catalogueRepaired)
                    state.hooks.catalogueRepaired();
                return true;
            } catch (const engine::DbError& error) {
                if (busy && error.number() == engine::errc::Locked) {
                    *busy = true;
                    return false;
                }
                if (error.number() != engine::errc::Unreadable || repaired) {
                    ShowDbError(error);
                    return true;
                }
            }
        }
        damaged = false;
        // Nothing of a file keyed with another password, or of another program's file, can be
        // read: it is not called damaged, and no repair is offered that could salvage nothing.
        if (!engine::Database::canSalvage(path, DatabasePassword())) {
            MsgBox(UnreadableFileText(path), MsgButtons::OK, MsgIcon::Critical);
            return true;
        }
        const MsgAnswer answer = [&] {
            const QString asked = std::exchange(repairAskedOf, path);
            const MsgAnswer given =
                MsgBox(RepairQuestionText(path), MsgButtons::OKCancel, MsgIcon::Critical);
            repairAskedOf = asked;
            return given;
        }();
        if (answer != MsgAnswer::OK) {
            platform::RestoreDefaultPointer();
            return false;
        }
        try {
            // One repair per call. A repair that salvages nothing keeps the file as it was.
            const CatalogueRepairReport report =
                RepairCatalogue(path, DatabasePassword(), platform::Now());
            repaired = true;
            // Rows of a damaged page are lost: the user is told what was kept and where the
            // original is.
            MsgBox(RepairReportText(report.kept, report.containersMade), MsgButtons::OK,
                   MsgIcon::Information);
        } catch (const engine::DbError& error) {
            if (error.number() == engine::errc::DiskFull)
                MsgBox(RepairDiskFullText(path), MsgButtons::OK, MsgIcon::Critical);
            else
                ShowDbError(error);
            return true;
        }
    }
}

}  // namespace

void SharedConnectionClosed(AppState& state) {
    // A build ended with its connection tells nothing more, not even its end; what it read
    // goes with it.
    if (runningBuild.state != &state || state.CurrentDb || !runningBuild.build.expired())
        return;
    runningBuild = {};
    clearNote(state);
}

bool CatalogueBeingPrepared(const AppState& state) {
    return runningBuild.state == &state && !runningBuild.build.expired() && runningBuild.preparing;
}

bool CatalogueReadyToShow(const AppState& state) {
    return !CatalogueBeingPrepared(state) || runningBuild.readsDone;
}

std::optional<std::vector<TreeNodeRow>> TakePreparedTree(const AppState& state,
                                                         const engine::Database& db) {
    if (runningBuild.state != &state || runningBuild.db != &db || !runningBuild.readsDone ||
        !runningBuild.reads || runningBuild.build.expired())
        return std::nullopt;
    return std::exchange(runningBuild.reads->tree, std::nullopt);
}

std::optional<std::vector<qint64>> PreparedCabinetRows(const AppState& state,
                                                       const engine::Database& db,
                                                       const QString& key) {
    if (!CatalogueBeingPrepared(state) || runningBuild.db != &db || !runningBuild.readsDone ||
        !runningBuild.reads || !runningBuild.reads->cabinets)
        return std::nullopt;
    // Every row directly inside a cabinet was read, so a cabinet not found holds none.
    if (!CabinetRows::IsCabinetKey(key))
        return std::nullopt;
    const std::vector<qint64>* rows = runningBuild.reads->cabinets->find(key);
    if (!rows)
        return std::vector<qint64>();
    if (rows->size() > kMostRowsListedByNumber)
        return std::nullopt;
    return *rows;
}

bool ReminderIndexesBeingBuilt(const AppState& state) {
    return runningBuild.state == &state && !runningBuild.build.expired() &&
           runningBuild.reminderIndexesLeft > 0;
}

qint64 LargeCatalogueRows() {
    return largeCatalogueRows;
}

void SetLargeCatalogueRows(qint64 rows) {
    largeCatalogueRows = rows;
}

engine::Database* GetDatabaseUnlessBusy(AppState& state, const QString& path, bool& busy) {
    busy = false;
    if (state.CurrentDb && state.CurrentDb->inLockWaitStep()) {
        busy = true;
        return nullptr;
    }
    if (!path.isEmpty() && path == repairAskedOf)
        return nullptr;
    // Only the opening waits in GetDatabase itself; an open connection to the same file is
    // handed out as it is, and a vanished file or a switch goes the common way.
    if (state.CurrentDb || path.isEmpty() || path != state.CurrentDbPath ||
        !QFileInfo(path).isFile())
        return GetDatabase(state, path);
    if (!openShared(state, path, false, &busy) || !state.CurrentDb)
        return nullptr;
    state.setCurrentDbPath(path);
    return state.CurrentDb.get();
}

engine::Database* GetDatabase(AppState& state, const QString& path) {
    // Asked from within a wait of the connection for another program's lock (a timer, a
    // pending call run while the windows paint): the connection can be neither used nor let
    // go before that wait ends. Nor is it handed out while its repair is being asked about.
    if (state.CurrentDb && state.CurrentDb->inLockWaitStep())
        return nullptr;
    if (!path.isEmpty() && path == repairAskedOf)
        return nullptr;
    if (path.isEmpty()) {
        state.CurrentDb.reset();
        SharedConnectionClosed(state);
        state.setCurrentDbPath(QString());
        return nullptr;
    }

    const bool present = QFileInfo(path).isFile();
    if (!present && state.CurrentDb && path == state.CurrentDbPath) {
        // The connection and the path go first: the box lets events run, and closing the
        // explorer and recomputing the command states ask for the database again. Those calls
        // must find no catalogue, not a second vanished file, so the loss is told once.
        const QString lost = state.CurrentDbPath;
        closeQuietly(state);
        state.setCurrentDbPath(QString());
        MsgBox(lost + QStringLiteral(" is no longer accessible."), MsgButtons::OK,
               MsgIcon::Critical);
        if (state.OpenWindows != 0)
            state.closeExplorer();
        state.refreshCommandState();
        return nullptr;
    }

    if (state.CurrentDb && path == state.CurrentDbPath && !state.CurrentDb->inTransaction() &&
        state.CurrentDb->fileReplaced()) {
        // Another program put another file under the catalogue's name: the connection still
        // holds the old one, which the windows show. It is let go as a vanished file is; the
        // file under the name now is opened afresh, with its own login, when the user opens it.
        const QString replaced = state.CurrentDbPath;
        closeQuietly(state);
        state.setCurrentDbPath(QString());
        MsgBox(ReplacedFileText(replaced), MsgButtons::OK, MsgIcon::Critical);
        if (state.OpenWindows != 0)
            state.closeExplorer();
        state.refreshCommandState();
        return nullptr;
    }

    if (!state.CurrentDb) {
        if (!openShared(state, path))
            return nullptr;
    } else if (path == state.CurrentDbPath && state.CurrentDb->fileLost() &&
               !state.CurrentDb->inTransaction()) {
        // A connection that could not read or write its file at all (a medium pulled during a
        // write and put back) fails every statement from then on: the file is opened afresh,
        // the engine playing back what the cut-off write left in its journal.
        closeQuietly(state);
        if (!openShared(state, path))
            return nullptr;
    } else if (path == state.CurrentDbPath && state.CurrentDb->damageFound()) {
        // Damage that a read met after the opening (a listing, the version check) gets the
        // repair the opening would have offered.
        closeQuietly(state);
        if (!openShared(state, path, true) || !state.CurrentDb) {
            // Declined, or not made, the repair leaves no connection: the windows, which show
            // what was read before the damage was met, close as for a vanished file, and the
            // repair is offered again when the file is next opened.
            state.setCurrentDbPath(QString());
            if (state.OpenWindows != 0)
                state.closeExplorer();
            state.refreshCommandState();
            return nullptr;
        }
    } else if (path != state.CurrentDbPath) {
        closeQuietly(state);
        state.setCurrentDbPath(QString());
        if (!openShared(state, path))
            return nullptr;
    }

    if (state.CurrentDb)
        state.setCurrentDbPath(path);
    return state.CurrentDb.get();
}

bool IsDamageMet(const AppState& state, const engine::DbError& error) {
    return error.number() == engine::errc::Unreadable && state.CurrentDb &&
           state.CurrentDb->damageFound();
}

bool AskRepairOfDamageMet(AppState& state, const engine::DbError& error) {
    if (!IsDamageMet(state, error))
        return false;
    GetDatabase(state, state.CurrentDbPath);
    return true;
}

void ShowReadFailure(AppState& state, const engine::DbError& error) {
    if (!AskRepairOfDamageMet(state, error))
        ShowDbError(error);
}

bool ReadRepairingDamage(AppState& state, const std::function<void(engine::Database&)>& read) {
    for (int pass = 0;; ++pass) {
        engine::Database* db = GetDatabase(state, state.CurrentDbPath);
        if (!db)
            return false;
        try {
            read(*db);
            return true;
        } catch (const engine::DbError& error) {
            // A repaired file that still fails is told of, not offered another repair.
            if (pass > 0 || !AskRepairOfDamageMet(state, error)) {
                platform::ShowErrorBox(
                    platform::ErrorText{error.number(), 0, error.description(), error.source()});
                return false;
            }
            if (!state.CurrentDb)
                return false;  // the repair was declined
        }
    }
}
