#pragma once

#include "platform/volumes.h"

#include <functional>

namespace platform {

struct MountEntry;

// The mounted file systems as drives. Labels are written through UDisks on the system bus,
// which lets a desktop user rename the disks that are theirs without root rights.
class LinuxVolumeService : public VolumeService {
  public:
    // What a mounted file system tells of itself: its label and whether it can be read.
    struct Storage {
        QString name;
        bool ready = false;
    };
    using StorageReader = std::function<Storage(const QString& mountPoint)>;

    // `mountInfoPath` is the mount table and `sysRoot` the kernel's device tree to read;
    // `readStorage` asks a mounted file system for its label and readiness (QStorageInfo when
    // left empty).
    explicit LinuxVolumeService(QString mountInfoPath = QStringLiteral("/proc/self/mountinfo"),
                                QString sysRoot = QStringLiteral("/sys"),
                                StorageReader readStorage = {});

    std::vector<Volume> volumes() const override;
    std::vector<Volume> drivesOfType(DriveType type) const override;
    std::optional<Volume> volume(const QString& drive) const override;
    bool setVolumeLabel(const QString& drive, const QString& label) override;

  private:
    // The visible mounts that are drives: for a mount point mounted over, only the last
    // mount is reachable.
    std::vector<MountEntry> driveMounts() const;
    // The drive of a mount as the mount table and the device tree tell it, its file system
    // not yet asked.
    Volume driveOf(const MountEntry& mount) const;
    Volume withStorage(Volume drive) const;

    QString mountInfoPath_;
    QString sysRoot_;
    StorageReader readStorage_;
};

}  // namespace platform
