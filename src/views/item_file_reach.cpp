/*
 * Finds where an item's file can be read now, trying the stored path, then the medium mounted at
 * another place, then a mount prompt, and returning at the first success.
 */
#include "views/item_file_reach.h"

#include "catalogue/stored_path.h"
#include "views/media_checks.h"
#include "views/mounted_medium.h"

namespace {

bool isThere(const QString& path) {
    return !ExistingFilePath(path).isEmpty();
}

}  // namespace

std::optional<QString> ReachItemFile(const QString& path, const ItemMedium& medium,
                                     MountPrompt prompt) {
    if (path.isEmpty())
        return QString();
    if (isThere(path))
        return path;
    const auto elsewhere = [&] {
        return FindMediumMountedElsewhere(path, medium.volumeName, medium.mediaLabel);
    };
    if (const auto mounted = elsewhere())
        return mounted->file;
    // With this setting, a file whose medium cannot be away is simply missing: "" and no prompt.
    if (prompt == MountPrompt::WhenTheMediumMayBeAway &&
        !MediumMayBeAway(path, medium.storeType, medium.volumeName))
        return QString();
    // nullopt, unlike "", tells the caller that the user gave up at the prompt.
    if (!LocateMedia(path, medium.mediaLabel, medium.volumeName, medium.storeType))
        return std::nullopt;
    if (isThere(path))
        return path;
    // The user may have mounted the medium where the desktop puts it rather than at the place
    // asked for.
    const auto mounted = elsewhere();
    return mounted ? mounted->file : QString();
}
