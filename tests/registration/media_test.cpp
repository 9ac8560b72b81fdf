/*
 * Tests how a registered file's medium is found and labelled: checking volume name and label
 * (`CheckMediaLabel`), the mount prompt text, the drive-by-drive search with Abort/Retry/Ignore
 * prompts (`LocateMedia`), naming drive types, and reading and writing the `vyx.lbl` label file
 * through `VolNameAndLabel`. MediaTest lays out drives as folders of a temporary folder, recorded
 * both as path roots and as entries of a fake volume list, and installs both through
 * ScopedPlatform. FakeServices gives a message box whose answers are queued in advance and whose
 * shown boxes are recorded. The MediaSearchTest cases instead use the Linux volume service over a
 * written mountinfo file and a fake sys tree.
 */
#include "platform/linux_path_platform.h"
#include "platform/linux_volumes.h"
#include "platform/mountinfo_fixture.h"
#include "session/app_state.h"
#include "support/fake_message_box.h"
#include "support/fake_platform.h"
#include "support/observed_flushes.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "views/media_checks.h"
#include "views/vol_name_and_label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using platform::DriveType;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::FakeServices;
using testing_support::FakeVolumes;
using testing_support::FolderDrivesPlatform;
using testing_support::ScopedPlatform;
using testing_support::TempFolder;

