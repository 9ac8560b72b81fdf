#pragma once

#include "platform/volumes.h"

namespace platform {

struct MountEntry;

// The mounted file systems as drives. Labels are written through UDisks on the system bus,
// which lets a desktop user rename the disks that are theirs without root rights.
class LinuxVolumeService : public VolumeService {
  public:
    explicit LinuxVolumeService(QString mountInfoPath = QStringLiteral("/proc/self/mountinfo"));

    std::vector<Volume> volumes() const override;
    std::optional<Volume> volume(const QString& drive) const override;
    bool setVolumeLabel(const QString& drive, const QString& label) override;

  private:
    // The visible mounts that are drives: for a mount point mounted over, only the last
    // mount is reachable.
    std::vector<MountEntry> driveMounts() const;

    QString mountInfoPath_;
};

}  // namespace platform
