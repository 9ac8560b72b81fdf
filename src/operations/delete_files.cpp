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
#include <QHash>
#include <QMultiHash>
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

// The other file items that may name the file of `item` by its name or its stored path, found
// through their indexes: ObjectID, ObjectName, ObjectContainer and FilePath.
std::vector<std::vector<QVariant>> itemsNaming(engine::Database& db, const SubtreeRow& item,
                                               const QString& fileName) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT ObjectID, ObjectName, ObjectContainer, FilePath FROM Object WHERE "
                       "ObjectType = ? AND ObjectID <> ? AND (ObjectName = ? OR FilePath = ? "
                       "COLLATE BINARY)"),
        {object_type::ElectronicFiles, item.id, fileName, item.filePath});
    return {rows.rows().begin(), rows.rows().end()};
}

// File names per statement, each bound twice: well below the engine's limit of parameters.
constexpr qsizetype kNamesPerStatement = 400;

// The file items whose stored path ends in one of `names` (an item renamed since it was
// registered, reaching the file through another spelling of its folders), keyed by that name.
// Read from the index of stored paths alone, in one pass for each length of name, never from
// the table's rows and never once per file.
QMultiHash<QString, std::vector<QVariant>> itemsEndingIn(engine::Database& db,
                                                         const QSet<QString>& names) {
    QHash<qsizetype, QStringList> byLength;
    for (const QString& name : names)
        byLength[name.toUcs4().size() + 1] << name;
    QMultiHash<QString, std::vector<QVariant>> found;
    for (auto length = byLength.cbegin(); length != byLength.cend(); ++length) {
        for (qsizetype from = 0; from < length->size(); from += kNamesPerStatement) {
            QVariantList params{object_type::ElectronicFiles, -length.key()};
            QStringList marks;
            for (const QString& name : length->mid(from, kNamesPerStatement)) {
                params << QLatin1Char('/') + name << QLatin1Char('\\') + name;
                marks << QStringLiteral("?, ?");
            }
            const engine::RowSet rows = db.openRecordset(
                QStringLiteral("SELECT ObjectID, ObjectName, ObjectContainer, FilePath FROM "
                               "Object WHERE ObjectType = ? AND rowid IN (SELECT rowid FROM "
                               "Object WHERE substr(FilePath, ?) IN (%1))")
                    .arg(marks.join(QStringLiteral(", "))),
                params);
            for (const auto& row : rows.rows()) {
                const QString path = row[3].toString();
                for (const QChar separator : {QLatin1Char('/'), QLatin1Char('\\')}) {
                    const QString name = path.mid(path.lastIndexOf(separator) + 1);
                    if (names.contains(name) && path.size() > name.size()) {
                        found.insert(name, row);
                        break;
                    }
                }
            }
        }
    }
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
    QSet<QString> names;
    for (const PlannedFile& file : plan.files)
        names.insert(QFileInfo(file.path).fileName());
    const QMultiHash<QString, std::vector<QVariant>> endingIn = itemsEndingIn(db, names);
    for (const PlannedFile& file : plan.files) {
        const QString entry = entryOf(file.path);
        if (taken.contains(entry))
            continue;  // another deleted item's file, taken away with it
        const QString name = QFileInfo(file.path).fileName();
        std::vector<std::vector<QVariant>> others = itemsNaming(db, file.item, name);
        for (auto other = endingIn.constFind(name); other != endingIn.cend() && other.key() == name;
             ++other)
            others.push_back(*other);
        const auto reached = fileOf(file.path);
        std::optional<QString> staying;  // the item that stays on the file
        for (const auto& other : others) {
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
