#include "operations/delete_files.h"

#include "catalogue/catalogue_own_files.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/stored_path.h"
#include "platform/file_trash.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "views/media_checks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

#include <map>
#include <optional>
#include <set>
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

using FileId = std::pair<dev_t, ino_t>;

// The file a path reaches, every link followed: its device and inode, or nothing when it
// cannot be reached.
std::optional<FileId> fileOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// For each of `files`, the first file item outside `deleted` whose stored path reaches it: by
// its name, through a folder link, a hard link or a symbolic link under any name. An item
// reaches a file through links whose names nothing in the file tells, so every file item's
// stored path is looked at, in one pass of the table's file rows for the whole delete (never
// once per file), each path resolved and looked up on disk once. Keyed by the file reached,
// valued by the item's container and name.
std::map<FileId, QString> itemsReaching(engine::Database& db, const AppState& state,
                                        const std::set<FileId>& files,
                                        const QSet<std::int32_t>& deleted) {
    std::map<FileId, QString> found;
    db.forEachRow(
        // The type written into the query, so that the engine reads the file rows through the
        // index that holds them alone.
        QStringLiteral("SELECT ObjectID, FilePath, ObjectContainer, ObjectName FROM Object WHERE "
                       "ObjectType = 'Electronic Files'"),
        {}, [&](const engine::Statement& row) {
            if (found.size() == files.size())
                return;
            const QVariant id = row.column(0);
            if (deleted.contains(id.toInt()))
                return;
            const QString path = ResolveItemPath(state.CurrentDbPath, row.column(1).toString());
            if (path.isEmpty())
                return;
            const auto reached = fileOf(path);
            if (!reached || !files.count(*reached) || found.count(*reached))
                return;
            found.emplace(*reached, row.column(2).toString() + row.column(3).toString());
        });
    return found;
}

}  // namespace

std::optional<QString> ReachRegisteredFile(const AppState& state, const SubtreeRow& item,
                                           QStringList& reports) {
    // A row without a path names no file: resolved below the catalogue's drive it would be
    // taken for the drive's root.
    if (item.filePath.isEmpty()) {
        reports << item.container + item.name +
                       QStringLiteral(" was not deleted: no file is recorded for it.");
        return std::nullopt;
    }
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

DeletePlan WithoutSharedFiles(engine::Database& db, const AppState& state, DeletePlan plan,
                              QStringList& reports) {
    if (plan.files.empty())
        return plan;
    QSet<std::int32_t> deleted;
    for (const SubtreeRow& item : plan.items)
        deleted.insert(item.id);
    QSet<std::int32_t> kept;
    QSet<QString> taken;
    const std::vector<PlannedFile> files = std::move(plan.files);
    DeletePlan result = std::move(plan);
    result.files.clear();
    std::set<FileId> reached;
    for (const PlannedFile& file : files) {
        if (const auto id = fileOf(file.path))
            reached.insert(*id);
    }
    const std::map<FileId, QString> staying = itemsReaching(db, state, reached, deleted);
    for (const PlannedFile& file : files) {
        const QString entry = entryOf(file.path);
        if (taken.contains(entry))
            continue;  // another deleted item's file, taken away with it
        const auto id = fileOf(file.path);
        const auto other = id ? staying.find(*id) : staying.end();
        if (other != staying.end()) {
            kept.insert(file.item.id);
            reports << keptReport(
                file.item, file.path,
                QStringLiteral(" is also registered as ") + other->second + QStringLiteral("."));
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
