/*
 * Builds a small sysfs tree in a temporary folder and checks platform::IsOnRemovableDisk against
 * it, passing the tree's root as the second argument so the real /sys is never read.
 */
#include "platform/block_device.h"

#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A partition is removable when its disk is: sysfs links the partition into its disk's folder.
TEST(BlockDeviceTest, PartitionTakesRemovableFlagOfItsDisk) {
    testing_support::TempFolder sys;
    QDir root(sys.root());
    ASSERT_TRUE(root.mkpath("devices/usb1/block/sdb/sdb1"));
    ASSERT_TRUE(root.mkpath("devices/pci/block/sda/sda1"));
    ASSERT_TRUE(root.mkpath("class/block"));
    ASSERT_TRUE(root.mkpath("block"));
    // Only the disks carry a removable file. The partitions carry a partition file instead, and in
    // this tree that is all that marks them as partitions.
    testing_support::WriteFile(sys.path("devices/usb1/block/sdb/removable"), "1\n");
    testing_support::WriteFile(sys.path("devices/pci/block/sda/removable"), "0\n");
    for (const char* part : {"usb1/block/sdb/sdb1", "pci/block/sda/sda1"})
        testing_support::WriteFile(sys.path(QStringLiteral("devices/%1/partition").arg(part)),
                                   "1\n");
    // Each entry becomes a symlink from name to target, both under the fake root. class/block has
    // no sda entry, and block has no partition entries.
    const struct {
        const char* name;
        const char* target;
    } links[] = {{"class/block/sdb1", "devices/usb1/block/sdb/sdb1"},
                 {"class/block/sdb", "devices/usb1/block/sdb"},
                 {"class/block/sda1", "devices/pci/block/sda/sda1"},
                 {"block/sdb", "devices/usb1/block/sdb"},
                 {"block/sda", "devices/pci/block/sda"}};
    for (const auto& link : links)
        ASSERT_TRUE(QFile::link(sys.path(link.target), sys.path(link.name))) << link.name;

    EXPECT_TRUE(platform::IsOnRemovableDisk("sdb1", sys.root()));
    EXPECT_TRUE(platform::IsOnRemovableDisk("sdb", sys.root()));
    EXPECT_FALSE(platform::IsOnRemovableDisk("sda1", sys.root()));
    // sdz has no link anywhere in the tree, so a device that cannot be found counts as not
    // removable.
    EXPECT_FALSE(platform::IsOnRemovableDisk("sdz", sys.root()));
}

}  // namespace
