/*
 * Starts child programs, reads their standard output line by line, and prepares the run folders
 * the durability tests work in. Child wraps a QProcess: each wait or finish moves any new output
 * into partial_, cuts it at newlines into lines_, and keeps the unfinished tail for the next read.
 * SharedTemplates makes the catalogue and the files to register once per process, and FreshRun
 * copies that catalogue into a cleared folder before the operation's own preparation.
 */
#include "durability/harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <signal.h>
#include <cctype>
#include <csignal>
#include <stdexcept>

namespace durability {

Child::Child(const QStringList& args) {
    // The child's stderr goes straight to the test's stderr, so only stdout is split into lines.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(VYX_DURABILITY_CHILD), args);
    if (!process_.waitForStarted(30000))
        throw std::runtime_error("the child program did not start");
}

Child::~Child() {
    // Waiting after the kill means no child outlives the object that started it.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(30000);
    }
}

void Child::readAvailable() {
    partial_ += process_.readAllStandardOutput();
    // A line is taken only once its newline came: "rea" then "dy\nst" gives "ready" and keeps
    // "st".
    for (qsizetype end; (end = partial_.indexOf('\n')) >= 0;) {
        lines_ << QString::fromUtf8(partial_.left(end));
        partial_.remove(0, end + 1);
    }
}

bool Child::waitFor(const QString& line, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // Starting at 0 means lines read before this call also count; checked then carries across
    // polls so each line is tested once.
    for (qsizetype checked = 0;;) {
        readAvailable();
        for (; checked < lines_.size(); ++checked)
            if (lines_[checked].startsWith(line))
                return true;
        if (process_.state() == QProcess::NotRunning || timer.elapsed() > timeoutMs)
            return false;
        // Waits at most 50 ms, so the timeout and the program's end are checked often.
        process_.waitForReadyRead(50);
    }
}

void Child::send(const QString& line) {
    process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(5000);
}

void Child::closeInput() {
    process_.closeWriteChannel();
}

void Child::kill() {
    // SIGKILL: no handler, no flushing, no destructor runs.
    ::kill(pid_t(process_.processId()), SIGKILL);
}

bool Child::finish(int timeoutMs) {
    const bool ended = process_.waitForFinished(timeoutMs);
    readAvailable();
    return ended;
}

QStringList Child::linesStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QString& line : lines_)
        if (line.startsWith(prefix))
            found << line.mid(prefix.size());
    return found;
}

QStringList RunArgs(const WriteOperation& operation, const RunFolder& run, const QString& tag,
                    bool waitForGo) {
    QStringList args{"run", operation.name, run.root, run.filesRoot, tag};
    if (waitForGo)
        args << "--go";
    return args;
}

const Templates& SharedTemplates() {
    // Made once for the test process and removed at its exit with the rest of its folder
    // (about 9 MB each). Under ctest the catalogue is made once for the whole run by the
    // harness's set-up test, which names it in VYX_DURABILITY_TEMPLATE; runs only copy it.
    static Templates templates;
    // The lambda runs once per process, at the first call.
    static const bool made = [] {
        const QString shared = qEnvironmentVariable("VYX_DURABILITY_TEMPLATE");
        templates.catalogue = !shared.isEmpty() && QFileInfo::exists(shared)
                                  ? shared
                                  : MakeGeneratedCatalogue(templates.folder.path("generated.vyx"));
        templates.filesRoot = templates.folder.path("files");
        MakeFilesToRegister(templates.filesRoot);
        return true;
    }();
    (void)made;
    return templates;
}

RunFolder FreshRun(const testing_support::TempFolder& parent, const WriteOperation& operation,
                   const QString& name) {
    RunFolder run{parent.path(name), SharedTemplates().filesRoot};
    // Clears whatever an earlier run of the same name left, since the kill test reuses "run" for
    // every kill.
    QDir(run.root).removeRecursively();
    QDir().mkpath(run.root);
    CopyFile(SharedTemplates().catalogue, run.catalogue());
    if (operation.prepare)
        operation.prepare(run);
    return run;
}

namespace {
int numberFromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // Zero, negative or unreadable values give the fallback.
    return ok && value > 0 ? value : fallback;
}
}  // namespace

int KillsPerOperation() {
    return numberFromEnvironment("VYX_DURABILITY_KILLS", 10);
}

int RoundsPerOperation() {
    return numberFromEnvironment("VYX_DURABILITY_ROUNDS", 10);
}

std::string OperationTestName(const ::testing::TestParamInfo<WriteOperation>& info) {
    std::string name = info.param.name.toStdString();
    // For example, "register-files" becomes "register_files".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

}  // namespace durability
