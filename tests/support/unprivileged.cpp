/*
 * Runs test code as the unprivileged user nobody when the tests run as root, and makes folders
 * read-only for their owner. RunUnprivileged forks: the child hands over the folder, drops to
 * nobody, runs the body and sends its failures and skip through a pipe, and the parent records
 * them against the current test. RunAsAnotherUser only swaps the effective ids around a call.
 */
#include "support/unprivileged.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace testing_support {

namespace {

// The numbers of "nobody" and its group on Debian; setuid needs no entry in the user list.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// lchown changes a symbolic link itself, not what it points to.
bool giveTo(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

bool giveFolder(const QString& folder) {
    if (!giveTo(folder))
        return false;
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (!giveTo(entries.next()))
            return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

// The child's report: one line per failure, "S" first when the body skipped.
std::string reportOf(const testing::TestResult& result, int from) {
    std::string report;
    for (int i = from; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped()) {
            report = "S\n" + report;
            continue;
        }
        if (!part.failed())
            continue;
        std::string text = std::string(part.file_name() ? part.file_name() : "?") + ":" +
                           std::to_string(part.line_number()) + ": " + part.message();
        // Newlines become spaces, so each failure stays on one line of the report, which the
        // parent splits at newlines.
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        report += "F" + text + "\n";
    }
    return report;
}

}  // namespace

void RunUnprivileged(const QString& folder, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const testing::TestResult& result =
        *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = result.total_part_count();
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // Flushed before forking, so buffered output is not written by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        // Groups are dropped before the user id, because once the process is nobody it may no
        // longer change them.
        if (!folder.isEmpty() && !giveFolder(folder))
            report = "Fthe test folder could not be given to the unprivileged user\n";
        else if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            report = "Froot could not become the unprivileged user\n";
        else {
            body();
            // The child's failures sit in its own copy of the test result, so only the parts added
            // after partsBefore are reported.
            report = reportOf(result, partsBefore);
        }
        std::fflush(nullptr);
        ::_exit(writeAll(channel[1], report) ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[4096];
    // End of file comes only once every write end is closed, which is why the parent closes its
    // own before reading.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        report.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Any other ending means the report may be incomplete, so the child's lines are ignored.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the unprivileged child ended with status " << status;
        return;
    }
    bool skipped = false;
    for (const QByteArray& line : report.split('\n')) {
        if (line == "S")
            skipped = true;
        else if (line.startsWith('F'))
            ADD_FAILURE() << line.mid(1).toStdString();
    }
    // The skip comes after the failures are added, and they stay recorded.
    if (skipped)
        GTEST_SKIP() << "skipped as the unprivileged user";
}

void RunAsAnotherUser(const std::function<void()>& call) {
    // Only the effective ids change, so root can return afterwards; the group goes first, because
    // a process already running as nobody may not change it.
    const bool switched = ::geteuid() == 0 && ::setegid(kNoGroup) == 0 && ::seteuid(kNobody) == 0;
    call();
    if (switched) {
        // The user comes back first, since only root may set the group back to 0.
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
}

ReadOnlyFolder::ReadOnlyFolder(QString path) : path_(std::move(path)) {
    EXPECT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner))
        << path_.toStdString();
}

ReadOnlyFolder::~ReadOnlyFolder() {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// access can report writable despite the mode bits when they do not bind the caller, as for root.
bool ReadOnlyFolder::writableAnyway() const {
    return ::access(QFile::encodeName(path_).constData(), W_OK) == 0;
}

}  // namespace testing_support
