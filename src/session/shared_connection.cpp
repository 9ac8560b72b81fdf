#include "session/shared_connection.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_files.h"
#include "catalogue/error_box.h"
#include "catalogue/identifier_range.h"
#include "catalogue/login_rows.h"
#include "catalogue/missing_tables.h"
#include "platform/message_box.h"
#include "platform/painting_wait.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/repair_offer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

QString RepairQuestionText(const QString& path) {
    return InvalidVersionText() + QStringLiteral(" - ") + path + QStringLiteral(".") +
           QStringLiteral("\r\n") +
           QStringLiteral("The database may be damaged. Press \"OK\" to repair the database.");
}

QString RepairReportText(const engine::RepairReport& report, int containersMade, bool loginLost) {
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
    // Rows read only in part are named apart from those not read at all.
    QStringList cut;
    const auto cutOf = [&](const QString& table) {
        for (const auto& [cutTable, rows] : report.rowsCut) {
            if (cutTable == table)
                return rows;
        }
        return 0;
    };
    for (const auto& [table, rows] : report.rowsCut)
        cut << table + QLatin1Char(' ') + QString::number(rows);
    // Where the damaged file could still count a table's rows, the rows it held and could not
    // give up are said too.
    QStringList unread;
    for (const auto& [table, before] : report.rowsBefore) {
        for (const auto& [keptTable, rows] : report.rowsKept) {
            if (keptTable == table && before > rows + cutOf(table))
                unread << table + QLatin1Char(' ') + QString::number(before - rows - cutOf(table));
        }
    }
    const QString notRead = unread.isEmpty()
                                ? QString()
                                : QStringLiteral(".\r\nRows that could not be read: ") +
                                      unread.join(QStringLiteral(", "));
    const QString readInPart =
        cut.isEmpty()
            ? QString()
            : QStringLiteral(".\r\nRows left out because only part of them could be read: ") +
                  cut.join(QStringLiteral(", "));
    const QString emptied = lost.isEmpty()
                                ? QString()
                                : QStringLiteral(".\r\nTables lost and made again empty: ") +
                                      lost.join(QStringLiteral(", "));
    const QString login =
        loginLost ? QStringLiteral(
                        ".\r\nThe login could not be read from the damaged file, so the "
                        "catalogue now opens without asking for one: if it had a "
                        "login, set it again")
                  : QString();
    return QStringLiteral("The database was repaired.\r\nRows kept: ") +
           tables.join(QStringLiteral(", ")) + notRead + readInPart + emptied + made + login +
           QStringLiteral(".\r\nThe damaged original was kept as ") + report.keptPath +
           QStringLiteral(".");
}

QString ReplacedFileText(const QString& path, bool openedAgain) {
    return path + (openedAgain
                       ? QStringLiteral(" was replaced or changed by another program while it was "
                                        "open. It has been closed, and is opened again as the "
                                        "file it is now.")
                       : QStringLiteral(" was replaced or changed by another program while it was "
                                        "open. It has been closed: open it again to see what it "
                                        "holds now."));
}

void OpenAgainAsAnOpeningDoes(AppState& state, const QString& path) {
    if (!state.hooks.connectCatalogue)
        return;
    // From the event loop: whatever asked for the database has ended on getting none, and its
    // windows are not rebuilt under it.
    QTimer::singleShot(0, QCoreApplication::instance(), [&state, path] {
        // The state is gone (its connection's damage route went with it), or a catalogue was
        // opened meanwhile.
        if (DamageRouteOwner() != &state || state.CurrentDb || !state.CurrentDbPath.isEmpty())
            return;
        state.hooks.connectCatalogue(path);
    });
}

void LetGoOfReplacedCatalogue(AppState& state) {
    // The connection still holds the old file, which the windows show, and what it reads of
    // a catalogue written over it would look like damage. It is let go as a vanished file is,
    // and the file under the name now is opened afresh as an opening opens one, with its own
    // version check and login.
    const QString replaced = state.CurrentDbPath;
    state.CurrentDb.close();
    state.setCurrentDbPath(QString());
    MsgBox(ReplacedFileText(replaced, bool(state.hooks.connectCatalogue)), MsgButtons::OK,
           MsgIcon::Critical);
    if (state.OpenWindows != 0)
        state.closeExplorer();
    state.refreshCommandState();
    OpenAgainAsAnOpeningDoes(state, replaced);
}

QString UnreadableFileText(const QString& path) {
    return QStringLiteral("The file ") + path +
           QStringLiteral(
               " cannot be read with this program's database password. It was made "
               "with another password, it is not a catalogue, or it is damaged beyond "
               "repair. The file has been left as it was.");
}

QString RepairDiskFullText(const QString& path) {
    return engine::CatalogueDiskFullText() + QStringLiteral(", so the database ") + path +
           QStringLiteral(
               " could not be repaired. The file has been left as it was; the repair is "
               "offered again the next time it is opened, once there is room on that disk.");
}