namespace {

// Folders of a temporary folder stand in for the drives of the machine.
class MediaTest : public ::testing::Test {
  protected:
    // Creates the drive's folder and registers it both as a path root and as a volume named
    // `/dev/<name>`; `ready == false` stands for a drive with no medium in it. Returns the root
    // path.
    QString addDrive(const QString& name, DriveType type, const QString& volumeName,
                     bool ready = true) {
        const QString root = folder.path(name);
        QDir().mkpath(root);
        paths->roots << root;
        volumes->drives.push_back({root, "/dev/" + name, type, volumeName, ready});
        return root;
    }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // empty content.
    QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeServices fakes;
    TempFolder folder;
    std::shared_ptr<FolderDrivesPlatform> paths = std::make_shared<FolderDrivesPlatform>();
    std::shared_ptr<FakeVolumes> volumes = std::make_shared<FakeVolumes>();
    // Declared after `paths` and `volumes`, so both are already built when the scoped platform is
    // constructed from them.
    ScopedPlatform scoped{paths, volumes};
};

TEST_F(MediaTest, CheckMediaLabelByDriveAndNames) {
    const QString e = addDrive("e", DriveType::Removable, "data");
    const QString gone = addDrive("f", DriveType::Removable, "", false);
    // A drive that is not ready fails at once, even when no names are asked for.
    EXPECT_FALSE(CheckMediaLabel(gone, "", "")) << "no medium";
    EXPECT_TRUE(CheckMediaLabel(e, "", "")) << "an empty readable disk";
    EXPECT_TRUE(CheckMediaLabel(e + "/nothing/here.doc", "DATA", ""))
        << "names compare in any case";
    EXPECT_FALSE(CheckMediaLabel(e, "OTHER", ""));
    // Without a label file, a requested label is accepted without asking anything.
    EXPECT_TRUE(CheckMediaLabel(e, "DATA", "Letters")) << "no label file: no question";
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(MediaTest, DifferingLabelFileAsksAndCancelRefuses) {
    const QString e = addDrive("e", DriveType::Removable, "DATA");
    // The label file holds "volume:label"; here its label "Taxes" differs from the requested
    // "Letters".
    testing_support::WriteFile(e + "/vyx.lbl", "DATA:Taxes");
    // With Cancel the differing label is refused; with OK it is accepted. A case-insensitively
    // matching label shows no box, so only two boxes appear in total.
    fakes.messageBox().answer(MsgAnswer::Cancel);
    EXPECT_FALSE(CheckMediaLabel(e, "DATA", "Letters"));
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const auto& box = fakes.messageBox().shown()[0];
    EXPECT_EQ(box.text,
              "Internal label: 'Taxes' differs from \r\nrequested label 'Letters'\r\n"
              "Press \"OK\" to continue.");
    EXPECT_EQ(box.buttons, MsgButtons::OKCancel);
    EXPECT_EQ(box.icon, MsgIcon::None);
    fakes.messageBox().answer(MsgAnswer::OK);
    EXPECT_TRUE(CheckMediaLabel(e, "DATA", "Letters"));
    EXPECT_TRUE(CheckMediaLabel(e, "data", "taxes")) << "a matching label file asks nothing";
    EXPECT_EQ(fakes.messageBox().shown().size(), 2u);
}

TEST_F(MediaTest, MountPromptNamesWhatIsWanted) {
    // Each name is added only when it is non-empty, and both together are joined with " and ".
    EXPECT_EQ(MountPromptText("E:", "Letters", "DISK1"),
              "Please mount media on Drive: E:\r\nLabel Name: Letters and Volume Name: DISK1");
    EXPECT_EQ(MountPromptText("E:", "", "DISK1"),
              "Please mount media on Drive: E:\r\nVolume Name: DISK1");
    EXPECT_EQ(MountPromptText("E:", "Letters", ""),
              "Please mount media on Drive: E:\r\nLabel Name: Letters");
    EXPECT_EQ(MountPromptText("E:", "", ""), "Please mount media on Drive: E:");
}

TEST_F(MediaTest, LocateMediaWalksTheRemovableDrivesAndStopsOnAbort) {
    addDrive("c", DriveType::Fixed, "SYSTEM");
    const QString e = addDrive("e", DriveType::Removable, "", false);
    const QString g = addDrive("g", DriveType::Removable, "OTHER");
    const QString file = e + "/letters/a.doc";

    // A path on a ready fixed drive returns true.
    EXPECT_TRUE(LocateMedia(folder.path("c") + "/a.doc", "", "")) << "a readable drive ends it";

    // The answers show the order of the search: only removable drives are offered, in order (E
    // then G), and the search starts again at E after the last one. The fixed drive C is never
    // prompted for.
    fakes.messageBox().answer(MsgAnswer::Retry);  // E: still empty
    fakes.messageBox().answer(MsgAnswer::Retry);  // G:
    fakes.messageBox().answer(MsgAnswer::Abort);  // E: again, after starting over
    EXPECT_FALSE(LocateMedia(file, "Letters", "DISK1"));
    const QStringList texts = fakes.messageBox().texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith("Please mount media on Drive: " + e + "\r\n"));
    EXPECT_TRUE(texts[1].startsWith("Please mount media on Drive: " + g + "\r\n"));
    EXPECT_TRUE(texts[2].startsWith("Please mount media on Drive: " + e + "\r\n"));
    EXPECT_EQ(fakes.messageBox().shown()[0].buttons, MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Information);

    fakes.messageBox().clear();
    // Ignore also ends the search with false.
    fakes.messageBox().answer(MsgAnswer::Ignore);
    EXPECT_FALSE(LocateMedia(file, "", "DISK1"));
}

TEST_F(MediaTest, RetryAfterTheMediumArrivedFindsTheFile) {
    const QString e = addDrive("e", DriveType::Removable, "", false);
    const QString file = e + "/a.doc";
    // The user inserts the medium while the first prompt is up.
    class InsertOnPrompt : public testing_support::FakeMessageBox {
      public:
        QString file;
        // Creates the missing file while the prompt is up and then answers Retry, so the second
        // look finds the file and no further prompt appears.
        MsgAnswer show(const platform::MessageBoxRequest& request) override {
            testing_support::WriteFile(file, "x");
            FakeMessageBox::show(request);
            return MsgAnswer::Retry;
        }
    };
    auto box = std::make_shared<InsertOnPrompt>();
    box->file = file;
    // Replaces the fixture's message box for this test only.
    platform::CurrentServices().setMessageBox(box);
    EXPECT_TRUE(LocateMedia(file, "", "DISK1"));
    EXPECT_EQ(box->shown().size(), 1u);
}

TEST_F(MediaTest, WithoutRemovableDrivesTheFilesOwnDriveIsAskedFor) {
    const QString c = addDrive("c", DriveType::Fixed, "SYSTEM");
    // With no removable drive, the file's own fixed drive is prompted for again on each Retry,
    // with the same text every time.
    fakes.messageBox().answer(MsgAnswer::Retry);
    fakes.messageBox().answer(MsgAnswer::Abort);
    EXPECT_FALSE(LocateMedia(c + "/gone.doc", "", "BACKUP"));
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList(2, "Please mount media on Drive: " + c + "\r\nVolume Name: BACKUP"));
}

