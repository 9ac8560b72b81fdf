#include "reminders/status_pass_beside.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "platform/painting_wait.h"
#include "reminders/reminder_status.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The connection of the passes, for one catalogue of one state. It is used by one pass at a
// time, on that pass's thread, and opened, checked and let go on the program's thread between
// passes.
struct PassConnection {
    const AppState* state = nullptr;
    QString path;
    std::unique_ptr<engine::Database> db;
    std::unique_ptr<QObject> listening;  // ties the catalogue notice to this connection
    bool passing = false;                // a pass is using it on its thread
    bool letGoAfterPass = false;         // the catalogue changed while it was
};

PassConnection& passConnection() {
    static PassConnection kept;
    return kept;
}

void letGo() {
    PassConnection& kept = passConnection();
    // The pass under way keeps its connection to its end: it is let go once the pass is done.
    if (kept.passing) {
        kept.letGoAfterPass = true;
        return;
    }
    kept.letGoAfterPass = false;
    kept.db.reset();
    kept.listening.reset();
    kept.state = nullptr;
    kept.path.clear();
}

// The kept connection to the current catalogue, opened when there is none or when the one
// kept no longer reaches the file under that name (another program or a repair put another
// file there).
engine::Database* connectionFor(AppState& state) {
    PassConnection& kept = passConnection();
    if (kept.db &&
        (kept.state != &state || kept.path != state.CurrentDbPath || kept.db->fileReplaced()))
        letGo();
    if (kept.db)
        return kept.db.get();
    try {
        kept.db = engine::Database::open(state.CurrentDbPath, DatabasePassword());
    } catch (const engine::DbError&) {
        return nullptr;
    }
    kept.state = &state;
    kept.path = state.CurrentDbPath;
    kept.listening = std::make_unique<QObject>();
    state.catalogueChanged.listen([] { letGo(); }, kept.listening.get());
    return kept.db.get();
}

}  // namespace

bool StatusPassGoesBeside(AppState& state) {
    engine::Database* shared = state.CurrentDb.get();
    if (!shared || !shared->isOpen() || shared->inTransaction() || shared->inLockWaitStep() ||
        state.CurrentDbPath.isEmpty())
        return false;
    try {
        // The last row number: one look at the end of the table, where a count would read it.
        return shared->scalar(QStringLiteral("SELECT max(rowid) FROM Object")).toLongLong() >=
               state.CurrentDb.largeCatalogueRows();
    } catch (const engine::DbError&) {
        return false;
    }
}

namespace {

// Runs `work` on a thread of its own over the kept connection while the program's thread lets
// its windows paint and its timers run. False when no connection could be opened. A failure of
// the work is thrown on once the connection is back; damage met is noted on the shared one.
bool runBeside(AppState& state, bool waitForLocks,
               const std::function<void(engine::Database&)>& work) {
    engine::Database* db = connectionFor(state);
    if (!db)
        return false;
    const QString path = state.CurrentDbPath;
    db->setWaitForLocks(waitForLocks);
    PassConnection& kept = passConnection();

    std::optional<engine::DbError> failure;
    std::exception_ptr fault;  // anything else, such as a lack of memory
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    {
        // No tick, nor other work run from a timer, starts a pass or an operation meanwhile.
        const OperationInProgress underWay(state);
        platform::PaintingWait wait;
        kept.passing = true;
        std::thread pass;
        try {
            pass = std::thread([&] {
                try {
                    work(*db);
                } catch (const engine::DbError& error) {
                    failure = error;
                } catch (...) {
                    fault = std::current_exception();
                }
                const std::lock_guard<std::mutex> lock(mutex);
                done = true;
                ended.notify_one();
            });
        } catch (const std::system_error&) {
            // The system gives no thread: the pass is run on the program's own.
            kept.passing = false;
            db->setWaitForLocks(true);
            return false;
        }
        // The pass's thread is always waited for, whatever a step of the window's events
        // throws: a thread left running past its scope would end the program, and the pass
        // uses this frame's variables.
        std::exception_ptr stepFault;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (ended.wait_for(lock, std::chrono::milliseconds(5), [&] { return done; }))
                    break;
            }
            if (stepFault)
                continue;
            try {
                wait.step();
            } catch (...) {
                stepFault = std::current_exception();
            }
        }
        pass.join();
        kept.passing = false;
        if (stepFault) {
            db->setWaitForLocks(true);
            if (kept.letGoAfterPass)
                letGo();
            std::rethrow_exception(stepFault);
        }
    }
    db->setWaitForLocks(true);
    const bool damaged = failure && db->damageFound();
    // A connection that met a failure is not trusted with the next pass.
    if (kept.letGoAfterPass || failure || fault)
        letGo();
    if (fault)
        std::rethrow_exception(fault);
    if (failure) {
        if (damaged && state.CurrentDb && state.CurrentDbPath == path)
            state.CurrentDb->noteDamageFoundBeside();
        throw *failure;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::int32_t>> UpdateStatusesBeside(AppState& state, const QString& type,
                                                              const QDateTime& now,
                                                              bool waitForLocks) {
    std::vector<std::int32_t> written;
    if (!runBeside(state, waitForLocks,
                   [&](engine::Database& db) { written = UpdateStatuses(db, type, now); }))
        return std::nullopt;
    return written;
}

std::optional<QStringList> DueTextsBeside(AppState& state, const QString& type,
                                          const QDateTime& now, bool waitForLocks) {
    QStringList texts;
    try {
        if (!runBeside(state, waitForLocks,
                       [&](engine::Database& db) { texts = DueTexts(db, type, now); }))
            return std::nullopt;
    } catch (const engine::DbError&) {
        // DueTexts keeps what it gathered; nothing else can fail.
    }
    return texts;
}

bool StatusPassConnectionOpen() {
    return passConnection().db != nullptr;
}
