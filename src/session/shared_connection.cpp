#include "session/shared_connection.h"

#include "catalogue/background_index_build.h"
#include "catalogue/catalogue_repair.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/identifier_range.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>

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
    const QString emptied = lost.isEmpty()
                                ? QString()
                                : QStringLiteral(".\r\nTables lost and made again empty: ") +
                                      lost.join(QStringLiteral(", "));
    return QStringLiteral("The database was repaired.\r\nRows kept: ") +
           tables.join(QStringLiteral(", ")) + emptied + made +
           QStringLiteral(".\r\nThe damaged original was kept as ") + report.keptPath +
           QStringLiteral(".");
}

QString UnreadableFileText(const QString& path) {
    return QStringLiteral("The file ") + path +
           QStringLiteral(
               " cannot be read with this program's database password. It was made "
               "with another password, it is not a catalogue, or it is damaged beyond "
               "repair. The file has been left as it was.");
}

namespace {

qint64 largeCatalogueRows = 100000;

// The background build of the shared connection, while one runs, and how many of the
// reminders' indexes (the first it builds) it has still to make.
struct RunningBuild {
    const AppState* state = nullptr;
    std::weak_ptr<BackgroundIndexBuild> build;
    int reminderIndexesLeft = 0;
};
RunningBuild runningBuild;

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

// Building the speed indexes of a large file takes seconds: the hourglass shows from the start,
// and a note in the status bar counts the indexes once the work has lasted a second, or from
// the start when the table is large enough for that. A large file is opened once the indexes
// that the explorer's first showing needs are there; the others are built in the background
// while the user works (the note keeps counting them).
void buildSpeedIndexes(AppState& state, engine::Database& db) {
    const std::vector<MissingSpeedIndex> wanted = MissingSpeedIndexList(db);
    if (wanted.empty())
        return;
    platform::WaitPointer wait;
    const bool large =
        db.scalar(QStringLiteral("SELECT max(rowid) FROM \"Object\"")).toLongLong() >=
        LargeCatalogueRows();
    const int missing = int(wanted.size());
    QElapsedTimer clock;
    clock.start();
    bool noted = false;
    const auto note = [&state, &noted, large, &clock](int built, int total) {
        if (!state.hooks.showProgress || (!large && clock.elapsed() < 1000))
            return;
        noted = true;
        state.hooks.showProgress(progressText(built, total));
    };
    QStringList later;
    int reminderIndexes = 0;
    int built = 0;
    db.execute(QString::fromLatin1(kBuildingCache));
    try {
        for (const MissingSpeedIndex& index : wanted) {
            if (large && !index.opening) {
                later << index.sql;
                if (index.reminders)
                    ++reminderIndexes;
                continue;
            }
            note(built, missing);
            db.execute(index.sql);
            ++built;
        }
    } catch (const engine::DbError& error) {
        // Building an index reads every row of the table, so a damaged page is found here: it
        // must reach the opening, which offers the repair. Anything else (a file that cannot
        // be written, a lock held past the busy timeout) only makes the file slower.
        releaseBuildingCache(db);
        if (noted)
            state.hooks.showProgress(QString());
        if (error.number() == engine::errc::Unreadable)
            throw;
        return;
    }
    if (later.isEmpty()) {
        releaseBuildingCache(db);
        if (noted)
            state.hooks.showProgress(QString());
        return;
    }
    // The background build works over a connection of its own: this one goes back to the
    // cache it works with before the explorer shows.
    releaseBuildingCache(db);
    note(built, missing);
    const int opened = built;
    auto build = std::make_shared<BackgroundIndexBuild>(
        db, DatabasePassword(), later,
        [&state, opened, missing, reminderIndexes](int more) {
            runningBuild.reminderIndexesLeft = std::max(0, reminderIndexes - more);
            if (state.hooks.showProgress)
                state.hooks.showProgress(progressText(opened + more, missing));
        },
        [&state] {
            runningBuild.reminderIndexesLeft = 0;
            if (state.hooks.showProgress)
                state.hooks.showProgress(QString());
        });
    runningBuild = {&state, build, reminderIndexes};
    db.setCompanion(std::move(build));
}

std::unique_ptr<engine::Database> openCatalogue(AppState& state, const QString& path,
                                                bool waitForLocks) {
    auto db = engine::Database::open(path, DatabasePassword(), waitForLocks);
    buildSpeedIndexes(state, *db);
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
}

// Opens `path` into the shared connection, offering one repair of a file whose format cannot
// be read. `damaged` tells that the connection just closed met damage in the file: the repair
// is offered before the file is opened again. Returns false when the user declined the repair.
// With `busy`, a file that another program holds locked is given up at once and quietly, and
// `busy` set.
bool openShared(AppState& state, const QString& path, bool damaged = false, bool* busy = nullptr) {
    bool repaired = false;
    for (;;) {
        if (!damaged) {
            try {
                std::unique_ptr<engine::Database> db = openCatalogue(state, path, busy == nullptr);
                // Read at 32 bits, an identifier wider than that names another row: the file is
                // not opened, so that no action on such a row can reach the other.
                if (const auto unholdable = FindUnholdableIdentifier(*db)) {
                    db.reset();
                    MsgBox(UnholdableIdentifierText(path, *unholdable), MsgButtons::OK,
                           MsgIcon::Critical);
                    return true;
                }
                state.CurrentDb = std::move(db);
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
        if (MsgBox(RepairQuestionText(path), MsgButtons::OKCancel, MsgIcon::Critical) !=
            MsgAnswer::OK) {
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
            ShowDbError(error);
            return true;
        }
    }
}

}  // namespace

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
    if (path.isEmpty()) {
        state.CurrentDb.reset();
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

    if (!state.CurrentDb) {
        if (!openShared(state, path))
            return nullptr;
    } else if (path == state.CurrentDbPath && state.CurrentDb->damageFound()) {
        // Damage that a read met after the opening (a listing, the version check) gets the
        // repair the opening would have offered.
        closeQuietly(state);
        if (!openShared(state, path, true))
            return nullptr;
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
