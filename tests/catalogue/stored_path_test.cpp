/*
 * Checks how stored paths are made and resolved on two platforms. One is a fake Windows platform
 * with a computer name, connected shares and a set of existing files. The other is the Linux
 * platform reading a mount table written into a temporary folder. MakeNetworkPath puts the
 * computer's name in front of a local path. ResolveStoredPath maps a stored path back to a local
 * path on the computer that registered it, or to a file under a connected share of the same server
 * elsewhere. ResolveItemPath places paths without a drive on the catalogue's drive.
 */
#include "catalogue/stored_path.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

using testing_support::WindowsPathPlatform;

namespace {

// Stored paths read on the computer PC that registered them, and on another computer that
// reaches PC through its shares.
TEST(StoredPathWindowsTest, MakesAndResolvesStoredPaths) {
    WindowsPathPlatform pc;
    // The drive letter is kept with its colon after the server name, giving \\PC\C:\Docs\a.txt.
    EXPECT_EQ(MakeNetworkPath(pc, "C:\\Docs\\a.txt"), "\\\\PC\\C:\\Docs\\a.txt");
    EXPECT_EQ(MakeNetworkPath(pc, "\\\\Srv\\Share\\a.txt"), "\\\\Srv\\Share\\a.txt");
    // A path containing a doubled backslash is returned unchanged instead of being prefixed.
    EXPECT_EQ(MakeNetworkPath(pc, "C:\\odd\\\\a.txt"), "C:\\odd\\\\a.txt");
    WindowsPathPlatform nameless;
    nameless.name.clear();
    // Without a computer name no prefix can be made, so the local path comes back as given.
    EXPECT_EQ(MakeNetworkPath(nameless, "C:\\Docs\\a.txt"), "C:\\Docs\\a.txt");

    const struct {
        const char* stored;
        const char* resolved;
    } onPc[] = {
        {"C:\\Docs\\a.txt", "C:\\Docs\\a.txt"},
        {"\\\\PC\\C:\\Docs\\a.txt", "C:\\Docs\\a.txt"},  // no existence test for our own files
        {"\\\\pc\\c:\\docs\\a.txt", "c:\\docs\\a.txt"},
        {"\\\\PC\\Share\\a.txt", "\\\\PC\\Share\\a.txt"},
        {"\\\\Srv\\Share\\a.txt", ""},  // nothing of Srv connected
        {"C:\\Docs\\\\", "C:\\Docs\\\\"},
        {"x\\\\y", ""},  // a "\\" that opens no server name
    };
    // Paths carrying PC's own name lose the prefix, and the name and drive are matched without
    // regard to case. A share of PC itself is kept as it is. A path on another server resolves to
    // empty when none of that server's shares is connected.
    for (const auto& c : onPc)
        EXPECT_EQ(ResolveStoredPath(pc, c.stored), c.resolved) << c.stored;
}

TEST(StoredPathWindowsTest, FilesOfAnotherComputerAreFoundThroughItsShares) {
    WindowsPathPlatform other;
    other.name = "OTHER";
    const QString stored = "\\\\PC\\C:\\Docs\\a.txt";
    // The stored path names PC's C: drive, and this computer has no share of PC connected yet.
    EXPECT_EQ(ResolveStoredPath(other, stored), "") << "no share of PC connected";

    other.connect("\\\\PC2\\Data");
    other.addFile("\\\\PC2\\Data\\Docs\\a.txt");
    // The file exists at the same path below a PC2 share, but the server name must match as a
    // whole.
    EXPECT_EQ(ResolveStoredPath(other, stored), "") << "PC2 is another server than PC";

    other.connect("\\\\PC\\Music");
    other.connect("\\\\pc\\CDisk");
    // Both shares of PC are connected (the server name matched regardless of case), yet neither
    // holds Docs\a.txt.
    EXPECT_EQ(ResolveStoredPath(other, stored), "") << "missing under every share of PC";
    other.addFile("\\\\PC\\CDisk\\Docs\\a.txt");
    // The path below the drive, Docs\a.txt, is looked for under each connected share of PC. The
    // result keeps the server name as it was connected, in lower case.
    EXPECT_EQ(ResolveStoredPath(other, stored), "\\\\pc\\CDisk\\Docs\\a.txt");

    other.connect("\\\\Srv\\Other");
    // Once any share of Srv is connected, a plain UNC path on Srv comes back unchanged, with no
    // file test, since no file was added.
    EXPECT_EQ(ResolveStoredPath(other, "\\\\Srv\\Share\\a.txt"), "\\\\Srv\\Share\\a.txt");

    // With the connected resources unreadable, the file added above is no longer found.
    other.resources.reset();  // the connected resources cannot be read
    EXPECT_EQ(ResolveStoredPath(other, stored), "");
}

TEST(StoredPathWindowsTest, PathsWithoutDriveLieOnTheCataloguesDrive) {
    WindowsPathPlatform pc;
    // The relative path is joined to the catalogue's drive root E:\, not to its folder Cabs.
    EXPECT_EQ(ResolveItemPath(pc, "E:\\Cabs\\home.vyx", "Docs\\a.txt"), "E:\\Docs\\a.txt");
    EXPECT_EQ(ResolveItemPath(pc, "E:\\Cabs\\home.vyx", ""), "E:\\");
    // For a catalogue on a share, the share root \\Srv\Share plays the part of the drive.
    EXPECT_EQ(ResolveItemPath(pc, "\\\\Srv\\Share\\home.vyx", "a.txt"), "\\\\Srv\\Share\\a.txt");
    // A catalogue path without a drive or share gives nothing to join to, so the result is empty.
    EXPECT_EQ(ResolveItemPath(pc, "home.vyx", "Docs\\a.txt"), "");
    // A stored path naming this computer is resolved on its own terms, ignoring the catalogue's
    // drive.
    EXPECT_EQ(ResolveItemPath(pc, "E:\\Cabs\\home.vyx", "\\\\PC\\C:\\a.txt"), "C:\\a.txt");

    EXPECT_EQ(GetPathBelowDrive(pc, "C:\\"), "");
    EXPECT_EQ(GetPathBelowDrive(pc, "C:\\Docs\\a.txt"), "Docs\\a.txt");
    EXPECT_EQ(GetPathBelowDrive(pc, "\\\\PC\\C:\\Docs\\a.txt"), "Docs\\a.txt");

    pc.addFile("C:\\a.txt");
    // The existence test ignores case but returns the argument as it was written.
    EXPECT_EQ(ExistingFilePath(pc, "c:\\A.TXT"), "c:\\A.TXT");
    EXPECT_EQ(ExistingFilePath(pc, "C:\\b.txt"), "");
    EXPECT_EQ(ExistingFilePath(pc, ""), "");
}

}  // namespace

