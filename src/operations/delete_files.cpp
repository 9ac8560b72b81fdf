#include "operations/delete_files.h"

#include "catalogue/stored_path.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "views/media_checks.h"

namespace {

bool isThere(const QString& path) {
    return !path.isEmpty() && !ExistingFilePath(path).isEmpty();
}

}  // namespace

std::optional<QString> ReachRegisteredFile(const AppState& state, const SubtreeRow& item,
                                           QStringList& reports) {
    const QString resolved = ResolveItemPath(state.CurrentDbPath, item.filePath);
    if (isThere(resolved))
        return resolved;
    platform::Services& services = platform::CurrentServices();
    const auto volume = resolved.isEmpty()
                            ? std::nullopt
                            : services.volumes().volume(services.paths().driveName(resolved));
    if (!volume || volume->type != platform::DriveType::Removable) {
        reports << FileMissingReport(item, resolved.isEmpty() ? item.filePath : resolved);
        return std::nullopt;
    }
    if (!LocateMedia(resolved, item.label, item.volName))
        return std::nullopt;
    // The medium may be the right one and still not hold the file.
    if (!isThere(resolved)) {
        reports << FileMissingReport(item, resolved);
        return std::nullopt;
    }
    return resolved;
}

QString FileMissingReport(const SubtreeRow& item, const QString& path) {
    return item.container + item.name + QStringLiteral(" was not deleted: its file ") + path +
           QStringLiteral(" cannot be found.");
}

QString FileNotDeletedReport(const SubtreeRow& item, const QString& path) {
    return item.container + item.name + QStringLiteral(" was not deleted: its file ") + path +
           QStringLiteral(" could not be deleted.");
}
