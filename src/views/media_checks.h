#pragma once

#include <QString>

struct AppState;

// The drive-type text ("Fixed", "Removable", ...) of the drive on which a stored or local path
// is reached now; "Unknown" when its drive cannot be had.
QString GetDriveTypeName(const AppState& state, const QString& path);

// True when the drive of drivePath is readable and, as far as names are given, holds the
// medium with the wanted volume name and media label, or the user accepts the one it holds.
bool CheckMediaLabel(const QString& drivePath, const QString& wantedVolumeName,
                     const QString& wantedMediaLabel);

// True when a missing file may lie on a medium that is not mounted: its path is on a removable
// drive, or it leads onto a drive that is not the item's medium (the item's StoreType says
// removable, or the drive bears another name than the item's volume name), as the path of a
// file on an unmounted medium leads onto the drive beneath the medium's mount point.
bool MediumMayBeAway(const QString& filePath, const QString& storeType,
                     const QString& wantedVolumeName);

// Asks the user to mount the medium of a missing file, drive after removable drive, until the
// file is there or the medium is mounted at another place (true, see ReachItemFile) or the user
// gives up (false). When the path leads onto a drive that is
// not the item's medium (see MediumMayBeAway), the prompt names the folder where the medium is
// to be mounted instead.
bool LocateMedia(const QString& filePath, const QString& wantedMediaLabel,
                 const QString& wantedVolumeName, const QString& storeType = QString());

// The folder where the medium of a file whose path leads onto the drive `driveRoot` is to be
// mounted: the folder of the path named like the medium's volume, else the deepest folder of
// the path that is there when it is empty (a mount point waiting for its medium), else the one
// below it that is missing.
QString ExpectedMountPoint(const QString& filePath, const QString& driveRoot,
                           const QString& wantedVolumeName);

// The text of the mount prompt for a drive.
QString MountPromptText(const QString& drive, const QString& wantedMediaLabel,
                        const QString& wantedVolumeName);
