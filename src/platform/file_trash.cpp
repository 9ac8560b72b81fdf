#include "platform/file_trash.h"

#include "platform/durable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

bool somethingAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The record of a file in the trash: the trash keeps what it holds in "files" and a record of
// each in "info".
QString infoFileOf(const QString& inTrash) {
    const QFileInfo trashed(inTrash);
    return QDir::cleanPath(trashed.absolutePath() + QStringLiteral("/../info/") +
                           trashed.fileName() + QStringLiteral(".trashinfo"));
}

// A trash of the desktop: the home trash in the data folder, or the user's trash at the top of
// another file system (".Trash-<uid>", or "<uid>" in a shared ".Trash").
bool isTrashFolder(const QString& folder, const QString& data) {
    const QFileInfo info(folder);
    const QString uid = QString::number(::getuid());
    const QString canonical = info.canonicalFilePath();
    return (!canonical.isEmpty() &&
            canonical == QFileInfo(data + QStringLiteral("/Trash")).canonicalFilePath()) ||
           info.fileName() == QStringLiteral(".Trash-") + uid ||
           (info.fileName() == uid &&
            QFileInfo(info.absolutePath()).fileName() == QLatin1String(".Trash"));
}

bool renameEntry(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The trash format keeps the original path percent-encoded, as a URL path: a file manager
// decodes it to know where to restore the file. Some Qt versions write the raw path; "100%.txt"
// then decodes to nothing, "a%20b" to "a b", and a name holding a line break cuts the record's
// line short. The record's path is encoded here unless it is already: the raw path the record
// holds is the original path, or its end when the trash lies at the top of another file system.
// Since a raw path may hold line breaks, the value is matched against those forms rather than
// read to the end of its line (an encoded one holds no line break).
void encodeRecordedPath(const QString& infoFile, const QString& original) {
    QFile info(infoFile);
    if (!info.open(QIODevice::ReadOnly))
        return;
    QByteArray record = info.readAll();
    info.close();
    const qsizetype line = record.startsWith("Path=") ? 0 : record.indexOf("\nPath=");
    if (line < 0)
        return;
    const qsizetype value = line == 0 ? 5 : line + 6;
    const auto recordedUpTo = [&](qsizetype end) {
        return end == record.size() || record.at(end) == '\n';
    };
    const QByteArray originalBytes = QFile::encodeName(original);
    QByteArray recorded;
    for (qsizetype from = 0; from < originalBytes.size();) {
        const QByteArray candidate = originalBytes.mid(from);
        if (record.mid(value, candidate.size()) == candidate &&
            recordedUpTo(value + candidate.size())) {
            recorded = candidate;
            break;
        }
        const qsizetype slash = originalBytes.indexOf('/', from);
        if (slash < 0)
            break;
        from = slash + 1;
    }
    if (recorded.isEmpty())
        return;
    const QByteArray encoded = QUrl::toPercentEncoding(QFile::decodeName(recorded), "/");
    if (encoded == recorded)
        return;
    record.replace(value, recorded.size(), encoded);
    QSaveFile out(infoFile);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(record);
        out.commit();
    }
}

}  // namespace

std::optional<QString> MoveToTrash(const QString& path) {
    if (!somethingAt(path))
        return std::nullopt;
    // Qt makes the home trash only inside a data folder that is there; without one it would
    // fill the working folder instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return std::nullopt;
    // The trash renames the directory entry, so a link goes as a link, and a read-only file
    // goes without its permissions being changed.
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash) || inTrash.isEmpty())
        return std::nullopt;
    // Only a file that the desktop's trash shows, with its record, counts as in the trash.
    const QFileInfo filesFolder(QFileInfo(inTrash).absolutePath());
    if (filesFolder.fileName() != QLatin1String("files") ||
        !isTrashFolder(filesFolder.absolutePath(), data) ||
        !QFileInfo::exists(infoFileOf(inTrash))) {
        if (renameEntry(inTrash, path))
            QFile::remove(infoFileOf(inTrash));
        return std::nullopt;
    }
    encodeRecordedPath(infoFileOf(inTrash), QFileInfo(path).absoluteFilePath());
    // The move is on disk only once its folders are: the record first, then the file's place
    // in the trash and its leaving its folder. Qt writes the record and moves the file in one
    // call, so a power cut within it may still leave the file in the trash without its record
    // (it then lies in the trash's "files" folder, unlisted); once these calls return, both are
    // there.
    SyncFile(infoFileOf(inTrash));
    SyncFolderOf(infoFileOf(inTrash));
    SyncFolderOf(inTrash);
    SyncFolderOf(QFileInfo(path).absoluteFilePath());
    return inTrash;
}

bool PutBackFromTrash(const QString& inTrash, const QString& original) {
    if (!somethingAt(inTrash) || somethingAt(original))
        return false;
    // A plain rename: the trash lies on the file's own file system, and a copy would follow
    // a link.
    if (!renameEntry(inTrash, original))
        return false;
    // The file is back in its folder on disk before its record goes.
    SyncFolderOf(original);
    SyncFolderOf(inTrash);
    QFile::remove(infoFileOf(inTrash));
    SyncFolderOf(infoFileOf(inTrash));
    return true;
}

}  // namespace platform
