#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// One line of /proc/self/mountinfo, with the kernel's octal escapes (\040 for a blank, ...)
// decoded.
struct MountEntry {
    int mountId = 0;
    int parentId = 0;
    QString fsRoot;      // the folder of the file system that is mounted
    QString mountPoint;  // where it is mounted
    QString options;     // per-mount options
    QString fsType;      // "ext4", "cifs", "fuse.sshfs", ...
    QString source;      // "/dev/sda1", "//server/share", "server:/export", ...
    QString superOptions;
};

// The mounts listed in mountinfo text, in the order the kernel lists them. Lines that do not
// have the mountinfo layout are left out.
std::vector<MountEntry> ParseMountInfo(const QByteArray& text);

// The mounts of a mountinfo file, read afresh; nullopt when the file cannot be read.
std::optional<std::vector<MountEntry>> ReadMountInfo(const QString& path);

// The mount point of the mounted file system that holds an absolute path: the longest mount
// point that is the whole path or a run of its leading components; "/" when none is.
QString MountPointHolding(const std::vector<MountEntry>& mounts, const QString& path);

// True when `prefix` is `path` itself or a run of its leading "/"-separated components.
bool IsPathPrefix(const QString& prefix, const QString& path);

}  // namespace platform