#include "platform/linux_path_platform.h"
#include "support/temp_folder.h"

#include <QDir>

namespace {

// The same rules on this computer's own path notions, over a mount table whose network mounts
// are folders of a temporary folder.
class StoredPathPosixTest : public ::testing::Test {
  protected:
    // Two folders stand for network mounts. The space in "pc disk" must be written as \040 in the
    // mount table, as mountinfo escapes spaces.
    StoredPathPosixTest() {
        share = folder.path("pc disk");
        data = folder.path("data");
        QDir().mkpath(share + "/Docs");
        QDir().mkpath(data + "/reports");
        QString escapedShare = share;
        escapedShare.replace(" ", "\\040");
        // The lines follow the mountinfo layout: the root filesystem, a cifs mount of //PC/CDisk
        // on share, and an nfs mount of srv:/srv/data on data.
        const QByteArray table =
            "22 1 254:1 / / rw - ext4 /dev/sda1 rw\n"
            "40 22 0:50 / " +
            escapedShare.toUtf8() +
            " rw - cifs //PC/CDisk rw\n"
            "41 22 0:51 / " +
            data.toUtf8() + " rw - nfs srv:/srv/data rw\n";
        mountinfo = testing_support::WriteFile(folder.path("mountinfo"), table);
    }

    // Each call builds a platform over the written table whose host name is fixed by the lambda.
    platform::LinuxPathPlatform on(const char* host) const {
        const QString name = QString::fromLatin1(host);
        return platform::LinuxPathPlatform(mountinfo, [name] { return name; });
    }

    testing_support::TempFolder folder;
    QString share;
    QString data;
    QString mountinfo;
};

TEST_F(StoredPathPosixTest, ResolvesOwnAndOtherComputersPaths) {
    testing_support::WriteFile(share + "/Docs/a.txt", "a");
    testing_support::WriteFile(data + "/reports/r.txt", "r");
    const auto host = on("HOST");
    // The absolute POSIX path follows the host name unchanged, forward slashes and all.
    EXPECT_EQ(MakeNetworkPath(host, "/home/u/a.txt"), "\\\\HOST\\/home/u/a.txt");

    const struct {
        const char* stored;
        QString resolved;
    } cases[] = {
        {"/home/u/a.txt", "/home/u/a.txt"},
        {"\\\\HOST\\/home/u/a.txt", "/home/u/a.txt"},
        {"\\\\host\\/home/u/a.txt", "/home/u/a.txt"},
        {"\\\\PC\\C:\\Docs\\a.txt", share + "/Docs/a.txt"},  // registered on Windows
        {"\\\\PC\\C:\\Docs\\missing.txt", ""},
        {"\\\\srv\\/srv/data/reports/r.txt", data + "/reports/r.txt"},
        {"\\\\PC\\CDisk\\Docs\\a.txt", share + "/Docs/a.txt"},
        {"\\\\PC\\Other\\a.txt", ""},
        {"\\\\PC2\\/Docs/a.txt", ""},
    };
    // The host's own name matches regardless of case. PC's C: drive path and its CDisk share are
    // both found through the cifs mount. A path on srv is found by its export prefix /srv/data. An
    // unknown share or an unmounted server gives empty.
    for (const auto& c : cases)
        EXPECT_EQ(ResolveStoredPath(host, c.stored), c.resolved) << c.stored;

    // A catalogue on the root filesystem has "/" as its drive, and the backslashes of the item
    // path become slashes.
    EXPECT_EQ(ResolveItemPath(host, "/home/u/cat.vyx", "Docs\\a.txt"), "/Docs/a.txt");
    // A catalogue inside a mount uses the mount point as its drive.
    EXPECT_EQ(ResolveItemPath(host, share + "/cat.vyx", "Docs\\a.txt"), share + "/Docs/a.txt");
    EXPECT_EQ(ResolveItemPath(host, "cat.vyx", "Docs\\a.txt"), "");
    // Only regular files count as existing. The folder exists, yet the result is empty.
    EXPECT_EQ(ExistingFilePath(host, share + "/Docs"), "") << "a folder is no file";
    EXPECT_EQ(GetPathBelowDrive(host, "/Docs/a.txt"), "Docs/a.txt");
    EXPECT_EQ(GetPathBelowDrive(host, "/"), "");
    EXPECT_EQ(GetPathBelowDrive(host, "\\\\HOST\\/Docs/a.txt"), "Docs/a.txt");
}

}  // namespace
