/*
 * Replaces fsync, fdatasync and rename for the whole test binary: each notes its call in a shared
 * list, then calls the C library's own function, found once with dlsym(RTLD_NEXT). An
 * ObservedFlushes object clears the list and turns watching on, and its destruction turns watching
 * off; the list is kept until the next object starts.
 */
#include "support/observed_flushes.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <mutex>

namespace testing_support {

namespace {

struct Noted {
    std::mutex lock;
    bool watching = false;
    QStringList calls;
};

// A function-local static is made on first use, so an intercepted call made before main still
// finds the state.
Noted& noted() {
    static Noted state;
    return state;
}

bool watching() {
    const std::lock_guard<std::mutex> hold(noted().lock);
    return noted().watching;
}

// Watching is checked again under the lock, since it may have changed after the caller's check.
void note(const QString& call) {
    Noted& n = noted();
    const std::lock_guard<std::mutex> hold(n.lock);
    if (n.watching)
        n.calls << call;
}

QString pathOfDescriptor(int fd) {
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink does not end its text with a null, so the length bounds it; an empty path stands
    // for a descriptor it cannot resolve.
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

QString absolute(const char* path) {
    const QFileInfo info(QFile::decodeName(path));
    // Only the folder is made canonical, since the file itself may not exist, as with the target
    // of a rename; a folder that cannot be resolved is kept as given.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

ObservedFlushes::ObservedFlushes() {
    const std::lock_guard<std::mutex> hold(noted().lock);
    noted().calls.clear();
    noted().watching = true;
}

ObservedFlushes::~ObservedFlushes() {
    const std::lock_guard<std::mutex> hold(noted().lock);
    noted().watching = false;
}

QStringList ObservedFlushes::calls() const {
    const std::lock_guard<std::mutex> hold(noted().lock);
    return noted().calls;
}

QStringList ObservedFlushes::callsBeneath(const QString& folder) const {
    // Made canonical to match the resolved paths that were noted: with folder /tmp/x, "flush
    // /tmp/x/a" becomes "flush <>/a".
    const QString root = QFileInfo(folder).canonicalFilePath();
    QStringList beneath;
    for (QString call : calls()) {
        if (!call.contains(root))
            continue;
        beneath << call.replace(root, QStringLiteral("<>"));
    }
    return beneath;
}

}  // namespace testing_support

// The C library's own calls, each noted first.
extern "C" int fsync(int fd) {
    static const auto real = testing_support::next<int (*)(int)>("fsync");
    if (testing_support::watching())
        testing_support::note(QStringLiteral("flush ") + testing_support::pathOfDescriptor(fd));
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = testing_support::next<int (*)(int)>("fdatasync");
    if (testing_support::watching())
        testing_support::note(QStringLiteral("flush ") + testing_support::pathOfDescriptor(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = testing_support::next<int (*)(const char*, const char*)>("rename");
    if (testing_support::watching())
        testing_support::note(QStringLiteral("rename ") + testing_support::absolute(from) +
                              QLatin1Char(' ') + testing_support::absolute(to));
    return real(from, to);
}
