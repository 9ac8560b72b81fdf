/*
 * Flushes files and folders to disk with POSIX open and fsync. The durable rename flushes the
 * source's contents before std::rename and both names' folders after.
 */
#include "platform/durable_files.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

bool syncOpened(const QByteArray& path, int flags) {
    int fd = -1;
    // Retries an open that a signal interrupted; O_CLOEXEC keeps the descriptor from any child
    // process.
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // The fsync's errno is saved because close may overwrite it, and callers read errno on
    // failure.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

bool SyncFile(const QString& path) {
    // O_NOFOLLOW: a link is flushed as the entry it is, by its folder, never the file behind it.
    return syncOpened(QFile::encodeName(path), O_RDONLY | O_NOFOLLOW);
}

bool SyncFolder(const QString& folder) {
    return syncOpened(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY);
}

bool SyncFolderOf(const QString& path) {
    return SyncFolder(folderOf(path));
}

bool RenameDurably(const QString& from, const QString& to) {
    if (!SyncFile(from))
        return false;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    const QString target = folderOf(to);
    const QString source = folderOf(from);
    SyncFolder(target);
    // When both names share one folder, a single flush covers both.
    if (source != target)
        SyncFolder(source);
    return true;
}

}  // namespace platform
