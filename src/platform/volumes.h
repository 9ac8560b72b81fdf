#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace platform {

// Drive-type codes and their texts, as catalogue rows keep them in StoreType.
enum class DriveType { Unknown = 0, Removable = 1, Fixed = 2, Network = 3, CdRom = 4, RamDisk = 5 };
QString DriveTypeText(int code);  // "" for a code outside the table

// A mounted file system (a "drive").
struct Volume {
    QString root;    // its drive name: the mount point on Linux, "E:" with a fake
    QString device;  // block device or remote source
    DriveType type = DriveType::Unknown;
    QString name;  // the volume label, "" when unnamed
    bool ready = true;
};

class VolumeService {
  public:
    virtual ~VolumeService() = default;
    // Every drive, ordered by its drive name.
    virtual std::vector<Volume> volumes() const = 0;
    // The drives of one type, ordered by drive name. Only their own file systems are read,
    // so a drive of another type that does not answer (a share whose server is gone) holds
    // nothing up.
    virtual std::vector<Volume> drivesOfType(DriveType type) const;
    // The drive whose drive name is `drive` (compared without regard to case where the
    // platform's names do so), nullopt when there is none.
    virtual std::optional<Volume> volume(const QString& drive) const = 0;
    // Names the volume; false when it cannot be done (a write-protected disk, no service).
    virtual bool setVolumeLabel(const QString& drive, const QString& label) = 0;
};

}  // namespace platform
