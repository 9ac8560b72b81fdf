#include "session/large_file_preparation.h"

#include "catalogue/background_index_build.h"
#include "catalogue/cabinet_rows.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_files.h"
#include "catalogue/error_box.h"
#include "catalogue/identifier_range.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <sqlcipher/sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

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

// Written by the reads' threads before they are told done, read in the window's thread after.
struct PreparedReads {
    std::optional<std::vector<TreeNodeRow>> tree;
    std::optional<CabinetRows> cabinets;
};

namespace {

// Up to how many rows a cabinet is listed by their row numbers, each named in the statement.
constexpr size_t kMostRowsListedByNumber = 20000;

using Preparation = LargeFilePreparation;
using PreparationOwner = std::weak_ptr<LargeFilePreparation>;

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
engine::Database* preparedConnection(const Preparation& prep, int generation) {
    const Preparation::Running& running = prep.running;
    if (running.generation != generation || running.build.expired() || !running.preparing)
        return nullptr;
    engine::Database* db = prep.state.CurrentDb.get();
    return db && db == running.db ? db : nullptr;
}

// The end of a large file's preparation: the file is damaged (the repair is offered at its next
// use, which the connect step makes at once), holds an identifier that the program cannot hold
// (it is closed, as an opening closes it), or is ready.
void endPreparation(Preparation& prep, engine::Database& db, bool damaged,
                    const IdentifierCheck& check) {
    AppState& state = prep.state;
    prep.running.preparing = false;
    const std::shared_ptr<PreparedReads> reads = prep.running.reads;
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
        state.CurrentDb.close();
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
void openingRead(const PreparationOwner& owner, int generation,
                 const std::shared_ptr<IdentifierCheck>& check) {
    const std::shared_ptr<Preparation> prep = owner.lock();
    engine::Database* db = prep ? preparedConnection(*prep, generation) : nullptr;
    if (!db)
        return;
    // Come while the connection waits for a lock, with the windows painting: it is made once
    // that wait has ended.
    if (db->inLockWaitStep()) {
        QTimer::singleShot(kAfterLockWaitMs, QCoreApplication::instance(),
                           [owner, generation, check] { openingRead(owner, generation, check); });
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
        endPreparation(*prep, *db, false, *check);
        return;
    }
    prep->running.readsDone = true;
    if (prep->state.hooks.catalogueReadyToShow)
        prep->state.hooks.catalogueReadyToShow();
}

// The indexes that the preparation waits for are built (or could not be), from the event loop.
void openingPrepared(const PreparationOwner& owner, int generation, bool damaged) {
    const std::shared_ptr<Preparation> prep = owner.lock();
    engine::Database* db = prep ? preparedConnection(*prep, generation) : nullptr;
    if (db && db->inLockWaitStep()) {
        QTimer::singleShot(
            kAfterLockWaitMs, QCoreApplication::instance(),
            [owner, generation, damaged] { openingPrepared(owner, generation, damaged); });
        return;
    }
    if (db)
        endPreparation(*prep, *db, damaged, IdentifierCheck{});
}

// Starts the background build of `statements` on `db`, of which `opened` of `missing` indexes
// were built already. With `preparing`, the file is being prepared until the first
// `openingStatements` of them are built, its identifiers checked, and its tree and the rows of
// its cabinets read.
// The reminders' indexes come after the first `beforeReminders` statements.
void startBackgroundBuild(AppState& state, engine::Database& db, const QStringList& statements,
                          int opened, int missing, int reminderIndexes, bool preparing,
                          int openingStatements, int beforeReminders) {
    Preparation& prep = *state.CurrentDb.preparation();
    const PreparationOwner owner = state.CurrentDb.preparation();
    const int generation = ++prep.buildsStarted;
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
        opening.readsDone = [owner, generation, check] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [owner, generation, check] { openingRead(owner, generation, check); },
                Qt::QueuedConnection);
        };
        opening.ready = [owner, generation](bool damaged) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [owner, generation, damaged] { openingPrepared(owner, generation, damaged); },
                Qt::QueuedConnection);
        };
    }
    auto build = std::make_shared<BackgroundIndexBuild>(
        db, DatabasePassword(), statements,
        [&state, &prep, opened, missing, reminderIndexes, beforeReminders](int more) {
            prep.running.reminderIndexesLeft =
                std::max(0, reminderIndexes - std::max(0, more - beforeReminders));
            if (state.hooks.showProgress)
                state.hooks.showProgress(progressText(opened + more, missing));
        },
        [&state, &prep, generation] {
            prep.running.reminderIndexesLeft = 0;
            const std::shared_ptr<BackgroundIndexBuild> ended =
                prep.running.generation == generation ? prep.running.build.lock() : nullptr;
            if (ended && ended->failure())
                noteIndexesNotBuilt(state, *ended->failure());
            else
                clearNote(state);
        },
        std::move(opening));
    prep.running = {&db, build, reminderIndexes, preparing, generation, std::move(reads), false};
    db.setCompanion(std::move(build));
}

}  // namespace

