#include "platform/trash_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace platform {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString joined(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

// As the user writes: the effective user, and EROFS for a file system mounted read-only.
bool mayWriteInto(const QString& folder) {
    return ::faccessat(AT_FDCWD, native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The device of the deepest folder of `path` that is there (the data folder may not be made
// yet).
std::optional<dev_t> deviceOfNearest(QString path) {
    for (;;) {
        struct stat st {};
        if (::stat(native(path).constData(), &st) == 0)
            return st.st_dev;
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            return std::nullopt;
        path = up;
    }
}

// The top folder of the file system that holds `folder`, which lies on `device`.
QString topOf(QString folder, dev_t device) {
    for (;;) {
        const QString up = QFileInfo(folder).absolutePath();
        struct stat st {};
        if (up == folder || ::stat(native(up).constData(), &st) != 0 || st.st_dev != device)
            return folder;
        folder = up;
    }
}

bool usableTrash(const QString& trash) {
    const QFileInfo info(trash);
    return info.isDir() && !info.isSymLink() && mayWriteInto(trash);
}

}  // namespace

bool CanMoveToTrash(const QString& path) {
    struct stat entry {};
    if (path.isEmpty() || ::lstat(native(path).constData(), &entry) != 0)
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    struct stat parent {};
    if (::stat(native(folder).constData(), &parent) != 0 || !mayWriteInto(folder))
        return false;
    const uid_t user = ::geteuid();
    if ((parent.st_mode & S_ISVTX) && user != 0 && entry.st_uid != user && parent.st_uid != user)
        return false;
    // The home trash, in the data folder, which MoveToTrash makes when it is not there yet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const std::optional<dev_t> home = data.isEmpty() ? std::nullopt : deviceOfNearest(data);
    if (home && *home == parent.st_dev)
        return true;
    // Else the user's trash at the top of the file's file system.
    const QString top = topOf(folder, parent.st_dev);
    const QString uid = QString::number(::getuid());
    const QString own = joined(top, QStringLiteral(".Trash-") + uid);
    return usableTrash(joined(top, QStringLiteral(".Trash/") + uid)) || usableTrash(own) ||
           (!QFileInfo::exists(own) && !QFileInfo(own).isSymLink() && mayWriteInto(top));
}

}  // namespace platform
