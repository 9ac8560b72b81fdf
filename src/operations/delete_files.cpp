#include "operations/delete_files.h"

#include "catalogue/catalogue_own_files.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/stored_path.h"
#include "catalogue/text_length.h"
#include "platform/file_trash.h"
#include "platform/services.h"
#include "platform/trash_check.h"
#include "session/app_state.h"
#include "views/item_file_reach.h"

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

// An item and its file as a report names them. Another program may have stored a name or a
// path of megabytes, which a box would lay out whole: a report holds what a box can show.
QString shownItem(const QString& container, const QString& name) {
    return ShownText(container, kShownPathLength) + ShownText(name);
}
QString shownItem(const SubtreeRow& item) {
    return shownItem(item.container, item.name);
}
QString shownPath(const QString& path) {
    return ShownText(path, kShownPathLength);
}

QString keptReport(const SubtreeRow& item, const QString& path, const QString& why) {
    return shownItem(item) + QStringLiteral(" was not deleted: its file ") + shownPath(path) + why;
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
// once per file), each path resolved and looked up on disk once. The deleted items are told
// by their engine row numbers: by identifier, an item that another tool wrote as 12.6 or as a
// number past 32 bits would be taken for item 13, and its file trashed under it. Keyed by the
// file reached, valued by the item's container and name. `movedFrom` holds the stored paths,
// resolved, of files found on their medium mounted at another place: an item whose stored path
// is one of them reaches the file found for it, as opening it would.
std::map<FileId, QString> itemsReaching(engine::Database& db, const AppState& state,
                                        const std::set<FileId>& files,
                                        const QSet<qint64>& deleted,
                                        const QHash<QString, FileId>& movedFrom) {
    std::map<FileId, QString> found;
    db.forEachRow(
        // The type written into the query, so that the engine reads the file rows through the
        // index that holds them alone.
        QStringLiteral("SELECT rowid, FilePath, ObjectContainer, ObjectName FROM Object WHERE "
                       "ObjectType = 'Electronic Files'"),
        {}, [&](const engine::Statement& row) {
            if (found.size() == files.size())
                return;
            if (deleted.contains(row.column(0).toLongLong()))
                return;
            const QString path = ResolveItemPath(state.CurrentDbPath, row.column(1).toString());
            if (path.isEmpty())
                return;
            const auto moved = movedFrom.constFind(path);
            const std::optional<FileId> reached =
                moved != movedFrom.cend() ? std::optional<FileId>(*moved) : fileOf(path);
            if (!reached || !files.count(*reached) || found.count(*reached))
                return;
            found.emplace(*reached, shownItem(row.column(2).toString(), row.column(3).toString()));
        });
    return found;
}

}  // namespace

std::optional<QString> ReachRegisteredFile(const AppState& state, const SubtreeRow& item,
                                           QStringList& reports) {
    // A row without a path names no file: resolved below the catalogue's drive it would be
    // taken for the drive's root.
    if (item.filePath.isEmpty()) {
        reports << shownItem(item) +
                       QStringLiteral(" was not deleted: no file is recorded for it.");
        return std::nullopt;
    }
    const QString resolved = ResolveItemPath(state.CurrentDbPath, item.filePath);
    const CatalogueOwnFiles ownFiles(state.CurrentDbPath);
    const auto isOwnFile = [&](const QString& path) {
        switch (ownFiles.kindOf(path)) {
            case CatalogueOwnFiles::Kind::Catalogue:
                reports << keptReport(item, path, QStringLiteral(" is the open catalogue."));
                return true;
            case CatalogueOwnFiles::Kind::Companion:
                reports << keptReport(item, path,
                                      QStringLiteral(" is one of the open catalogue's own files."));
                return true;
            case CatalogueOwnFiles::Kind::None:
                break;
        }
        return false;
    };
    if (isOwnFile(resolved))
        return std::nullopt;
    if (resolved.isEmpty()) {
        reports << FileMissingReport(item, item.filePath);
        return std::nullopt;
    }
    const std::optional<QString> reached = ReachItemFile(
        resolved, {item.volName, item.label, item.storeType}, MountPrompt::WhenTheMediumMayBeAway);
    if (!reached)
        return std::nullopt;
    // The medium may be the right one and still not hold the file.
    if (reached->isEmpty()) {
        reports << FileMissingReport(item, resolved);
        return std::nullopt;
    }
    // Found on its medium mounted elsewhere, where the catalogue may lie too.
    if (*reached != resolved && isOwnFile(*reached))
        return std::nullopt;
    return reached;
}

