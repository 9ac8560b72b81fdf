#include "session/shared_connection.h"

#include "catalogue/catalogue_repair.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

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
    return QStringLiteral("The database was repaired.\r\nRows kept: ") +
           tables.join(QStringLiteral(", ")) + made +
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

// Building the speed indexes of a large file takes seconds: the hourglass shows from the start,
// and a note in the status bar counts the indexes once the work has lasted a second, or from
// the start when the table is large enough for that.
void buildSpeedIndexes(AppState& state, engine::Database& db) {
    if (MissingSpeedIndexes(db) == 0)
        return;
    platform::WaitPointer wait;
    constexpr qint64 kLargeTable = 200000;
    const bool large =
        db.scalar(QStringLiteral("SELECT max(rowid) FROM \"Object\"")).toLongLong() >= kLargeTable;
    QElapsedTimer clock;
    clock.start();
    bool noted = false;
    EnsureSpeedIndexes(db, [&](int built, int missing) {
        if (!state.hooks.showProgress)
            return;
        if (built == missing) {
            if (noted)
                state.hooks.showProgress(QString());
            return;
        }
        if (!large && clock.elapsed() < 1000)
            return;
        noted = true;
        state.hooks.showProgress(
            QStringLiteral("Preparing the catalogue for fast access: %1 of %2 indexes built")
                .arg(built)
                .arg(missing));
    });
}

std::unique_ptr<engine::Database> openCatalogue(AppState& state, const QString& path) {
    auto db = engine::Database::open(path, DatabasePassword());
    buildSpeedIndexes(state, *db);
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
// be read. Returns false when the user declined the repair.
bool openShared(AppState& state, const QString& path) {
    bool repaired = false;
    for (;;) {
        try {
            state.CurrentDb = openCatalogue(state, path);
            return true;
        } catch (const engine::DbError& error) {
            if (error.number() != engine::errc::Unreadable || repaired) {
                ShowDbError(error);
                return true;
            }
        }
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