QString OpeningDiskFullText(const QString& path) {
    const bool journal = QFileInfo::exists(path + QStringLiteral("-journal"));
    return engine::CatalogueDiskFullText() + QStringLiteral(", so the database ") + path +
           QStringLiteral(" could not be opened.\r\n") +
           (journal ? QStringLiteral("A write to it that was cut off left its journal beside "
                                     "it, and there is no room to check the file with the "
                                     "journal played back. The file and its journal have been "
                                     "left as they were")
                    : QStringLiteral("The file has been left as it was")) +
           QStringLiteral("; it opens once there is room on that disk.");
}

namespace {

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

// The opening of a timer's tick waits for no other program and lets no events run. An identifier
// that the program cannot hold is looked for before the opening writes anything (the indexes it
// makes), so that a file refused for it is left as it was; a file being prepared is looked at by
// its preparation, while nothing acts on it.
std::unique_ptr<engine::Database> openCatalogue(AppState& state, const QString& path,
                                                OpeningFrom from, bool& preparing,
                                                std::optional<UnholdableIdentifier>& unholdable) {
    auto db = engine::Database::open(path, DatabasePassword(), from == OpeningFrom::User);
    preparing = BuildSpeedIndexes(state, *db, from, [&] {
        unholdable = FindUnholdableIdentifier(*db);
        return unholdable.has_value();
    });
    db->setWaitForLocks(true);
    return db;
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

// One opening of `path` into the shared connection. From the timer, a file that another
// program holds locked is given up at once and quietly.
OpeningPass openOnce(AppState& state, const QString& path, OpeningFrom from) {
    try {
        bool preparing = false;
        std::optional<UnholdableIdentifier> unholdable;
        std::unique_ptr<engine::Database> db =
            openCatalogue(state, path, from, preparing, unholdable);
        // Read at 32 bits, an identifier wider than that or a fraction names another row, and
        // an action on one of two rows that share an identifier reaches both: the file is not
        // opened, so that no action can reach a row not chosen.
        if (unholdable) {
            db.reset();
            MsgBox(UnholdableIdentifierText(path, *unholdable), MsgButtons::OK, MsgIcon::Critical);
            return OpeningPass::ended(OpenOutcome::Failed);
        }
        // Each opening, a reopening of the current file included, finds every table that the
        // catalogue's operations read.
        MakeMissingTables(*db);
        state.CurrentDb.hold(std::move(db));
        state.CurrentDb->setLockWaitSteps(paintWhileLocked(state));
        SetDamageRoute(&state,
                       [&state](const engine::DbError& met) { return routeDamageMet(state, met); });
        return OpeningPass::ended(OpenOutcome::Opened);
    } catch (const engine::DbError& error) {
        if (from == OpeningFrom::Timer && error.number() == engine::errc::Locked)
            return OpeningPass::ended(OpenOutcome::Busy);
        if (error.number() == engine::errc::Unreadable)
            return OpeningPass::damaged(error);
        // Said in plain words: nothing of the file was changed, and room is all it needs.
        if (error.number() == engine::errc::DiskFull) {
            MsgBox(OpeningDiskFullText(path), MsgButtons::OK, MsgIcon::Critical);
            return OpeningPass::ended(OpenOutcome::Failed);
        }
        ShowDbError(error);
        return OpeningPass::ended(OpenOutcome::Failed);
    }
}

// Opens `path` into the shared connection, offering one repair of a file whose format cannot
// be read. With `damageMet`, the connection open on it met damage in the file: the repair is
// offered before the file is opened again.
OpenOutcome openShared(AppState& state, const QString& path, OpeningFrom from,
                       bool damageMet = false) {
    // Copies that repairs of the file left when they were stopped (the program killed, the
    // machine switched off) would stay beside it for good, each as large as the file.
    engine::RemoveLeftoverRepairCopies(path);
    const auto steps = [&state, &path, from] { return openOnce(state, path, from); };
    return damageMet ? RepairThenOpen(state, path, steps) : OpenOfferingRepair(state, path, steps);
}

}  // namespace

SharedConnection::SharedConnection(AppState& state)
    : preparation_(std::make_shared<LargeFilePreparation>(state)) {}

SharedConnection::~SharedConnection() = default;

void SharedConnection::hold(std::unique_ptr<engine::Database> db) {
    db_ = std::move(db);
    noteLoginRows();
}

namespace {

qint64 commitsOfOthers(engine::Database& db) {
    return db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

// When the file at `path` last changed, to the nanosecond, and its size: no write reaches the
// file without changing them, so that the file needs no read while they stay.
std::optional<std::pair<qint64, qint64>> lastChangeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair<qint64, qint64>{qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                                     qint64(st.st_size)};
}

}  // namespace

void SharedConnection::noteLoginRows() {
    loginLookedAt_ = -1;
    loginRows_.reset();
    fileChangeSeen_.reset();
    if (!db_)
        return;
    try {
        fileChangeSeen_ = lastChangeOf(db_->path());
        loginLookedAt_ = commitsOfOthers(*db_);
        loginRows_ = LoginRowsAsRead(*db_);
    } catch (const engine::DbError&) {
    }
}

bool SharedConnection::loginChangedMeanwhile() {
    // Only a login where none was asked keeps out a user who was let in: a login that another
    // program changed or removed was given once here, under the name it still bears, or asks
    // for nothing.
    if (!db_ || !loginRows_ || !loginRows_->isEmpty())
        return false;
    const auto change = lastChangeOf(db_->path());
    if (!change || change == fileChangeSeen_)
        return false;
    fileChangeSeen_ = change;
    try {
        // A read of the file, as any other, under the busy pointer.
        const platform::WaitPointer reading;
        const qint64 commits = commitsOfOthers(*db_);
        if (commits == loginLookedAt_)
            return false;
        loginLookedAt_ = commits;
        loginRows_ = LoginRowsAsRead(*db_);
        return !loginRows_->isEmpty();
    } catch (const engine::DbError&) {
        return false;
    }
}

void SharedConnection::close() {
    if (db_) {
        try {
            db_->close();
        } catch (...) {
        }
    }
    db_.reset();
    SharedConnectionClosed(preparation_->state);
}

qint64 SharedConnection::largeCatalogueRows() const {
    return preparation_->largeCatalogueRows;
}

void SharedConnection::setLargeCatalogueRows(qint64 rows) {
    preparation_->largeCatalogueRows = rows;
}

engine::Database* GetDatabaseUnlessBusy(AppState& state, const QString& path, bool& busy) {
    busy = false;
    if (state.CurrentDb && state.CurrentDb->inLockWaitStep()) {
        busy = true;
        return nullptr;
    }
    if (RepairBeingAskedOf(path))
        return nullptr;
    // Only the opening waits in GetDatabase itself; an open connection to the same file is
    // handed out as it is, and a vanished file or a switch goes the common way.
    if (state.CurrentDb || path.isEmpty() || path != state.CurrentDbPath ||
        !QFileInfo(path).isFile())
        return GetDatabase(state, path);
    const OpenOutcome outcome = openShared(state, path, OpeningFrom::Timer);
    busy = outcome == OpenOutcome::Busy;
    if (outcome != OpenOutcome::Opened)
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
    if (RepairBeingAskedOf(path))
        return nullptr;
    if (path.isEmpty()) {
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        return nullptr;
    }

    const bool present = QFileInfo(path).isFile();
    if (!present && state.CurrentDb && path == state.CurrentDbPath) {
        // The connection and the path go first: the box lets events run, and closing the
        // explorer and recomputing the command states ask for the database again. Those calls
        // must find no catalogue, not a second vanished file, so the loss is told once.
        const QString lost = state.CurrentDbPath;
        state.CurrentDb.close();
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
        LetGoOfReplacedCatalogue(state);
        return nullptr;
    }

    if (!state.CurrentDb) {
        if (openShared(state, path, OpeningFrom::User) != OpenOutcome::Opened)
            return nullptr;
    } else if (path == state.CurrentDbPath && state.CurrentDb->fileLost() &&
               !state.CurrentDb->inTransaction()) {
        // A connection that could not read or write its file at all (a medium pulled during a
        // write and put back) fails every statement from then on: the file is opened afresh,
        // the engine playing back what the cut-off write left in its journal.
        state.CurrentDb.close();
        if (openShared(state, path, OpeningFrom::User) != OpenOutcome::Opened)
            return nullptr;
    } else if (path == state.CurrentDbPath && state.CurrentDb->damageFound()) {
        // Damage that a read met after the opening (a listing, the version check) gets the
        // repair the opening would have offered.
        if (openShared(state, path, OpeningFrom::User, true) != OpenOutcome::Opened)
            return nullptr;
    } else if (path != state.CurrentDbPath) {
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        if (openShared(state, path, OpeningFrom::User) != OpenOutcome::Opened)
            return nullptr;
    }

    // Looked at last, on a connection that is sound as far as it knows: the login rows are read
    // like any rows, and what such a read meets is left to the command's own reads.
    if (state.CurrentDb && path == state.CurrentDbPath && !state.CurrentDb->inTransaction() &&
        !state.CurrentDb->fileLost() && !state.CurrentDb->damageFound() &&
        state.CurrentDb.loginChangedMeanwhile()) {
        LetGoOfReplacedCatalogue(state);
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
    const QString path = state.CurrentDbPath;
    const auto steps = [&] {
        engine::Database* db = GetDatabase(state, path);
        if (!db)
            return OpeningPass::ended(OpenOutcome::Failed);
        try {
            read(*db);
            return OpeningPass::ended(OpenOutcome::Opened);
        } catch (const engine::DbError& error) {
            if (IsDamageMet(state, error))
                return OpeningPass::damaged(error);
            platform::ShowErrorBox(
                platform::ErrorText{error.number(), 0, error.description(), error.source()});
            return OpeningPass::ended(OpenOutcome::Failed);
        }
    };
    return OpenOfferingRepair(state, path, steps) == OpenOutcome::Opened;
}