DeletePlan WithoutSharedFiles(engine::Database& db, const AppState& state, DeletePlan plan,
                              QStringList& reports) {
    if (plan.files.empty())
        return plan;
    QSet<qint64> deleted;
    for (const SubtreeRow& item : plan.items)
        deleted.insert(item.rowNumber);
    QSet<std::int32_t> kept;
    QSet<QString> taken;
    const std::vector<PlannedFile> files = std::move(plan.files);
    DeletePlan result = std::move(plan);
    result.files.clear();
    std::set<FileId> reached;
    QHash<QString, FileId> movedFrom;
    for (const PlannedFile& file : files) {
        if (const auto id = fileOf(file.path)) {
            reached.insert(*id);
            const QString stored = ResolveItemPath(state.CurrentDbPath, file.item.filePath);
            if (stored != file.path)
                movedFrom.insert(stored, *id);
        }
    }
    const std::map<FileId, QString> staying = itemsReaching(db, state, reached, deleted, movedFrom);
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

platform::MessageBoxRequest FilesToTrashQuestion(const std::vector<PlannedFile>& files) {
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    const auto inHome = [&home](const QString& entry) {
        return !home.isEmpty() &&
               (entry == home ||
                entry.startsWith(home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/')));
    };
    platform::Services& services = platform::CurrentServices();
    // Asked once a folder: finding a drive reads the mount table, and a delete may take
    // thousands of files from one folder.
    QHash<QString, bool> removableFolders;
    const auto onRemovableMedium = [&](const QString& entry) {
        const QString folder = QFileInfo(entry).path();
        auto known = removableFolders.constFind(folder);
        if (known == removableFolders.cend()) {
            const auto drive = services.volumes().volume(services.paths().driveName(folder));
            known = removableFolders.insert(folder,
                                            drive && drive->type == platform::DriveType::Removable);
        }
        return *known;
    };
    // The entries that go, as the trash takes them: every folder link resolved, so that a path
    // through a link into /etc is named as the file in /etc that it is.
    QStringList entries;
    QStringList outside;
    entries.reserve(qsizetype(files.size()));
    for (const PlannedFile& file : files) {
        const QString entry = entryOf(file.path);
        entries << entry;
        if (!inHome(entry) && !onRemovableMedium(entry))
            outside << entry;
    }
    const qsizetype count = entries.size();
    QString text = count == 1 ? QStringLiteral(
                                    "1 file goes to the trash with its item; its path "
                                    "is listed under Show Details.")
                              : QStringLiteral(
                                    "%1 files go to the trash with their items; their "
                                    "paths are listed under Show Details.")
                                    .arg(count);
    if (!outside.isEmpty()) {
        text += QStringLiteral("\r\n");
        if (outside.size() == 1)
            text += count == 1 ? QStringLiteral("It lies") : QStringLiteral("1 of them lies");
        else
            text += QStringLiteral("%1 of them lie").arg(outside.size());
        text += QStringLiteral(" outside your home folder and the removable media:\r\n") +
                outside.join(QStringLiteral("\r\n"));
    }
    text += count == 1 ? QStringLiteral("\r\nDo you wish to delete it?")
                       : QStringLiteral("\r\nDo you wish to delete them?");
    platform::MessageBoxRequest request;
    request.text = text;
    request.details = entries.join(QLatin1Char('\n'));
    request.buttons = platform::MsgButtons::YesNo;
    request.icon = outside.isEmpty() ? platform::MsgIcon::Question : platform::MsgIcon::Exclamation;
    return request;
}

bool FilesToTrash::mayRemove(const QString& path) const {
    return platform::CanMoveToTrash(path);
}

bool FilesToTrash::remove(const QString& path) {
    return platform::MoveToTrash(path).has_value();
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

QString FileLeftReport(const SubtreeRow& item, const QString& path) {
    return shownItem(item) + QStringLiteral(" was deleted, but its file ") + shownPath(path) +
           QStringLiteral(" could not be moved to the trash and stays where it is.");
}
