/*
 * Tests LinuxPathPlatform, which is built from a mountinfo file path and a function giving the
 * computer name. It maps drive-letter and UNC paths onto Linux mount points. The fixture writes
 * the shared mount table fixture to a temporary file, and each test builds a fresh object over it.
 */
#include "platform/linux_path_platform.h"

#include "platform/mountinfo_fixture.h"
#include "support/temp_folder.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::LinuxPathPlatform;
using platform::NetworkResource;

namespace {

class LinuxPathPlatformTest : public ::testing::Test {
  protected:
    testing_support::TempFolder folder;
    QString mountInfo =
        testing_support::WriteFile(folder.path("mountinfo"), testing_support::kMountInfoFixture);
    // The name function returns padding and a newline so that trimming can be seen.
    LinuxPathPlatform paths{mountInfo, [] { return QStringLiteral("  deskpc\n"); }};
};

TEST_F(LinuxPathPlatformTest, ComputerNameIsTrimmed) {
    EXPECT_EQ(paths.computerName(), "deskpc");
}

TEST_F(LinuxPathPlatformTest, NetworkMountsBecomeResourcesInTableOrder) {
    const auto resources = paths.connectedResources();
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->size(), 3u);
    // These are expected in the order the table lists them. The export path is empty for
    // \\PC\CDisk, '/srv/data' for the srv share and '/' for the nas.
    const NetworkResource expected[] = {
        {"\\\\PC\\CDisk", "/mnt/pc disk", ""},
        {"\\\\srv\\srv\\data", "/srv/data", "/srv/data"},
        {"\\\\nas\\", "/mnt/nas", "/"},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*resources)[i].remoteName, expected[i].remoteName) << i;
        EXPECT_EQ((*resources)[i].localPath, expected[i].localPath) << i;
        EXPECT_EQ((*resources)[i].exportPath, expected[i].exportPath) << i;
    }
}

TEST_F(LinuxPathPlatformTest, MountTableIsReadOnEveryCall) {
    ASSERT_EQ(paths.connectedResources()->size(), 3u);
    // Rewriting the file between calls shows that nothing is cached. The new table's one smb3
    // mount comes back with //Other/Share turned into backslashes. /media/usb is no longer a mount
    // point, so its drive falls back to '/'.
    testing_support::WriteFile(mountInfo,
                               "22 1 254:1 / / rw - ext4 /dev/sda1 rw\n"
                               "60 22 0:70 / /mnt/new rw - smb3 //Other/Share rw\n");
    const auto resources = paths.connectedResources();
    ASSERT_EQ(resources->size(), 1u);
    EXPECT_EQ(resources->front().remoteName, "\\\\Other\\Share");
    EXPECT_EQ(paths.driveName("/media/usb/a.txt"), "/");

    // With no readable mount table, connectedResources gives an empty optional rather than an
    // empty list.
    QFile::remove(mountInfo);
    EXPECT_FALSE(paths.connectedResources());
}

TEST_F(LinuxPathPlatformTest, DriveNames) {
    struct Case {
        const char* path;
        bool hasDrive;
        const char* drive;
    };
    // A Linux path's drive is the deepest mount point that matches it in whole components, so
    // /media/usbx and /homework fall back to '/', and the path need not exist. A drive letter
    // keeps its case. A UNC path yields '\\server\share' yet hasDrive is false. A bare server, a
    // relative path or an empty path yields no drive.
    const Case cases[] = {
        {"/media/usb/a.txt", true, "/media/usb"},
        {"/media/usb2/a.txt", true, "/media/usb2"},
        {"/media/usb", true, "/media/usb"},
        {"/media/usbx/a.txt", true, "/"},
        {"/homework/a.txt", true, "/"},
        {"/home/ann/no/such/file.txt", true, "/home"},
        {"/mnt/pc disk/Docs/a.txt", true, "/mnt/pc disk"},
        {"/", true, "/"},
        {"C:\\Docs\\a.txt", true, "C:"},
        {"e:", true, "e:"},
        {"\\\\PC\\CDisk\\Docs\\a.txt", false, "\\\\PC\\CDisk"},
        {"\\\\PC\\CDisk", false, "\\\\PC\\CDisk"},
        {"\\\\PC\\", false, ""},
        {"Docs/a.txt", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths.hasDrive(c.path), c.hasDrive) << c.path;
        EXPECT_EQ(paths.driveName(c.path), c.drive) << c.path;
    }
}

