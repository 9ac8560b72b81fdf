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

// Asks the user to mount the medium of a missing file, drive after removable drive, until the
// file is there (true) or the user gives up (false).
bool LocateMedia(const QString& filePath, const QString& wantedMediaLabel,
                 const QString& wantedVolumeName);

// The text of the mount prompt for a drive.
QString MountPromptText(const QString& drive, const QString& wantedMediaLabel,
                        const QString& wantedVolumeName);