// On Linux, with a share among the mounts whose server may not answer: the search reads only
// the file's own drive and the removable ones it offers.
TEST(MediaSearchTest, ReadsNoDriveItCannotOffer) {
    FakeServices fakes;
    TempFolder folder;
    const QString mountInfo =
        testing_support::WriteFile(folder.path("mountinfo"), testing_support::kMountInfoFixture);
    const QString sys = folder.path("sys");
    QDir().mkpath(sys + "/block/sdb1");
    QDir().mkpath(sys + "/block/sdc1");
    // sdb1 is marked removable and sdc1 is not.
    testing_support::WriteFile(sys + "/block/sdb1/removable", "1\n");
    testing_support::WriteFile(sys + "/block/sdc1/removable", "0\n");
    QStringList read;
    auto volumes = std::make_shared<platform::LinuxVolumeService>(
        mountInfo, sys, [&](const QString& mountPoint) {
            read << mountPoint;
            return platform::LinuxVolumeService::Storage{QString(), false};
        });
    ScopedPlatform scoped{std::make_shared<platform::LinuxPathPlatform>(mountInfo), volumes};

    fakes.messageBox().answer(MsgAnswer::Retry);
    fakes.messageBox().answer(MsgAnswer::Abort);
    EXPECT_FALSE(LocateMedia("/media/usb/letters/a.doc", "", "DISK1"));
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList(2, "Please mount media on Drive: /media/usb\r\nVolume Name: DISK1"));
    // Retry reads the same mount point again, so duplicates are removed before comparing.
    read.removeDuplicates();
    EXPECT_EQ(read, QStringList({"/media/usb"}));
}

