/*
 * Translates Windows-style drive letters, UNC names and network shares into Linux paths by reading
 * the mount table. connectedResources() turns each SMB or NFS mount into a NetworkResource whose
 * remote name is written with backslashes, as \\server\share. reachUncPath() and
 * reachLocalPathOf() then map a UNC path, or a path as the server sees it, to a path below that
 * mount point. driveName(), hasDrive() and joinBelowDrive() accept a drive letter, a UNC name or a
 * POSIX path. Every joined path goes through joinPosix(), so the results use forward slashes only.
 */
#include "platform/linux_path_platform.h"

#include "platform/mount_table.h"

#include <QFileInfo>
#include <QSysInfo>

namespace platform {

namespace {

const QLatin1Char kSlash('/');
const QLatin1Char kBackslash('\\');

bool isWindowsDrivePath(const QString& path) {
    // A letter followed by a colon, as in "C:" or "c:\x". The check below 128 keeps non-ASCII
    // letters, which isLetter() also accepts, from counting as drive letters.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

bool isSmbType(const QString& fsType) {
    return fsType == QLatin1String("cifs") || fsType == QLatin1String("smb3") ||
           fsType == QLatin1String("smbfs");
}

bool isNfsType(const QString& fsType) {
    return fsType == QLatin1String("nfs") || fsType == QLatin1String("nfs4");
}

// Removes every trailing c, so "a//" becomes "a" and a text made only of c becomes empty.
QString withoutTrailing(QString text, QChar c) {
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

// `base` and `rest` joined by exactly one "/"; `rest` may use either separator.
QString joinPosix(const QString& base, QString rest) {
    // Example: base "/mnt/nas/" and rest "\docs\a.txt" become "/docs/a.txt", then "docs/a.txt",
    // and the result is "/mnt/nas/docs/a.txt". With base "/" the base is stripped to "", which
    // still gives "/docs/a.txt".
    rest.replace(kBackslash, kSlash);
    while (rest.startsWith(kSlash))
        rest.remove(0, 1);
    if (rest.isEmpty())
        return base;
    return withoutTrailing(base, kSlash) + kSlash + rest;
}

// "//server/share" as the SMB client shows it.
std::optional<NetworkResource> smbResource(const MountEntry& mount) {
    QString name = mount.source;
    name.replace(kSlash, kBackslash);
    name = withoutTrailing(name, kBackslash);
    // Example: "//nas/share/" becomes "\\nas\share". A name that is only the two leading
    // backslashes is rejected, as is one that does not start with them.
    if (!name.startsWith(QLatin1String("\\\\")) || name.size() <= 2)
        return std::nullopt;
    return NetworkResource{name, mount.mountPoint, QString()};
}

// "server:/export/path"; an IPv6 server is written in brackets, so the first ":/" ends the
// server name either way.
std::optional<NetworkResource> nfsResource(const MountEntry& mount) {
    const qsizetype colon = mount.source.indexOf(QLatin1String(":/"));
    // A missing ":/" gives -1, and one at the very start gives 0 (no server name); both are
    // rejected.
    if (colon <= 0)
        return std::nullopt;
    const QString server = mount.source.left(colon);
    // Example: "nas:/srv/data/" gives server "nas", exportPath "/srv/data" and remote name
    // "\\nas\srv\data".
    QString exportPath = withoutTrailing(mount.source.mid(colon + 1), kSlash);
    if (exportPath.isEmpty())
        exportPath = QStringLiteral("/");
    // The root export keeps its separator, \\nas\, so that the server name still ends at a
    // backslash.
    QString share = exportPath;
    share.replace(kSlash, kBackslash);
    return NetworkResource{QLatin1String("\\\\") + server + share, mount.mountPoint, exportPath};
}

}  // namespace

LinuxPathPlatform::LinuxPathPlatform(QString mountInfoPath, HostNameSource hostName)
    : mountInfoPath_(std::move(mountInfoPath)), hostName_(std::move(hostName)) {
    // A default-constructed std::function is empty, and calling it would throw, so it is replaced
    // with the system's host name.
    if (!hostName_)
        hostName_ = [] { return QSysInfo::machineHostName(); };
}

QString LinuxPathPlatform::computerName() const {
    // trimmed() drops leading and trailing whitespace from whatever the host-name source returns.
    return hostName_().trimmed();
}

std::optional<std::vector<NetworkResource>> LinuxPathPlatform::connectedResources() const {
    const auto mounts = ReadMountInfo(mountInfoPath_);
    // An unreadable mount table gives no answer, which differs from an empty list (no network
    // mounts).
    if (!mounts)
        return std::nullopt;
    std::vector<NetworkResource> resources;
    for (const MountEntry& mount : *mounts) {
        std::optional<NetworkResource> resource;
        if (isSmbType(mount.fsType))
            resource = smbResource(mount);
        else if (isNfsType(mount.fsType))
            resource = nfsResource(mount);
        // Mounts of other types, and SMB or NFS sources the helpers reject, are left out.
        if (resource)
            resources.push_back(std::move(*resource));
    }
    return resources;
}

bool LinuxPathPlatform::hasDrive(const QString& path) const {
    return path.startsWith(kSlash) || isWindowsDrivePath(path);
}

QString LinuxPathPlatform::driveName(const QString& path) const {
    if (path.startsWith(QLatin1String("\\\\"))) {
        // Example: in "\\nas\share\dir" the share starts at index 5 and ends at 11, so the drive
        // is "\\nas\share". An empty server, a missing share or an empty share name gives an empty
        // result.
        const qsizetype shareStart = path.indexOf(kBackslash, 2);
        if (shareStart <= 2 || shareStart + 1 >= path.size())
            return QString();
        const qsizetype shareEnd = path.indexOf(kBackslash, shareStart + 1);
        if (shareEnd == shareStart + 1)
            return QString();
        // With no backslash after the share name, the whole path is the drive.
        return shareEnd < 0 ? path : path.left(shareEnd);
    }
    if (path.startsWith(kSlash)) {
        // Without a readable mount table the root file system is the best answer there is.
        const auto mounts = ReadMountInfo(mountInfoPath_);
        // For a POSIX path the drive is the mount point that holds it.
        return mounts ? MountPointHolding(*mounts, path) : QStringLiteral("/");
    }
    if (isWindowsDrivePath(path))
        return path.left(2);
    // A relative path has no drive.
    return QString();
}

QString LinuxPathPlatform::joinBelowDrive(const QString& drive, const QString& below) const {
    // `below` may use backslashes, since joinPosix() converts them.
    return joinPosix(drive, below);
}

std::optional<QString> LinuxPathPlatform::reachLocalPathOf(const NetworkResource& resource,
                                                           const QString& serverLocalPath) const {
    if (resource.localPath.isEmpty())
        return std::nullopt;
    // A server path with a drive letter loses the letter: "C:\data\x" becomes the local path
    // followed by "/data/x".
    if (isWindowsDrivePath(serverLocalPath))
        return joinPosix(resource.localPath, serverLocalPath.mid(2));
    if (!serverLocalPath.startsWith(kSlash))
        return std::nullopt;
    // Example: export "/srv/data" and server path "/srv/data/x" leave "/x", which gives
    // "/mnt/nas/x".
    if (IsPathPrefix(resource.exportPath, serverLocalPath))
        return joinPosix(resource.localPath, serverLocalPath.mid(resource.exportPath.size()));
    return joinPosix(resource.localPath, serverLocalPath);
}

std::optional<QString> LinuxPathPlatform::reachUncPath(const NetworkResource& resource,
                                                       const QString& uncPath) const {
    const QString& name = resource.remoteName;
    if (name.isEmpty() || resource.localPath.isEmpty() ||
        !uncPath.startsWith(name, Qt::CaseInsensitive))
        return std::nullopt;
    // Stops "\\nas\share" from matching "\\nas\shares". The next character must be a backslash,
    // unless the name already ends in one (a root NFS export) or the UNC path is exactly the name.
    if (!name.endsWith(kBackslash) && uncPath.size() > name.size() &&
        uncPath.at(name.size()) != kBackslash)
        return std::nullopt;
    // The matched prefix is dropped: "\\nas\share\a\b" becomes the local path followed by "/a/b".
    return joinPosix(resource.localPath, uncPath.mid(name.size()));
}

bool LinuxPathPlatform::fileExists(const QString& path) const {
    // Only regular files count, so a directory or an empty path gives false.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace platform
