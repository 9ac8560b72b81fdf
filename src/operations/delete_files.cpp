#include "operations/delete_files.h"

#include "catalogue/catalogue_own_files.h"
#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "catalogue/stored_path.h"
#include "platform/file_trash.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "views/media_checks.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace {

bool isThere(const QString& path) {
    return !path.isEmpty() && !ExistingFilePath(path).isEmpty();
}

QString keptReport(const SubtreeRow& item, const QString& path, const QString& why) {
    return item.container + item.name + QStringLiteral(" was not deleted: its file ") + path + why;
}

// The directory entry a path names: its folder with every link resolved, and its own name,
// not followed, for taking a link away takes only the link.
QString entryOf(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/') +
           info.fileName();
}

// The file a path reaches, every link followed: its device and inode, or nothing when it
// cannot be reached.
std::optional<std::pair<dev_t, ino_t>> fileOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

// The other file items that may name the file of `item`, found through the indexes: those of
// the same name, of the same stored path, and those whose stored path ends in the same file
// name (an item renamed since it was registered, reaching the file through another spelling of
// its folders). The last is read from the index of stored paths alone, never from the table's
// rows.
engine::RowSet candidatesSharing(engine::Database& db, const SubtreeRow& item,
                                 const QString& fileName) {
    const qsizetype tail = fileName.toUcs4().size() + 1;
    return db.openRecordset(
        QStringLiteral(
            "SELECT ObjectID, ObjectName, ObjectContainer, FilePath FROM Object WHERE ObjectType = "
            "? AND ObjectID <> ? AND (ObjectName = ? OR FilePath = ? COLLATE BINARY OR rowid IN "
            "(SELECT rowid FROM Object WHERE substr(FilePath, ?) IN (?, ?)))"),
        {object_type::ElectronicFiles, item.id, fileName, item.filePath, -tail,
         QLatin1Char('/') + fileName, QLatin1Char('\\') + fileName});
}

}  // namespace

std::optional<QString> ReachRegisteredFile(const AppState& state, const SubtreeRow& item,
                                           QStringList& reports) {
    const QString resolved = ResolveItemPath(state.CurrentDbPath, item.filePath);
    switch (CatalogueOwnFiles(state.CurrentDbPath).kindOf(resolved)) {
        case CatalogueOwnFiles::Kind::Catalogue:
            reports << keptReport(item, resolved, QStringLiteral(" is the open catalogue."));
            return std::nullopt;
        case CatalogueOwnFiles::Kind::Companion:
            reports << keptReport(item, resolved,
                                  QStringLiteral(" is one of the open catalogue's own files."));
            return std::nullopt;
        case CatalogueOwnFiles::Kind::None:
            break;
    }
    if (isThere(resolved))
        return resolved;
    if (resolved.isEmpty() || !MediumMayBeAway(resolved, item.storeType, item.volName)) {
        reports << FileMissingReport(item, resolved.isEmpty() ? item.filePath : resolved);
        return std::nullopt;
    }
    if (!LocateMedia(resolved, item.label, item.volName, item.storeType))
        return std::nullopt;
    // The medium may be the right one and still not hold the file.
    if (!isThere(resolved)) {
        reports << FileMissingReport(item, resolved);
        return std::nullopt;
    }
    return resolved;
}

DeletePlan WithoutSharedFiles(engine::Database& db, const AppState& state, const DeletePlan& plan,
                              QStringList& reports) {
    if (plan.files.empty())
        return plan;
    QSet<std::int32_t> deleted;
    for (const SubtreeRow& item : plan.items)
        deleted.insert(item.id);
    QSet<std::int32_t> kept;
    QSet<QString> taken;
    DeletePlan result = plan;
    result.files.clear();
    for (const PlannedFile& file : plan.files) {
        const QString entry = entryOf(file.path);
        if (taken.contains(entry))
            continue;  // another deleted item's file, taken away with it
        const engine::RowSet others =
            candidatesSharing(db, file.item, QFileInfo(file.path).fileName());
        const auto reached = fileOf(file.path);
        std::optional<QString> staying;  // the item that stays on the file
        for (const auto& other : others.rows()) {
            if (deleted.contains(other[0].toInt()))
                continue;
            const QString path = ResolveItemPath(state.CurrentDbPath, other[3].toString());
            if (path.isEmpty())
                continue;
            // The same directory entry, or the same file under another entry (a hard link, a
            // link to the file itself).
            if (entryOf(path) == entry || (reached && fileOf(path) == reached)) {
                staying = other[2].toString() + other[1].toString();
                break;
            }
        }
        if (staying) {
            kept.insert(file.item.id);
            reports << keptReport(
                file.item, file.path,
                QStringLiteral(" is also registered as ") + *staying + QStringLiteral("."));
            continue;
        }
        taken.insert(entry);
        result.files.push_back(file);
    }
    return kept.isEmpty() ? result : WithoutItems(result, kept);
}

bool FilesToTrash::remove(const QString& path) {
    const std::optional<QString> trashed = platform::MoveToTrash(path);
    if (trashed)
        inTrash_.insert(path, *trashed);
    return trashed.has_value();
}

void FilesToTrash::putBack(const QString& path) {
    const auto trashed = inTrash_.constFind(path);
    if (trashed == inTrash_.cend())
        return;
    if (!platform::PutBackFromTrash(*trashed, path))
        leftInTrash_ << path;
    inTrash_.remove(path);
}

QString FileMissingReport(const SubtreeRow& item, const QString& path) {
    return keptReport(item, path, QStringLiteral(" cannot be found."));
}

QString ChangedBeneathReport(const QString& containerKey) {
    return QStringLiteral("Nothing was deleted: what lies in ") + containerKey +
           QStringLiteral(" was changed by another program while the delete was asked about.");
}

QString FileNotDeletedReport(const SubtreeRow& item, const QString& path) {
    return keptReport(item, path, QStringLiteral(" could not be moved to the trash."));
}