bool BuildSpeedIndexes(AppState& state, engine::Database& db, OpeningFrom from,
                       const std::function<bool()>& refuse) {
    const std::vector<MissingSpeedIndex> wanted = MissingSpeedIndexList(db);
    const bool large =
        !wanted.empty() &&
        db.scalar(QStringLiteral("SELECT max(rowid) FROM \"Object\"")).toLongLong() >=
            state.CurrentDb.largeCatalogueRows();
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
    const auto note = [&state, &noted, large, &clock, from](int built, int total) {
        if (!state.hooks.showProgress || (!large && clock.elapsed() < 1000))
            return;
        noted = true;
        state.hooks.showProgress(progressText(built, total));
        // The work that the note tells of holds the event loop, from before the window was
        // first painted: the window is shown and painted now, and the user's input waits.
        if (from == OpeningFrom::User && QCoreApplication::instance())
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

void SharedConnectionClosed(AppState& state) {
    // A build ended with its connection tells nothing more, not even its end; what it read
    // goes with it.
    Preparation::Running& running = state.CurrentDb.preparation()->running;
    if (running.generation == 0 || state.CurrentDb || !running.build.expired())
        return;
    running = {};
    clearNote(state);
}

bool CatalogueBeingPrepared(const AppState& state) {
    const Preparation::Running& running = state.CurrentDb.preparation()->running;
    return !running.build.expired() && running.preparing;
}

bool CatalogueReadyToShow(const AppState& state) {
    return !CatalogueBeingPrepared(state) || state.CurrentDb.preparation()->running.readsDone;
}

std::optional<std::vector<TreeNodeRow>> TakePreparedTree(const AppState& state,
                                                         const engine::Database& db) {
    const Preparation::Running& running = state.CurrentDb.preparation()->running;
    if (running.db != &db || !running.readsDone || !running.reads || running.build.expired())
        return std::nullopt;
    return std::exchange(running.reads->tree, std::nullopt);
}

std::optional<std::vector<qint64>> PreparedCabinetRows(const AppState& state,
                                                       const engine::Database& db,
                                                       const QString& key) {
    const Preparation::Running& running = state.CurrentDb.preparation()->running;
    if (!CatalogueBeingPrepared(state) || running.db != &db || !running.readsDone ||
        !running.reads || !running.reads->cabinets)
        return std::nullopt;
    // Every row directly inside a cabinet was read, so a cabinet not found holds none.
    if (!CabinetRows::IsCabinetKey(key))
        return std::nullopt;
    const std::vector<qint64>* rows = running.reads->cabinets->find(key);
    if (!rows)
        return std::vector<qint64>();
    if (rows->size() > kMostRowsListedByNumber)
        return std::nullopt;
    return *rows;
}

bool ReminderIndexesBeingBuilt(const AppState& state) {
    const Preparation::Running& running = state.CurrentDb.preparation()->running;
    return !running.build.expired() && running.reminderIndexesLeft > 0;
}
