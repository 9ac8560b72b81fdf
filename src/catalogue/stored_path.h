#pragma once

#include <QString>

namespace platform {
class PathPlatform;
}

// A registered file is stored computer-qualified: "\\", the computer name, "\" and the local
// path, so that a catalogue opened on another computer can reach it through that computer's
// connected shares. These functions show no messages: a path that cannot be reached is "".
// Each reads the computer name and the connected resources afresh.

// The stored form of a local path; a path that holds "\\" anywhere, or any path when no
// computer name can be had, is returned unchanged.
QString MakeNetworkPath(const QString& path);
QString MakeNetworkPath(const platform::PathPlatform& platform, const QString& path);

// The path under which a stored FilePath is reached here. A path without a drive is taken on
// the drive of the catalogue file.
QString ResolveItemPath(const QString& catalogPath, const QString& storedPath);
QString ResolveItemPath(const platform::PathPlatform& platform, const QString& catalogPath,
                        const QString& storedPath);

QString ResolveStoredPath(const QString& storedPath);
QString ResolveStoredPath(const platform::PathPlatform& platform, const QString& storedPath);

// The resolved path without its drive part and the separator after it.
QString GetPathBelowDrive(const platform::PathPlatform& platform, const QString& storedPath);

// The path when a file (not a folder) exists there, else "".
QString ExistingFilePath(const QString& path);
QString ExistingFilePath(const platform::PathPlatform& platform, const QString& path);