// Backslashes in the tail become slashes, and a trailing slash on the drive merges with a leading
// one on the tail.
TEST_F(LinuxPathPlatformTest, JoinBelowDriveUsesOneSlash) {
    EXPECT_EQ(paths.joinBelowDrive("/", "Docs/a.txt"), "/Docs/a.txt");
    EXPECT_EQ(paths.joinBelowDrive("/media/usb", "Docs\\a.txt"), "/media/usb/Docs/a.txt");
    EXPECT_EQ(paths.joinBelowDrive("/media/usb/", "/Docs"), "/media/usb/Docs");
}

TEST_F(LinuxPathPlatformTest, ServerLocalPathsThroughShareAndExport) {
    const NetworkResource pc{"\\\\PC\\CDisk", "/mnt/pc disk", ""};
    const NetworkResource data{"\\\\srv\\srv\\data", "/mnt/data", "/srv/data"};
    struct Case {
        const NetworkResource& resource;
        const char* serverPath;
        std::optional<QString> reached;
    };
    // A server path under the export path loses that prefix, so /srv/data/a.txt becomes
    // /mnt/data/a.txt. /srv/database shares characters but not a component, so it is appended
    // whole. A drive letter is dropped and the rest appended. A relative path cannot be reached.
    const Case cases[] = {
        {pc, "C:\\Docs\\a.txt", "/mnt/pc disk/Docs/a.txt"},
        {pc, "/etc/a.conf", "/mnt/pc disk/etc/a.conf"},
        {data, "/srv/data/a.txt", "/mnt/data/a.txt"},
        {data, "/srv/database/a.txt", "/mnt/data/srv/database/a.txt"},
        {data, "D:\\x\\y.txt", "/mnt/data/x/y.txt"},
        {data, "relative/a.txt", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths.reachLocalPathOf(c.resource, c.serverPath), c.reached) << c.serverPath;
}

TEST_F(LinuxPathPlatformTest, UncPathsThroughTheirShareOnly) {
    const NetworkResource pc{"\\\\PC\\CDisk", "/mnt/pc disk", ""};
    const NetworkResource nas{"\\\\nas\\", "/mnt/nas", "/"};
    struct Case {
        const NetworkResource& resource;
        const char* unc;
        std::optional<QString> reached;
    };
    // Server and share match ignoring case and only as whole names, so CDisk2 and nasty fail. A
    // resource with an empty share part, like \\nas\, takes any share on its server, and that
    // share becomes a folder under the mount.
    const Case cases[] = {
        {pc, "\\\\pc\\cdisk\\Docs\\a.txt", "/mnt/pc disk/Docs/a.txt"},
        {pc, "\\\\PC\\CDisk", "/mnt/pc disk"},
        {pc, "\\\\PC\\CDisk2\\a.txt", std::nullopt},
        {pc, "\\\\Other\\CDisk\\a.txt", std::nullopt},
        {nas, "\\\\NAS\\music\\a.mp3", "/mnt/nas/music/a.mp3"},
        {nas, "\\\\nasty\\music\\a.mp3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths.reachUncPath(c.resource, c.unc), c.reached) << c.unc;
}

// A folder, a missing path and an empty path all give false.
TEST_F(LinuxPathPlatformTest, FileExistsOnlyForFiles) {
    EXPECT_TRUE(paths.fileExists(mountInfo));
    EXPECT_FALSE(paths.fileExists(folder.root()));
    EXPECT_FALSE(paths.fileExists(folder.path("missing.txt")));
    EXPECT_FALSE(paths.fileExists(""));
}

}  // namespace
