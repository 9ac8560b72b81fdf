#pragma once

#include <QString>

#include <optional>

// The medium a registered file lies on, as the item's row names it.
struct ItemMedium {
    QString volumeName;  // VolName
    QString mediaLabel;  // Label
    QString storeType;   // StoreType
};

// When the user is asked to mount the medium of a file that is missing.
enum class MountPrompt {
    Always,
    // Only when the file may lie on a medium that is not mounted (MediumMayBeAway).
    WhenTheMediumMayBeAway,
};

// Where the file of an item is reached now, `path` being its stored path resolved: there when
// it is there; else on its medium mounted at another place, at the same place below the
// medium's root (FindMediumMountedElsewhere), and then without a prompt even when the medium
// does not hold it; else, as `prompt` says, where it is once the user mounted the medium
// (LocateMedia). "" when the file is not found, nullopt when the user gave up at the prompt.
std::optional<QString> ReachItemFile(const QString& path, const ItemMedium& medium,
                                     MountPrompt prompt);