// The path of a file on a medium that is not mounted leads onto the root file system, which is
// fixed: the medium is asked for at the folder where it is to be mounted, never at "/".
TEST(MediaSearchTest, AnUnmountedMediumIsAskedForAtItsMountPoint) {
    FakeServices fakes;
    TempFolder folder;
    // The only mount is a non-removable root file system, so every case path falls under "/".
    const QString mountInfo = testing_support::WriteFile(
        folder.path("mountinfo"), "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n");
    QDir().mkpath(folder.path("sys/block/vda"));
    testing_support::WriteFile(folder.path("sys/block/vda/removable"), "0\n");
    ScopedPlatform scoped{std::make_shared<platform::LinuxPathPlatform>(mountInfo),
                          std::make_shared<platform::LinuxVolumeService>(
                              mountInfo, folder.path("sys"), [](const QString&) {
                                  // Reports the root as a ready volume named ROOT.
                                  return platform::LinuxVolumeService::Storage{"ROOT", true};
                              })};
    QDir().mkpath(folder.path("media/me"));
    QDir().mkpath(folder.path("mnt/usb"));  // a mount point waiting for its medium
    QDir().mkpath(folder.path("run/media/me"));
    testing_support::WriteFile(folder.path("run/media/me/other.txt"), "x");
    const struct {
        const char* path;
        const char* storeType;
        const char* volume;
        const char* label;
        const char* mountPoint;
    } cases[] = {
        // The folder named like the volume.
        {"media/me/DISK1/letters/a.doc", "Removable", "DISK1", "Letters", "media/me/DISK1"},
        // Registered from a volume of another name than the drive's: the empty mount point.
        {"mnt/usb/docs/a.doc", "", "BACKUP", "", "mnt/usb"},
        // Neither: the folder missing below the last one there.
        {"run/media/me/1234-ABCD/a.doc", "Removable", "", "Tax", "run/media/me/1234-ABCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fakes.messageBox().clear();
        fakes.messageBox().answer(MsgAnswer::Retry);
        fakes.messageBox().answer(MsgAnswer::Abort);
        // The fourth argument is the stored store type. Each case expects the prompt at the case's
        // mount point rather than at "/".
        EXPECT_FALSE(LocateMedia(folder.path(c.path), c.label, c.volume, c.storeType));
        EXPECT_EQ(fakes.messageBox().texts(),
                  QStringList(2, MountPromptText(folder.path(c.mountPoint), c.label, c.volume)));
    }
    // Once the medium is there, the file is found.
    fakes.messageBox().clear();
    // Once the file exists under the empty mount point, it is found without any prompt.
    QDir().mkpath(folder.path("mnt/usb/docs"));
    testing_support::WriteFile(folder.path("mnt/usb/docs/a.doc"), "x");
    EXPECT_TRUE(LocateMedia(folder.path("mnt/usb/docs/a.doc"), "", "BACKUP", ""));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(MediaTest, DriveTypeNameOfStoredPaths) {
    const QString cd = addDrive("cd", DriveType::CdRom, "DISC");
    AppState state;
    EXPECT_EQ(GetDriveTypeName(state, "\\\\PC\\" + cd + "/a.doc"), "CD-ROM");
    EXPECT_EQ(GetDriveTypeName(state, cd + "/a.doc"), "CD-ROM");
    EXPECT_EQ(GetDriveTypeName(state, "/nowhere/a.doc"), "Unknown");
}

class LabelFileTest : public MediaTest {};

TEST_F(LabelFileTest, UnnamedRemovableDiskIsNamedAndLabelled) {
    const QString e = addDrive("e", DriveType::Removable, "");
    VolNameAndLabel label;
    // An unnamed removable disk is renamed to the wanted volume name (the fake records
    // "root=name") and gets a "volume:label" file that is not writable by its owner.
    EXPECT_TRUE(label.SetVyxVolAndlabel(e + "/docs/a.doc", "DISK1", "Letters"));
    EXPECT_EQ(volumes->renamed, QStringList({e + "=DISK1"}));
    EXPECT_EQ(bytesOf(e + "/vyx.lbl"), "DISK1:Letters");
    EXPECT_FALSE(QFileInfo(e + "/vyx.lbl").isWritable() &&
                 QFileInfo(e + "/vyx.lbl").permissions() & QFile::WriteOwner);
    EXPECT_EQ(label.VolumeName, "DISK1");
    EXPECT_EQ(label.MediaLabel, "Letters");

    VolNameAndLabel again;
    // A second call whose names differ only in case finds the file, compares, returns true and
    // shows nothing.
    EXPECT_TRUE(again.SetVyxVolAndlabel(e, "disk1", "LETTERS")) << "a second call only compares";
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// A label file counts as written only once it is on the disk, its name in the drive's folder
// with it: a medium pulled just after would otherwise come back without it.
TEST_F(LabelFileTest, TheLabelFileIsOnTheDiskWithItsNameBeforeItCountsAsWritten) {
    const QString e = addDrive("e", DriveType::Removable, "");
    VolNameAndLabel label;
    const testing_support::ObservedFlushes flushes;
    ASSERT_TRUE(label.SetVyxVolAndlabel(e, "DISK1", "Letters"));
    // The file is flushed first and then the drive's root folder, with the root shown as `<>`.
    EXPECT_EQ(flushes.callsBeneath(e).join('\n').toStdString(), "flush <>/vyx.lbl\nflush <>");
}

TEST_F(LabelFileTest, DecisionByTheDrivesNameAndType) {
    const struct {
        DriveType type;
        const char* actualName;
        const char* wantedName;
        bool renameWorks;
        bool result;
        bool written;
    } cases[] = {
        {DriveType::Fixed, "", "DISK1", true, true, true},         // stays unnamed
        {DriveType::Removable, "", "DISK1", false, false, false},  // write-protected disk
        {DriveType::Network, "", "DISK1", true, false, false},
        {DriveType::CdRom, "DISC", "disc", true, false, false},
        {DriveType::Removable, "DATA", "data", true, true, true},
        {DriveType::Removable, "OLD", "NEW", true, false, false},
        {DriveType::Fixed, "", "", true, true, true},  // the empty names are equal
    };
    // `n` is incremented inside `addDrive`'s argument, so the failure messages print a 1-based
    // case number, while the first case's drive is `d0`.
    int n = 0;
    for (const auto& c : cases) {
        const QString root = addDrive(QString("d%1").arg(n++), c.type, c.actualName);
        // When renaming fails, an unnamed removable disk is refused and no file is written.
        volumes->renameWorks = c.renameWorks;
        VolNameAndLabel label;
        EXPECT_EQ(label.SetVyxVolAndlabel(root, c.wantedName, "Lbl"), c.result) << n;
        EXPECT_EQ(QFileInfo::exists(root + "/vyx.lbl"), c.written) << n;
        // MediaLabel takes the requested label in every case, even when the call fails.
        EXPECT_EQ(label.MediaLabel, "Lbl");
    }
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    const QString fixed = folder.path("d0");
    // A fixed unnamed drive is not renamed, but its file still carries the wanted volume name.
    EXPECT_EQ(bytesOf(fixed + "/vyx.lbl"), "DISK1:Lbl");
}

// On a disk whose root this user cannot write no label file can be written: the user is told,
// once a disk, what that means for finding the medium later.
TEST_F(LabelFileTest, ALabelFileThatCannotBeWrittenIsSaidOnceADisk) {
    const QString named = addDrive("d", DriveType::Fixed, "DATA");
    const QString unnamed = addDrive("f", DriveType::Fixed, "");
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(named, readOnly));
    ASSERT_TRUE(QFile::setPermissions(unnamed, readOnly));
    // The roots are read-only for their owner, and the calls run as another user, so writing the
    // label file fails with permission denied.
    testing_support::RunAsAnotherUser([&] {
        // The named disk is tried twice but produces only one box, which is how the test shows the
        // warning appears once per disk.
        for (int add = 0; add < 2; ++add) {
            VolNameAndLabel label;
            EXPECT_FALSE(label.SetVyxVolAndlabel(named + "/docs/a.doc", "DATA", "Letters"));
        }
        VolNameAndLabel label;
        EXPECT_FALSE(label.SetVyxVolAndlabel(unnamed, "DISK", "Tax"));
    });
    EXPECT_FALSE(QFileInfo::exists(named + "/vyx.lbl"));
    EXPECT_FALSE(QFileInfo::exists(unnamed + "/vyx.lbl"));
    const auto& shown = fakes.messageBox().shown();
    ASSERT_EQ(shown.size(), 2u);
    for (size_t i = 0; i < shown.size(); ++i) {
        const QString disk = i == 0 ? named : unnamed;
        SCOPED_TRACE(disk.toStdString());
        EXPECT_TRUE(shown[i].text.startsWith("No label file could be written on the medium at " +
                                             disk + ": Permission denied.\r\n"))
            << shown[i].text.toStdString();
        EXPECT_TRUE(shown[i].text.contains("found only while it is mounted at " + disk +
                                           "; mounted elsewhere it is not recognised"));
        EXPECT_EQ(shown[i].icon, MsgIcon::Exclamation);
    }
}

TEST_F(LabelFileTest, ExistingLabelFileIsComparedNeverRewritten) {
    const QString e = addDrive("e", DriveType::Removable, "REAL");
    testing_support::WriteFile(e + "/vyx.lbl", "BACKUP:Tax 2003");
    VolNameAndLabel label;
    // The existing file is compared case-insensitively and never rewritten: MediaLabel takes the
    // file's spelling, while VolumeName takes the drive's actual name.
    EXPECT_TRUE(label.SetVyxVolAndlabel(e, "backup", "TAX 2003"));
    EXPECT_EQ(label.MediaLabel, "Tax 2003");
    EXPECT_EQ(label.VolumeName, "REAL") << "the drive's actual name";

    VolNameAndLabel other;
    // A label that differs from the file is refused with an error box quoting the file's names,
    // and the file keeps its bytes.
    EXPECT_FALSE(other.SetVyxVolAndlabel(e, "BACKUP", "Tax 2002"));
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "Error: Media has a VYX Label.\r\nVolume Name: BACKUP\r\nLabel: Tax 2003");
    EXPECT_EQ(bytesOf(e + "/vyx.lbl"), "BACKUP:Tax 2003");
}

TEST_F(LabelFileTest, ReadingSplitsAtTheFirstColon) {
    const QString e = addDrive("e", DriveType::Removable, "");
    const struct {
        QByteArray content;
        const char* volume;
        const char* label;
    } cases[] = {
        {"A:B:C", "A", "B:C"},
        {"no colon", "", ""},
        {"", "", ""},
        {":Only label \r\n", "", "Only label \r\n"},
        {"K\xf6ln:\x80", "K\u00f6ln", "\u20ac"},  // single-byte code page
        // Code-page bytes that happen to be valid UTF-8 are still the code page's ...
        {"DATA:Kunden \xc4\x96Z", "DATA", "Kunden \u00c4\u2013Z"},
        {"DATA:\xc3\xa9", "DATA", "\u00c3\u00a9"},
        {"DATA:Stra\xdf\x85", "DATA", "Stra\u00df\u2026"},
        // ... and only a file that says so with its mark is UTF-8.
        {"\xef\xbb\xbf"
         "DISK1:\xd0\x9f\xc3\xa9",
         "DISK1", "\u041f\u00e9"},
    };
    for (const auto& c : cases) {
        QFile::remove(e + "/vyx.lbl");
        testing_support::WriteFile(e + "/vyx.lbl", c.content);
        VolNameAndLabel label;
        EXPECT_TRUE(label.InitializeVYXLabel(e));
        EXPECT_EQ(label.VolumeName, QString::fromUtf8(c.volume)) << c.content.toStdString();
        EXPECT_EQ(label.MediaLabel, QString::fromUtf8(c.label)) << c.content.toStdString();
    }
    QFile::remove(e + "/vyx.lbl");
    VolNameAndLabel none;
    EXPECT_FALSE(none.InitializeVYXLabel(e));
}

// The rows keep the label the user typed, so the file must say the same whatever its alphabet:
// the code page where it holds the names, so that other programs read the file as before,
// UTF-8 behind its mark where it does not.
TEST_F(LabelFileTest, TheLabelFileSaysWhatTheRowsSayInAnyAlphabet) {
    // A label the code page can hold is written in it; any other label is written as the UTF-8
    // mark followed by UTF-8. Each written file is then read back and registered again to confirm
    // the two directions agree.
    const struct {
        const char* volume;
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"DISK1", "\u041f\u0438\u0441\u044c\u043c\u0430",
         "\xef\xbb\xbf"
         "DISK1:\xd0\x9f\xd0\xb8\xd1\x81\xd1\x8c\xd0\xbc\xd0\xb0"},
        {"DISK1", "K\u00f6ln \u20ac", "DISK1:K\xf6ln \x80"},
        {"DISK1", "\u00c4rzte \u03b1",
         "\xef\xbb\xbf"
         "DISK1:\xc3\x84rzte \xce\xb1"},
        {"DISK1", "What?", "DISK1:What?"},
        {"DISK1", "M\u00fcller B\u00fccher",
         "DISK1:M\xfc"
         "ller B\xfc"
         "cher"},
        // Code-page texts whose bytes would also read as UTF-8.
        {"DISK1", "Kunden \u00c4\u2013Z", "DISK1:Kunden \xc4\x96Z"},
        {"DISK1", "\u00c3\u00a9", "DISK1:\xc3\xa9"},
        {"DISK1", "Stra\u00df\u2026", "DISK1:Stra\xdf\x85"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString root = addDrive(QString("u%1").arg(n++), DriveType::Fixed, "");
        VolNameAndLabel write;
        ASSERT_TRUE(write.SetVyxVolAndlabel(root, c.volume, QString::fromUtf8(c.label)));
        EXPECT_EQ(bytesOf(root + "/vyx.lbl"), c.bytes);
        VolNameAndLabel read;
        EXPECT_TRUE(read.InitializeVYXLabel(root));
        EXPECT_EQ(read.MediaLabel, QString::fromUtf8(c.label));
        VolNameAndLabel again;
        EXPECT_TRUE(again.SetVyxVolAndlabel(root, c.volume, QString::fromUtf8(c.label)))
            << "a later registration from the same medium agrees with its file";
    }
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(LabelFileTest, LinkInPlaceOfTheLabelFileIsNotFollowed) {
    const QString e = addDrive("e", DriveType::Fixed, "");
    const QString target = testing_support::WriteFile(folder.path("outside.txt"), "keep");
    // `vyx.lbl` is a symbolic link to a file outside the drive. The call fails, the target keeps
    // its content, and no label is read through the link.
    ASSERT_TRUE(QFile::link(target, e + "/vyx.lbl"));
    VolNameAndLabel label;
    EXPECT_FALSE(label.SetVyxVolAndlabel(e, "", "Lbl"));
    EXPECT_EQ(bytesOf(target), "keep");
    EXPECT_EQ(label.MediaLabel, "") << "nothing was read through the link";
}

}  // namespace
