/*
 * Tests two classifiers of mounts. DriveTypeOfMount gives a drive type from the file system, the
 * source and a removable flag. IsPseudoMount decides whether a mount is a drive at all, from its
 * file system and mount point.
 */
#include "platform/volume_kind.h"

#include <gtest/gtest.h>

using platform::DriveType;

namespace {

// The file system decides most cases: udf is CdRom even on a loop device marked not removable,
// fuse.sshfs is Network, and overlay and zfs stay Unknown.
TEST(VolumeKindTest, TypeFromFileSystemAndSource) {
    struct Case {
        const char* fsType;
        const char* source;
        bool removable;
        DriveType type;
    };
    const Case cases[] = {
        {"ext4", "/dev/sda1", false, DriveType::Fixed},
        {"vfat", "/dev/sdb1", true, DriveType::Removable},
        {"exfat", "/dev/mmcblk0p1", true, DriveType::Removable},
        {"btrfs", "/dev/nvme0n1p2", false, DriveType::Fixed},
        {"fuseblk", "/dev/sdc1", true, DriveType::Removable},
        {"iso9660", "/dev/sr0", true, DriveType::CdRom},
        {"udf", "/dev/loop3", false, DriveType::CdRom},
        {"cifs", "//PC/CDisk", false, DriveType::Network},
        {"nfs4", "nas:/", false, DriveType::Network},
        {"fuse.sshfs", "ann@host:/home/ann", false, DriveType::Network},
        {"tmpfs", "tmpfs", false, DriveType::RamDisk},
        {"overlay", "overlay", false, DriveType::Unknown},
        {"zfs", "tank/home", false, DriveType::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DriveTypeOfMount(c.fsType, c.source, c.removable), c.type) << c.fsType;
}

// The same file system can go either way by its place: tmpfs at /run is kept but under
// /sys/fs/cgroup is not, and overlay at / is kept but under a container's directory is not.
TEST(VolumeKindTest, PseudoMountsAreNoDrives) {
    struct Case {
        const char* fsType;
        const char* mountPoint;
        bool pseudo;
    };
    const Case cases[] = {
        {"proc", "/proc", true},           {"cgroup2", "/sys/fs/cgroup", true},
        {"tmpfs", "/sys/fs/cgroup", true}, {"devpts", "/dev/pts", true},
        {"overlay", "/", false},           {"overlay", "/var/lib/docker/overlay2/x/merged", true},
        {"tmpfs", "/run", false},          {"ext4", "/system", false},
        {"vfat", "/media/usb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsPseudoMount(c.fsType, c.mountPoint), c.pseudo)
            << c.fsType << " " << c.mountPoint;
}

}  // namespace
