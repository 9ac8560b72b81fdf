#pragma once

#include "catalogue/engine_error.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QObject;
struct sqlite3;

namespace engine {
class Database;
}

// What the opening of a file waits for of a BackgroundIndexBuild (see there).
struct IndexBuildOpening {
    int statements = 0;
    // Each may throw; each keeps its own outcome.
    std::vector<std::function<void(engine::Database& own)>> reads;
    std::function<void()> readsDone;  // every read is done; told before `ready`
    std::function<void(bool damaged)> ready;
};

// Builds indexes of a catalogue file in a thread of its own, over a connection of its own,
// one after the other, while the program goes on working on the file through `shared`.
//
// Each index is one statement and so one transaction: until it commits, no connection sees
// it, and a build cut short (the program killed, the file closed) leaves the file as it was
// before that index. The program's own work always goes first: whenever the shared connection
// has to wait for the file, the build gives way at once (the index under way is dropped and
// made again once the program has left the file alone for a moment), so that nothing the
// user does waits for an index or fails for one.
//
// The first `opening.statements` indexes are those that the program waits
// for before it shows the file, and each of `opening.reads` is work that reads the whole table,
// which the program's thread must not wait for: each read runs at once, beside the building, in
// a thread and over a connection of its own (the engine lets them read while the index is
// being written; its commit waits for them); a read that fails, or that the system gives no
// thread, is left unmade, and made otherwise. `opening.readsDone` tells that the reads are done,
// the indexes perhaps still being built; `opening.ready` tells that all are done. A damaged
// page met by the indexes on the way there is told to `ready` (the file is then to be
// repaired, and the build ends); any other failure of those indexes leaves the file without
// them, as it was, and the build ends once the reads are done.
//
// `progress` (the number built so far), `opening.readsDone`, `opening.ready` and `finished`
// are called on the
// thread that started the build, from its event loop, and never after the build is gone;
// none of them may end the build. Ending the build (its destruction) stops the index or the
// check under way and waits for the thread.
class BackgroundIndexBuild {
  public:
    BackgroundIndexBuild(engine::Database& shared, const QString& password, QStringList statements,
                         std::function<void(int built)> progress, std::function<void()> finished,
                         IndexBuildOpening opening = {});
    ~BackgroundIndexBuild();
    BackgroundIndexBuild(const BackgroundIndexBuild&) = delete;
    BackgroundIndexBuild& operator=(const BackgroundIndexBuild&) = delete;

    // Whether the thread is done: every index built, or the build given up.
    bool done() const { return done_; }
    // Why the build was given up before every index was built (a full disk, a file that cannot
    // be written); nothing when all were built, or when it was ended. Read once `finished` has
    // been called.
    const std::optional<engine::DbError>& failure() const { return failure_; }

  private:
    void run();
    // Builds one statement, giving way to the program as often as it asks. False when it
    // failed otherwise; `damaged` then tells that the failure was a damaged page.
    bool buildGivingWay(sqlite3* db, const QString& sql, bool& damaged);
    bool build(sqlite3* db, const QString& sql);
    void runOpeningRead(const std::function<void(engine::Database& own)>& read);
    void postReadsDone();
    void waitForQuiet();
    void post(std::function<void()> call);
    static void onSharedBusy(void* self);
    static int onStep(void* self);
    static int onStop(void* self);
    static int onOwnBusy(void* self, int count);

    engine::Database& sharedDb_;
    sqlite3* shared_;
    QString path_;
    QString password_;
    QStringList statements_;
    std::function<void(int)> progress_;
    std::function<void()> finished_;
    IndexBuildOpening opening_;
    std::unique_ptr<QObject> receiver_;  // on the starting thread, for the calls posted to it
    std::atomic<bool> stop_{false};
    std::atomic<bool> yield_{false};  // the shared connection waited for the file
    std::atomic<bool> done_{false};
    std::atomic<int> readsLeft_{0};
    std::optional<engine::DbError> failure_;  // written by the build's thread before it ends
    std::thread thread_;
};
