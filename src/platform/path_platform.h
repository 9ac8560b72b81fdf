#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// A connected network resource: the share as the network names it and the place through which
// this computer reaches it.
struct NetworkResource {
    QString remoteName;  // \\server\share
    QString localPath;   // where it is reached here: the mount point, or the UNC name itself
    QString exportPath;  // the exported folder on the server when known (NFS), else ""
};

// What the stored-path functions need of the platform: the computer's name, the connected
// network resources, and the platform's notion of a drive. Every call asks afresh.
class PathPlatform {
  public:
    virtual ~PathPlatform() = default;

    // The computer's name as the system reports it, trimmed; "" when it cannot be had.
    virtual QString computerName() const = 0;
    // The connected network resources in enumeration order; nullopt when they cannot be read.
    virtual std::optional<std::vector<NetworkResource>> connectedResources() const = 0;

    // True for a local path that names its drive (C:\... on Windows, /... on Linux).
    virtual bool hasDrive(const QString& path) const = 0;
    // The drive part of a path: "C:", "\\server\share", the root of the mounted file system on
    // Linux; "" for a path without a drive.
    virtual QString driveName(const QString& path) const = 0;
    // The path of a file or folder below a drive, e.g. "E:" and "Docs\a.txt" give E:\Docs\a.txt.
    virtual QString joinBelowDrive(const QString& drive, const QString& below) const = 0;

    // Where a local path of the server behind `resource` is reached here, or nullopt when the
    // resource does not lead to it. `serverLocalPath` is what followed \\server\ in a stored
    // path and names its drive.
    virtual std::optional<QString> reachLocalPathOf(const NetworkResource& resource,
                                                    const QString& serverLocalPath) const = 0;
    // Where a UNC path (\\server\share\...) is reached through `resource`, or nullopt.
    virtual std::optional<QString> reachUncPath(const NetworkResource& resource,
                                                const QString& uncPath) const = 0;

    // True when a file (not a folder) exists at the path.
    virtual bool fileExists(const QString& path) const = 0;
};

// The server name of \\server\...: the text between the leading "\\" and the next "\".
// "" when the text does not start that way.
QString ServerNameOf(const QString& path);

}  // namespace platform
