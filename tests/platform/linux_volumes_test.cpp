/*
 * Tests LinuxVolumeService, which reads a mountinfo table and lists mounted volumes by root. It
 * reads the given file, or the running system's own table when none is given.
 */
#include "platform/linux_volumes.h"

#include "support/temp_folder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using platform::DriveType;

namespace {

TEST(LinuxVolumesTest, FixtureMountsAreListedByRootWithoutPseudoOrHiddenOnes) {
    testing_support::TempFolder folder;
    // The table mixes a pseudo filesystem (proc), two mounts on one point, and a cifs mount whose
    // point writes the blank as \040.
    const QString mountInfo =
        testing_support::WriteFile(folder.path("mountinfo"),
                                   "22 1 254:1 / / rw - ext4 /dev/sda1 rw\n"
                                   "24 22 0:21 / /proc rw - proc proc rw\n"
                                   "30 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                                   "31 22 0:30 / /home rw - ext4 /dev/sda2 rw\n"
                                   "32 30 8:33 / /media/usb rw - iso9660 /dev/sr0 ro\n"
                                   "40 22 0:50 / /mnt/pc\\040disk rw - cifs //PC/CDisk rw\n");
    const platform::LinuxVolumeService service(mountInfo);
    QStringList roots;
    for (const platform::Volume& volume : service.volumes())
        roots << volume.root;
    // Roots come out sorted and once each, with \040 decoded to a blank and /proc left out.
    EXPECT_EQ(roots, QStringList({"/", "/home", "/media/usb", "/mnt/pc disk"}));
    // The later mount on /media/usb hides the stick.
    const auto usb = service.volume("/media/usb");
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->device, "/dev/sr0");
    EXPECT_EQ(usb->type, DriveType::CdRom);
    // A cifs mount counts as Network, just as the iso9660 one above counts as CdRom.
    EXPECT_EQ(service.volume("/mnt/pc disk")->type, DriveType::Network);
    EXPECT_FALSE(service.volume("/proc"));
    // Lookups match the root exactly, case included.
    EXPECT_FALSE(service.volume("/Home"));
}

TEST(LinuxVolumesTest, ThisMachineHasARootVolume) {
    // Built without a file, the service reads the running system. So this checks only what any
    // Linux machine has: a ready root volume, and no unknown mount that could be found or
    // relabelled.
    platform::LinuxVolumeService service;
    const auto volumes = service.volumes();
    const auto root = std::find_if(volumes.begin(), volumes.end(),
                                   [](const platform::Volume& v) { return v.root == "/"; });
    ASSERT_NE(root, volumes.end());
    EXPECT_TRUE(root->ready);
    EXPECT_FALSE(service.volume("/no/such/mount"));
    EXPECT_FALSE(service.setVolumeLabel("/no/such/mount", "X"));
}

}  // namespace
