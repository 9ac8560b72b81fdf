#include "catalogue/background_index_build.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::TempFolder;

constexpr uid_t kNobody = 65534;

// How many threads the processes of `user` run, as the system counts them against the user's
// limit on processes.
long threadsOf(uid_t user) {
    long threads = 0;
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoSymLinks)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        bool ours = false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Uid:"))
                ours = line.mid(4).simplified().split(' ').value(0).toLong() == long(user);
            else if (ours && line.startsWith("Threads:"))
                threads += line.mid(8).trimmed().toLong();
        }
    }
    return threads;
}

// Run in a child that has become another user, allowed one thread more than that user runs:
// the build's thread starts, its read's thread is refused. What the exit code says is in the
// test below.
int buildWithOneThreadLeft(const QString& path) {
    if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)
        return 10;
    const rlim_t allowed = rlim_t(threadsOf(kNobody) + 1);
    const rlimit limit{allowed, allowed};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0)
        return 11;
    try {
        auto shared = engine::Database::open(path, DatabasePassword());
        bool readRan = false;
        IndexBuildOpening opening;
        opening.statements = 1;
        opening.reads.push_back([&readRan](engine::Database&) { readRan = true; });
        {
            BackgroundIndexBuild build(*shared, DatabasePassword(),
                                       {"CREATE INDEX \"test.ByName\" ON Object (ObjectName)"}, {},
                                       {}, std::move(opening));
            for (int waited = 0; !build.done() && waited < 3000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!build.done())
                return 2;
        }
        if (readRan)
            return 5;  // the limit did not hold: nothing was tried
        return shared->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'test.ByName'")
                           .toInt() == 1
                   ? 0
                   : 3;
    } catch (...) {
        return 4;
    }
}

// A system that gives the process no more threads (its user at the limit of processes, as
// under a load of many programs) refuses the thread of a read beside the opening's indexes:
// the read is left unmade, as a failed read is, and the indexes are built. The refusal once
// left the build's thread as an exception and ended the program with SIGABRT.
TEST(BackgroundIndexBuild, AReadThatGetsNoThreadLeavesTheIndexesBuilt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the child takes another user's limit, which only root may do";
    TempFolder folder;
    const QString path = testing_support::MakeForeignCatalogue(folder.path("large.vyx"), 2000);
    // The child, as that other user, writes the file and its journal beside it.
    ASSERT_TRUE(
        QFile::setPermissions(folder.root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(buildWithOneThreadLeft(path));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
