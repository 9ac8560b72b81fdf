#include "catalogue/stored_path.h"

#include "platform/path_platform.h"
#include "platform/services.h"

namespace {

const QString kUncMark = QStringLiteral("\\\\");

bool holds(const QString& text, const QString& part) {
    return text.contains(part, Qt::CaseInsensitive);
}

const platform::PathPlatform& current() {
    return platform::CurrentServices().paths();
}

}  // namespace

QString MakeNetworkPath(const platform::PathPlatform& platform, const QString& path) {
    const QString name = platform.computerName();
    if (name.isEmpty() || path.contains(kUncMark))
        return path;
    return kUncMark + name + QLatin1Char('\\') + path;
}

QString ResolveItemPath(const platform::PathPlatform& platform, const QString& catalogPath,
                        const QString& storedPath) {
    if (platform.hasDrive(storedPath) || storedPath.contains(kUncMark))
        return ResolveStoredPath(platform, storedPath);
    if (platform.hasDrive(catalogPath) || catalogPath.contains(kUncMark))
        return platform.joinBelowDrive(platform.driveName(catalogPath), storedPath);
    return QString();
}

QString ResolveStoredPath(const platform::PathPlatform& platform, const QString& storedPath) {
    if (!storedPath.contains(kUncMark))
        return storedPath;
    // A "\\" that does not open the path, or one without a server name after it, was not
    // written by this program: a local path with a doubled separator is still that path, and
    // anything else leads nowhere.
    const QString server = platform::ServerNameOf(storedPath);
    if (server.isEmpty())
        return platform.hasDrive(storedPath) && !storedPath.startsWith(kUncMark) ? storedPath
                                                                                 : QString();

    const QString ownPrefix = kUncMark + platform.computerName() + QLatin1Char('\\');
    if (holds(storedPath, ownPrefix)) {
        const QString local = storedPath.mid(ownPrefix.size());
        return platform.hasDrive(local) ? local : storedPath;
    }

    // Registered on another computer: look for it through that computer's connected shares.
    // The server is matched whole, so PC never stands for PC2.
    const auto resources = platform.connectedResources();
    if (!resources)
        return QString();
    const QString serverLocal = storedPath.mid(kUncMark.size() + server.size() + 1);
    const bool namesDrive = platform.hasDrive(serverLocal);
    for (const platform::NetworkResource& resource : *resources) {
        if (platform::ServerNameOf(resource.remoteName).compare(server, Qt::CaseInsensitive) != 0)
            continue;
        const auto candidate = namesDrive ? platform.reachLocalPathOf(resource, serverLocal)
                                          : platform.reachUncPath(resource, storedPath);
        if (!candidate)
            continue;
        if (!namesDrive || platform.fileExists(*candidate))
            return *candidate;
    }
    return QString();
}

QString GetPathBelowDrive(const platform::PathPlatform& platform, const QString& storedPath) {
    const QString resolved = ResolveStoredPath(platform, storedPath);
    const QString drive = platform.driveName(resolved);
    if (drive.isEmpty() || !resolved.startsWith(drive))
        return QString();
    // The separator after the drive, unless the drive name ends with it ("/").
    QString below = resolved.mid(drive.size());
    if (below.startsWith(QLatin1Char('\\')) || below.startsWith(QLatin1Char('/')))
        below.remove(0, 1);
    return below;
}

QString ExistingFilePath(const platform::PathPlatform& platform, const QString& path) {
    return !path.isEmpty() && platform.fileExists(path) ? path : QString();
}

QString MakeNetworkPath(const QString& path) {
    return MakeNetworkPath(current(), path);
}
QString ResolveItemPath(const QString& catalogPath, const QString& storedPath) {
    return ResolveItemPath(current(), catalogPath, storedPath);
}
QString ResolveStoredPath(const QString& storedPath) {
    return ResolveStoredPath(current(), storedPath);
}
QString ExistingFilePath(const QString& path) {
    return ExistingFilePath(current(), path);
}
