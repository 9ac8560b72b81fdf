/*
 * Sorts mounts by plain text matching on their file-system type, source and mount point, with no
 * file-system access. DriveTypeOfMount picks a drive type, and IsPseudoMount tells which mounts
 * are left out as no drives.
 */
#include "platform/volume_kind.h"

#include <QStringList>

namespace platform {

namespace {

bool isOneOf(const QString& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (text == QLatin1String(name))
            return true;
    }
    return false;
}

// Compares whole path components: "/system" is not below "/sys", but "/sys" and "/sys/fs" are.
bool isBelow(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

// The type lists are checked before the source, so an iso9660 image mounted from /dev/loop0 counts
// as CdRom, not Fixed, and an nfs mount is Network whatever its source.
DriveType DriveTypeOfMount(const QString& fsType, const QString& source, bool removable) {
    if (isOneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs"}))
        return DriveType::Network;
    if (isOneOf(fsType, {"iso9660", "udf"}))
        return DriveType::CdRom;
    if (isOneOf(fsType, {"tmpfs", "ramfs"}))
        return DriveType::RamDisk;
    if (source.startsWith(QLatin1String("/dev/")))
        return removable ? DriveType::Removable : DriveType::Fixed;
    // A source that is neither a listed type nor under /dev/ stays Unknown.
    return DriveType::Unknown;
}

bool IsPseudoMount(const QString& fsType, const QString& mountPoint) {
    if (isOneOf(fsType, {"proc",       "sysfs",     "devtmpfs",        "devpts",
                         "mqueue",     "debugfs",   "tracefs",         "securityfs",
                         "pstore",     "bpf",       "autofs",          "configfs",
                         "fusectl",    "hugetlbfs", "binfmt_misc",     "efivarfs",
                         "rpc_pipefs", "nsfs",      "selinuxfs",       "cgroup",
                         "cgroup2",    "nfsd",      "fuse.gvfsd-fuse", "fuse.portal"}))
        return true;
    // Containers run on an overlay root, which is their drive; overlays elsewhere are the
    // layers of container images.
    if (fsType == QLatin1String("overlay"))
        return mountPoint != QLatin1String("/");
    // Whatever is mounted inside /proc and /sys belongs to the kernel, tmpfs included.
    return isBelow(mountPoint, QStringLiteral("/proc")) ||
           isBelow(mountPoint, QStringLiteral("/sys"));
}

}  // namespace platform
