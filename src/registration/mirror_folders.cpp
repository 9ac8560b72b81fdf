/*
 * Builds a chain of catalogue folders under a given container, one for each directory of a file's
 * path below its drive root. The directory names come from the path text alone. The container's
 * own row is found by splitting its path at the last backslash. Each folder that CreateContainer
 * returns is keyed by reading its stored row back, so the next step starts from the key the
 * catalogue holds. Explorer nodes are added as the chain grows, and a database error is shown and
 * ends the chain, which returns the deepest key reached.
 */
#include "registration/mirror_folders.h"

#include "catalogue/container_keys.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "platform/services.h"
#include "registration/container_rows.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"

namespace {

// The directory names between the drive's root and the file's name.
QStringList directoriesBelowDrive(const QString& filePath) {
    // A path that does not begin with its own drive name, compared without regard to case, yields
    // no directories, so the caller keeps the container as it is.
    const QString drive = platform::CurrentServices().paths().driveName(filePath);
    if (drive.isEmpty() || !filePath.startsWith(drive, Qt::CaseInsensitive))
        return {};
    // The separator is judged from the first character: a path starting with a slash splits on
    // slashes, any other path on backslashes.
    const QChar separator =
        filePath.startsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    // For a drive of C: and the path C:\Docs\Work\a.txt, the rest \Docs\Work\a.txt splits into
    // Docs, Work and a.txt; empty parts from doubled separators are skipped, and the last name,
    // the file's own, is then dropped.
    QStringList names = filePath.mid(drive.size()).split(separator, Qt::SkipEmptyParts);
    if (!names.isEmpty())
        names.removeLast();
    return names;
}

// The identifier of the container's own row, 0 when there is none.
std::int32_t containerRow(AppState& state, const QString& container) {
    const QString path = container.endsWith(QLatin1Char('\\')) ? container.chopped(1) : container;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    const QString name = path.mid(cut + 1);
    CatalogueFiles files(state);
    if (cut < 0)
        return files.LocateObjectByNameAndType(state.CurrentDbPath, name, object_type::Cabinet,
                                               QString(), QString());
    return files.LocateObjectByNameAndType(state.CurrentDbPath, name, object_type::Folder,
                                           QString(), path.left(cut + 1));
}

// The key of a container row as it is stored: a folder found under another letter case is
// keyed the way its own row and everything in it are. Empty when the row is gone.
QString storedKeyOf(AppState& state, std::int32_t id) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return QString();
    const engine::RowSet row = db->openRecordset(
        QStringLiteral("SELECT ObjectType, ObjectName, ObjectContainer FROM Object WHERE "
                       "ObjectID = ?"),
        {id});
    if (row.recordCount() == 0)
        return QString();
    // The key is rebuilt from the stored type, name and container, so it carries the stored letter
    // case rather than the one the caller used.
    return ContainerPathOf(row[QStringLiteral("ObjectType")].toString(),
                           row[QStringLiteral("ObjectName")].toString(),
                           row[QStringLiteral("ObjectContainer")].toString());
}

}  // namespace

QString MirrorFolderChain(AppState& state, const QString& container, const QString& filePath) {
    const QStringList directories = directoriesBelowDrive(filePath);
    if (container.isEmpty() || directories.isEmpty())
        return container;
    CatalogueFiles files(state);
    QString key = container;
    try {
        // When the container has no row, parent stays 0 and the loop below stops at its first
        // step, so the container comes back unchanged.
        std::int32_t parent = containerRow(state, container);
        if (parent != 0) {
            const QString stored = storedKeyOf(state, parent);
            if (!stored.isEmpty())
                key = stored;
        }
        for (const QString& name : directories) {
            const QString child = ChildContainerKey(key, name);
            // A name that the container rules refuse under the current key ends the chain here;
            // the folders already made stay.
            if (parent == 0 || !NewContainerNameRefusal(key, name).isEmpty())
                break;
            parent = files.CreateContainer(state.CurrentDbPath, parent, name, QString(), QString());
            if (parent == 0)
                break;
            const QString stored = storedKeyOf(state, parent);
            if (stored.isEmpty())
                break;
            if ((state.OpenWindows & open_window::Explorer) && !ExplorerHasNode(stored))
                AddExplorerNode(key, stored, stored.chopped(1).mid(key.size()));
            key = stored;
        }
    } catch (const engine::DbError& error) {
        // A database error is shown and stops the chain; the key of the deepest folder reached so
        // far is still returned.
        ShowDbError(error);
    }
    return key;
}
