#include "platform/linux_volumes.h"

#include "platform/block_device.h"
#include "platform/mount_table.h"
#include "platform/volume_kind.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStorageInfo>
#include <QVariantMap>

#include <algorithm>

namespace platform {

namespace {

// Long enough for UDisks to be started on demand, short enough not to freeze the window
// when the bus does not answer.
constexpr int kUdisksTimeoutMs = 5000;

LinuxVolumeService::Storage readWithQt(const QString& mountPoint) {
    const QStorageInfo storage(mountPoint);
    return {storage.name(), storage.isReady()};
}

// UDisks names its block-device objects after the kernel name, with every byte outside
// [A-Za-z0-9] written as _ and two hex digits, as object paths allow no other characters.
QString udisksBlockObjectPath(const QString& kernelName) {
    QString path = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
    for (const char c : kernelName.toUtf8()) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain)
            path += QLatin1Char(c);
        else
            path +=
                QStringLiteral("_%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
    return path;
}

}  // namespace

LinuxVolumeService::LinuxVolumeService(QString mountInfoPath, QString sysRoot,
                                       StorageReader readStorage)
    : mountInfoPath_(std::move(mountInfoPath)),
      sysRoot_(std::move(sysRoot)),
      readStorage_(readStorage ? std::move(readStorage) : StorageReader(readWithQt)) {}

Volume LinuxVolumeService::driveOf(const MountEntry& mount) const {
    // The type comes from the mount table and the device tree alone: a network mount is known
    // by its file-system type before anything on it is touched.
    const QString kernelName = KernelNameOfDevice(mount.source);
    Volume drive;
    drive.root = mount.mountPoint;
    drive.device = mount.source;
    drive.type = DriveTypeOfMount(mount.fsType, mount.source,
                                  !kernelName.isEmpty() && IsOnRemovableDisk(kernelName, sysRoot_));
    return drive;
}

Volume LinuxVolumeService::withStorage(Volume drive) const {
    const Storage storage = readStorage_(drive.root);
    drive.name = storage.name;
    drive.ready = storage.ready;
    return drive;
}

std::vector<MountEntry> LinuxVolumeService::driveMounts() const {
    std::vector<MountEntry> mounts =
        ReadMountInfo(mountInfoPath_).value_or(std::vector<MountEntry>{});
    std::vector<MountEntry> drives;
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        const bool hidden = std::any_of(drives.begin(), drives.end(), [&](const MountEntry& m) {
            return m.mountPoint == it->mountPoint;
        });
        if (!hidden && !IsPseudoMount(it->fsType, it->mountPoint))
            drives.push_back(std::move(*it));
    }
    std::sort(drives.begin(), drives.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    return drives;
}

std::vector<Volume> LinuxVolumeService::volumes() const {
    std::vector<Volume> result;
    for (const MountEntry& mount : driveMounts())
        result.push_back(withStorage(driveOf(mount)));
    return result;
}

std::vector<Volume> LinuxVolumeService::drivesOfType(DriveType type) const {
    std::vector<Volume> result;
    for (const MountEntry& mount : driveMounts()) {
        Volume drive = driveOf(mount);
        if (drive.type == type)
            result.push_back(withStorage(std::move(drive)));
    }
    return result;
}

std::optional<Volume> LinuxVolumeService::volume(const QString& drive) const {
    for (const MountEntry& mount : driveMounts()) {
        if (mount.mountPoint == drive)
            return withStorage(driveOf(mount));
    }
    return std::nullopt;
}

bool LinuxVolumeService::setVolumeLabel(const QString& drive, const QString& label) {
    const std::optional<Volume> target = volume(drive);
    if (!target)
        return false;
    const QString kernelName = KernelNameOfDevice(target->device);
    if (kernelName.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    // A plain method call rather than a QDBusInterface: the interface would first introspect
    // the object, with the bus's long default timeout.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UDisks2"), udisksBlockObjectPath(kernelName),
        QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("SetLabel"));
    call << label << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kUdisksTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace platform
