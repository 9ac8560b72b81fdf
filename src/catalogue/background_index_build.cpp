#include "catalogue/background_index_build.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"

#include <QMetaObject>
#include <QObject>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The page cache of the building connection: enough for the sort of one index's keys in
// memory; the table's pages pass through it, read again for each index, so that the build
// never holds the table as well as the program's own cache. The index being built stays in
// memory until it is committed whatever the cache's size (it is never written to the file
// half-built, which would lock the file against the program's reads).
constexpr const char* kBuildCache = "PRAGMA cache_size = -32768";
// The page cache of a read beside the opening: it passes over the table once, keeping nothing.
constexpr const char* kReadCache = "PRAGMA cache_size = -2048";
// How long the program must have left the file alone before the build goes on: long enough
// for a connection waiting in its short steps (see Database::setWaitForLocks) to take the file
// first. A write of the program that then holds the file is waited for by the build's own busy
// handler; a read that had to wait (only ever while an index is being committed) has nothing more
// to wait for.
constexpr std::chrono::milliseconds kQuietFor(50);
constexpr std::chrono::milliseconds kQuietStep(10);

}  // namespace

BackgroundIndexBuild::BackgroundIndexBuild(engine::Database& shared, const QString& password,
                                           QStringList statements,
                                           std::function<void(int built)> progress,
                                           std::function<void()> finished,
                                           IndexBuildOpening opening)
    : sharedDb_(shared),
      shared_(shared.handle()),
      path_(shared.path()),
      password_(password),
      statements_(std::move(statements)),
      progress_(std::move(progress)),
      finished_(std::move(finished)),
      opening_(std::move(opening)),
      receiver_(std::make_unique<QObject>()) {
    thread_ = std::thread([this] { run(); });
    // From now on the shared connection, when it has to wait for the file, tells the build to
    // give way, and waits as the engine waits. Told only once the thread runs: a build whose
    // thread the system refuses is no build, and nothing may be left pointing at it.
    sharedDb_.setBusyNotice(&BackgroundIndexBuild::onSharedBusy, this);
}

BackgroundIndexBuild::~BackgroundIndexBuild() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    sharedDb_.setBusyNotice(nullptr, nullptr);
}

void BackgroundIndexBuild::onSharedBusy(void* self) {
    static_cast<BackgroundIndexBuild*>(self)->yield_ = true;
}

int BackgroundIndexBuild::onStep(void* self) {
    const auto* build = static_cast<BackgroundIndexBuild*>(self);
    return build->stop_ || build->yield_ ? 1 : 0;
}

int BackgroundIndexBuild::onStop(void* self) {
    return static_cast<BackgroundIndexBuild*>(self)->stop_ ? 1 : 0;
}

int BackgroundIndexBuild::onOwnBusy(void* self, int count) {
    // The program holds the file for a write of its own: the build waits for it, for as long
    // as it takes, unless it is ended meanwhile.
    const auto* build = static_cast<BackgroundIndexBuild*>(self);
    if (build->stop_ || count > 30000)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 1;
}

void BackgroundIndexBuild::post(std::function<void()> call) {
    QMetaObject::invokeMethod(receiver_.get(), std::move(call), Qt::QueuedConnection);
}

void BackgroundIndexBuild::waitForQuiet() {
    do {
        yield_ = false;
        for (auto waited = std::chrono::milliseconds(0); waited < kQuietFor && !stop_;
             waited += kQuietStep)
            std::this_thread::sleep_for(kQuietStep);
    } while (yield_ && !stop_);
}

