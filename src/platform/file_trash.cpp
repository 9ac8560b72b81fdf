#include "platform/file_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace platform {

namespace {

bool somethingAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

std::optional<QString> MoveToTrash(const QString& path) {
    // The trash renames the directory entry, so a link goes as a link, and a read-only file
    // goes without its permissions being changed.
    QString inTrash;
    if (!somethingAt(path) || !QFile::moveToTrash(path, &inTrash) || inTrash.isEmpty())
        return std::nullopt;
    return inTrash;
}

bool PutBackFromTrash(const QString& inTrash, const QString& original) {
    if (!somethingAt(inTrash) || somethingAt(original))
        return false;
    // A plain rename: the trash lies on the file's own file system, and a copy would follow
    // a link.
    if (std::rename(QFile::encodeName(inTrash).constData(),
                    QFile::encodeName(original).constData()) != 0)
        return false;
    // The trash keeps what it holds in "files" and a record of each in "info".
    const QFileInfo trashed(inTrash);
    QFile::remove(QDir(trashed.absolutePath() + QStringLiteral("/../info"))
                      .filePath(trashed.fileName() + QStringLiteral(".trashinfo")));
    return true;
}

}  // namespace platform
