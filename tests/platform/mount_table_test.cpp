#include "platform/mount_table.h"

#include "platform/mountinfo_fixture.h"

#include <gtest/gtest.h>

using platform::MountEntry;

namespace {

TEST(MountTableTest, ReadsFieldsAroundOptionalTagsAndDecodesEscapes) {
    const std::vector<MountEntry> mounts = platform::ParseMountInfo(
        testing_support::kMountInfoFixture +
        "not a mountinfo line\n"
        "50 22 0:60 /sub /mnt/a\\134b\\011c\\303\\251 ro - ext4 /dev/sdd1 rw\n");
    ASSERT_EQ(mounts.size(), 9u);

    const MountEntry& home = mounts[1];  // two optional tags before the "-"
    EXPECT_EQ(home.mountId, 23);
    EXPECT_EQ(home.parentId, 22);
    EXPECT_EQ(home.mountPoint, "/home");
    EXPECT_EQ(home.fsType, "ext4");
    EXPECT_EQ(home.source, "/dev/sda2");
    EXPECT_EQ(home.superOptions, "rw");

    EXPECT_EQ(mounts[5].mountPoint, "/mnt/pc disk");
    EXPECT_EQ(mounts[5].source, "//PC/CDisk");
    // The escapes are bytes: a backslash, a tab, and the two UTF-8 bytes of one letter.
    EXPECT_EQ(mounts[8].mountPoint, QString::fromUtf8("/mnt/a\\b\tc\xC3\xA9"));
    EXPECT_EQ(mounts[8].fsRoot, "/sub");
    EXPECT_EQ(mounts[8].options, "ro");
}

}  // namespace