bool BackgroundIndexBuild::build(sqlite3* db, const QString& sql) {
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

bool BackgroundIndexBuild::buildGivingWay(sqlite3* db, const QString& sql, bool& damaged) {
    while (!stop_) {
        if (yield_)
            waitForQuiet();
        if (stop_)
            break;
        if (build(db, sql))
            return true;
        const int rc = sqlite3_errcode(db);
        // Given way to the program, or kept waiting by it: once more. Anything else (a damaged
        // page, a full disk) ends the build; the file works without the index.
        if ((rc & 0xff) != SQLITE_INTERRUPT && (rc & 0xff) != SQLITE_BUSY &&
            (rc & 0xff) != SQLITE_LOCKED) {
            const engine::DbError error = engine::ErrorFromSqlite(db, rc, QString());
            damaged = error.number() == engine::errc::Unreadable;
            failure_ = error;
            return false;
        }
    }
    return false;
}

void BackgroundIndexBuild::runOpeningRead(const std::function<void(engine::Database& own)>& read) {
    try {
        const std::unique_ptr<engine::Database> own = engine::Database::open(path_, password_);
        sqlite3* db = own->handle();
        sqlite3_exec(db, kReadCache, nullptr, nullptr, nullptr);
        sqlite3_busy_handler(db, &BackgroundIndexBuild::onOwnBusy, this);
        // The read goes on while the program reads beside it: only the end of the build stops it.
        sqlite3_progress_handler(db, 1000, &BackgroundIndexBuild::onStop, this);
        read(*own);
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    } catch (...) {
        // The read keeps what it met (a second connection that cannot be opened now, say: it
        // is then made otherwise); nothing of it may end the build.
    }
    if (--readsLeft_ == 0)
        postReadsDone();
}

void BackgroundIndexBuild::postReadsDone() {
    if (opening_.readsDone && !stop_)
        post([this] { opening_.readsDone(); });
}

void BackgroundIndexBuild::run() {
    std::unique_ptr<engine::Database> own;
    bool damaged = false;
    try {
        own = engine::Database::open(path_, password_);
    } catch (const engine::DbError& error) {
        // The file cannot be opened a second time now: it works without the indexes, and the
        // next opening makes them.
        damaged = error.number() == engine::errc::Unreadable;
    }
    const qsizetype openingCount = std::min<qsizetype>(opening_.statements, statements_.size());
    std::vector<std::thread> reads;
    readsLeft_ = int(opening_.reads.size());
    if (opening_.reads.empty())
        postReadsDone();
    for (const auto& read : opening_.reads) {
        try {
            reads.emplace_back([this, &read] { runOpeningRead(read); });
        } catch (const std::system_error&) {
            // The system gives the process no more threads now: the read is left unmade, as a
            // read that fails is, and the program makes it itself. Thrown on, it would end the
            // program, with the reads already started still running.
            if (--readsLeft_ == 0)
                postReadsDone();
        }
    }
    bool goOn = own != nullptr;
    int built = 0;
    const auto buildFrom = [&](qsizetype first, qsizetype end) {
        for (qsizetype i = first; i < end && goOn && !stop_; ++i) {
            goOn = buildGivingWay(own->handle(), statements_[i], damaged);
            if (!goOn)
                break;
            ++built;
            post([this, built] {
                if (progress_)
                    progress_(built);
            });
        }
    };
    if (own) {
        sqlite3* db = own->handle();
        sqlite3_exec(db, kBuildCache, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA cache_spill = OFF", nullptr, nullptr, nullptr);
        sqlite3_busy_handler(db, &BackgroundIndexBuild::onOwnBusy, this);
        sqlite3_progress_handler(db, 1000, &BackgroundIndexBuild::onStep, this);
        buildFrom(0, openingCount);
    }
    for (std::thread& read : reads)
        read.join();
    if (opening_.ready && !stop_) {
        post([this, damaged] { opening_.ready(damaged); });
    }
    if (own) {
        if (!damaged)
            buildFrom(openingCount, statements_.size());
        sqlite3_progress_handler(own->handle(), 0, nullptr, nullptr);
        own.reset();
    }
#ifdef __GLIBC__
    // Building sorted a large table in memory: what it took goes back to the system.
    malloc_trim(0);
#endif
    done_ = true;
    if (!stop_) {
        post([this] {
            if (finished_)
                finished_();
        });
    }
}
