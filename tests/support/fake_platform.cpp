/*
 * Fakes for the platform services, with answers tests set by hand: drive names, volumes, shell
 * file types and icons. ScopedPlatform installs them and resets each one to null on destruction.
 */
#include "support/fake_platform.h"

#include "platform/services.h"

#include <QFileInfo>
#include <QPixmap>

namespace testing_support {

QString WindowsPathPlatform::driveName(const QString& path) const {
    // "C:\x" gives "C:", and "\\server\share\dir" gives "\\server\share". A UNC path with no share
    // separator is returned whole.
    if (path.size() >= 2 && path[0].isLetter() && path[1] == QLatin1Char(':'))
        return path.left(2);
    if (path.startsWith(QLatin1String("\\\\"))) {
        const int share = path.indexOf(QLatin1Char('\\'), 2);
        if (share < 0)
            return path;
        const int end = path.indexOf(QLatin1Char('\\'), share + 1);
        return end < 0 ? path : path.left(end);
    }
    return QString();
}

QString FolderDrivesPlatform::driveName(const QString& path) const {
    QString best;
    for (const QString& root : roots) {
        // The longest matching root wins, and only at a '/' boundary: with roots "/m" and "/m/a",
        // "/m/a/x" gives "/m/a", while "/mx" matches neither.
        if ((path == root || path.startsWith(root + QLatin1Char('/'))) && root.size() > best.size())
            best = root;
    }
    return best;
}

bool FolderDrivesPlatform::fileExists(const QString& path) const {
    // Empty paths and folders count as missing.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<platform::Volume> FakeVolumes::volume(const QString& drive) const {
    for (const platform::Volume& v : drives) {
        if (v.root.compare(drive, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

bool FakeVolumes::setVolumeLabel(const QString& drive, const QString& label) {
    // Every attempt is recorded as "drive=label", even when renameWorks is false.
    renamed << drive + QLatin1Char('=') + label;
    if (!renameWorks)
        return false;
    for (platform::Volume& v : drives) {
        if (v.root.compare(drive, Qt::CaseInsensitive) == 0)
            v.name = label;
    }
    return true;
}

QString FakeShell::fileTypeOfExtension(const QString& extension) const {
    const auto found = typesByExtension.find(extension);
    return found == typesByExtension.end() ? QString() : found->second;
}

QString FakeShell::defaultIconOfType(const QString& type) const {
    const auto found = iconsByType.find(type);
    return found == iconsByType.end() ? QString() : found->second;
}

std::optional<QString> FakeShell::fileTypeName(const QString& path) const {
    const QFileInfo info(path);
    // A missing file gives no value, while an existing file with an unknown extension gives an
    // empty name.
    if (!info.exists())
        return std::nullopt;
    const auto found = typeNamesByExtension.find(info.suffix());
    return found == typeNamesByExtension.end() ? QString() : found->second;
}

QIcon FakeIcons::smallIconForKey(const QString& key) const {
    asked << key;
    // Keys in `missing` get a null icon. Every other key gets a 16x16 blue one.
    if (missing.contains(key))
        return QIcon();
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    return QIcon(picture);
}

ScopedPlatform::ScopedPlatform(std::shared_ptr<platform::PathPlatform> paths,
                               std::shared_ptr<platform::VolumeService> volumes,
                               std::shared_ptr<platform::ShellService> shell,
                               std::shared_ptr<platform::IconProvider> icons) {
    platform::Services& s = platform::CurrentServices();
    s.setPaths(std::move(paths));
    s.setVolumes(std::move(volumes));
    s.setShell(std::move(shell));
    s.setIcons(std::move(icons));
}

ScopedPlatform::~ScopedPlatform() {
    platform::Services& s = platform::CurrentServices();
    s.setPaths(nullptr);
    s.setVolumes(nullptr);
    s.setShell(nullptr);
    s.setIcons(nullptr);
}

}  // namespace testing_support
