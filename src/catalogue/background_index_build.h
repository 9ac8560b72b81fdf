#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;
struct sqlite3;

namespace engine {
class Database;
}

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
// `progress` (the number built so far) and `finished` are called on the thread that started
// the build, from its event loop, and never after the build is gone. Ending the build (its
// destruction) stops the index under way and waits for the thread.
class BackgroundIndexBuild {
  public:
    BackgroundIndexBuild(engine::Database& shared, const QString& password, QStringList statements,
                         std::function<void(int built)> progress, std::function<void()> finished);
    ~BackgroundIndexBuild();
    BackgroundIndexBuild(const BackgroundIndexBuild&) = delete;
    BackgroundIndexBuild& operator=(const BackgroundIndexBuild&) = delete;

    // Whether the thread is done: every index built, or the build given up.
    bool done() const { return done_; }

  private:
    void run();
    bool build(sqlite3* db, const QString& sql);
    void waitForQuiet();
    void post(std::function<void()> call);
    static int onSharedBusy(void* self, int count);
    static int onStep(void* self);
    static int onOwnBusy(void* self, int count);

    engine::Database& sharedDb_;
    sqlite3* shared_;
    QString path_;
    QString password_;
    QStringList statements_;
    std::function<void(int)> progress_;
    std::function<void()> finished_;
    std::unique_ptr<QObject> receiver_;  // on the starting thread, for the calls posted to it
    std::atomic<bool> stop_{false};
    std::atomic<bool> yield_{false};  // the shared connection waited for the file
    std::atomic<bool> done_{false};
    std::thread thread_;
};
