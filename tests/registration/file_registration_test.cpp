#include "catalogue/db_password.h"
#include "catalogue/stored_path.h"
#include "register_fixture.h"
#include "registration/file_rows.h"
#include "registration/file_selection_dialog.h"
#include "registration/files_page.h"
#include "registration/folder_list.h"
#include "registration/known_labels.h"
#include "registration/register_files.h"
#include "registration/vol_label_fields.h"
#include "support/fake_platform.h"
#include "support/statement_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

using platform::DriveType;
using platform::MsgIcon;
using testing_support::FakeShell;
using testing_support::FakeVolumes;
using testing_support::FolderDrivesPlatform;
using testing_support::ScopedPlatform;
using testing_support::WriteFile;

namespace {

const QString kMultipleFiles =
    "You have selected multiple files for registration.\r\n All files will be registered with "
    "same Keywords and Description!";

// Folders of the temporary folder stand in for drives; the catalogue has Cab, Cab2, Cab\Sub.
class FileRegistrationTest : public testing_support::RegisterTest {
  protected:
    FileRegistrationTest() {
        shell->typeNamesByExtension["txt"] = "Text Document";
        state.ProgramFolder = addDrive("c", DriveType::Fixed, "SYSTEM") + "/";
    }
    QString addDrive(const QString& name, DriveType type, const QString& volumeName,
                     bool ready = true) {
        const QString root = folder.path(name);
        QDir().mkpath(root);
        paths->roots << root;
        volumes->drives.push_back({root, "/dev/" + name, type, volumeName, ready});
        return root;
    }
    platform::Volume& drive(const QString& root) {
        for (platform::Volume& v : volumes->drives)
            if (v.root == root)
                return v;
        throw std::logic_error("no such drive");
    }
    QString file(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        return WriteFile(path, "text");
    }
    void registerPath(const QString& path, const QString& name) {
        add("Electronic Files", name, "Cab2\\", {{"FilePath", MakeNetworkPath(path)}});
    }
    void choose(const QStringList& files) {
        state.SelectedFiles.clear();
        for (const QString& path : files) {
            FileRecord record;
            GetFileDetails(state, record, path);
            state.SelectedFiles.push_back(record);
        }
    }
    engine::RowSet rowsOf(const QString& type) {
        return db().openRecordset("SELECT * FROM Object WHERE ObjectType = ? ORDER BY ObjectID",
                                  {type});
    }
    QStringList namesOf(const QString& type) {
        QStringList names;
        for (auto rows = rowsOf(type); !rows.eof(); rows.moveNext())
            names << rows["ObjectName"].toString();
        return names;
    }
    FileRegistration into(const QString& container, const QString& folderPath,
                          const QString& volumeName = {}, const QString& label = {}) {
        FileRegistration what;
        what.container = container;
        what.folderPath = folderPath;
        what.volumeName = volumeName;
        what.mediaLabel = label;
        what.keywords = "kw";
        what.description = "about";
        return what;
    }

    std::shared_ptr<FolderDrivesPlatform> paths = std::make_shared<FolderDrivesPlatform>();
    std::shared_ptr<FakeVolumes> volumes = std::make_shared<FakeVolumes>();
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    ScopedPlatform scoped{paths, volumes, shell};
};

TEST_F(FileRegistrationTest, RegistersTheChosenFilesNotRegisteredYetWithTheMediumsNames) {
    const QString e = addDrive("e", DriveType::Removable, "BACKUP");
    WriteFile(e + "/vyx.lbl", "BACKUP:Tax 2003");
    const QString a = file(e + "/docs/a.txt"), b = file(e + "/docs/b.dat"),
                  c = file(e + "/docs/c.txt");
    registerPath(c, "c.txt");
    choose({a, b, c});
    state.CurrentLoginName = "ann";

    RegisterElectronicFiles(state, into("Cab\\", e + "/docs", " backup ", "TAX 2003"));

    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("|").toStdString();
    EXPECT_TRUE(state.RefreshNeeded);
    auto rows = db().openRecordset(
        "SELECT * FROM Object WHERE ObjectContainer = 'Cab\\' AND ObjectType = "
        "'Electronic Files' ORDER BY ObjectID");
    ASSERT_EQ(rows.recordCount(), 2);
    const int first = rows["ObjectID"].toInt();
    const struct {
        QString name, path, type;
    } expected[] = {{"a.txt", a, "Text Document"}, {"b.dat", b, " "}};
    for (const auto& want : expected) {
        SCOPED_TRACE(want.name.toStdString());
        const QFileInfo info(want.path);
        EXPECT_EQ(rows["ObjectID"].toInt(), first + int(&want - expected));
        EXPECT_EQ(rows["MasterID"], rows["ObjectID"]);
        EXPECT_EQ(rows["ObjectName"].toString(), want.name);
        EXPECT_EQ(rows["FilePath"].toString(), "\\\\PC\\" + want.path);
        EXPECT_EQ(rows["Type"].toString(), want.type);
        EXPECT_EQ(rows["Password"].toString(), "NULL");
        EXPECT_EQ(rows["Status"].toInt(), 1);
        EXPECT_EQ(rows["VersionNo"].toInt(), 1);
        EXPECT_EQ(rows["Label"].toString(), "Tax 2003") << "as the label file spells it";
        EXPECT_EQ(rows["VolName"].toString(), "BACKUP") << "the drive's own name";
        EXPECT_EQ(rows["StoreType"].toString(), "Removable");
        EXPECT_EQ(rows["Creator"].toString(), "ann");
        EXPECT_EQ(rows["Favourite"].toString(), "No");
        EXPECT_EQ(rows["Arguments"].toString(), "");
        EXPECT_EQ(rows["Keywords"].toString(), "kw");
        EXPECT_EQ(rows["Description"].toString(), "about");
        for (const char* flag : {"Migrated", "Archived", "Restored", "Published"})
            EXPECT_EQ(rows[flag].toString(), "No") << flag;
        EXPECT_EQ(rows["Modified"].toDateTime(), now);
        EXPECT_EQ(rows["LastAccessed"].toDateTime(), now);
        EXPECT_TRUE(rows["CheckedOut"].isNull());
        rows.moveNext();
    }
}

TEST_F(FileRegistrationTest, FileDetailsOfMissingAndHugeFiles) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    EXPECT_EQ(GetFileTypeName(e + "/none.txt"), "Unknown");
    FileRecord missing;
    missing.Name = "old";
    GetFileDetails(state, missing, e + "/none.txt");
    EXPECT_EQ(missing.Name, "");
    EXPECT_EQ(missing.Path, "");
    EXPECT_EQ(missing.DateCreated, FileRecord::zeroDate());
    EXPECT_EQ(missing.Size, 0);

    QFile huge(file(e + "/huge.txt"));
    ASSERT_TRUE(huge.resize(qint64(1) << 31));  // sparse: no space is taken
    FileRecord record;
    GetFileDetails(state, record, huge.fileName());
    EXPECT_EQ(record.Size, 0) << "a size past 32 bits is not kept";
    EXPECT_EQ(record.Name, "huge.txt");
    EXPECT_EQ(record.TypeName, "Text Document");
    EXPECT_NE(record.DateCreated, FileRecord::zeroDate());
    EXPECT_EQ(record.Path, huge.fileName());
}

TEST_F(FileRegistrationTest, RegisteredOnIsTheCreationDayAtMidnightWhateverTheDateFormat) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    const QString a = file(e + "/a.txt");
    choose({a});
    state.ShortDateFormat = "dd/MM/yy";  // a text round trip would move 1925 to 2025
    state.SelectedFiles[0].DateCreated = QDateTime(QDate(1925, 5, 6), QTime(23, 59));
    state.SelectedFiles[0].DateLastModified = QDateTime(QDate(1999, 1, 2), QTime(8, 7, 6));
    RegisterElectronicFiles(state, into("Cab\\", e, "DATA", "Old"));
    auto rows = rowsOf("Electronic Files");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["RegisteredOn"].toDateTime(), QDateTime(QDate(1925, 5, 6), QTime(0, 0)));
    EXPECT_EQ(rows["ObjDate1"].toDateTime(), QDateTime(QDate(1999, 1, 2), QTime(8, 7, 6)));
}

TEST_F(FileRegistrationTest, LetterCaseMakesTwoFilesAndTheDuplicateTestNeedsPathAndName) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    const QString lower = file(e + "/a.txt"), upper = file(e + "/A.txt");
    const QString renamed = file(e + "/r.txt");
    registerPath(lower, "a.txt");
    registerPath(renamed, "another name");
    choose({lower, upper, renamed});
    RegisterElectronicFiles(state, into("Cab\\", e, "DATA", "L"));
    EXPECT_EQ(namesOf("Electronic Files"),
              QStringList({"a.txt", "another name", "A.txt", "r.txt"}));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(FileRegistrationTest, VanishedFilesAreNamedOnceAndTheOthersRegistered) {
    // An unnamed fixed drive takes the label file from the page's folder even though the
    // first chosen file is gone.
    const QString d = addDrive("d", DriveType::Fixed, "");
    const QString gone = file(d + "/docs/gone.txt"), kept = file(d + "/docs/kept.txt");
    const QString early = file(d + "/docs/early.txt");
    // A path longer than FilePath takes is refused by name as well.
    const QString deep = file(d + "/docs/" + QString(200, 'x') + "/" + QString(60, 'y') + ".txt");
    QFile::remove(early);
    choose({early, gone, deep, kept});
    state.SelectedFiles[0].Name = "early.txt";  // as the dialog keeps a name it cannot read
    QFile::remove(gone);

    RegisterElectronicFiles(state, into("Cab\\Sub\\", d + "/docs", "", "Letters"));

    EXPECT_EQ(namesOf("Electronic Files"), QStringList({"kept.txt"}));
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    const QString told = fakes.messageBox().texts()[0];
    EXPECT_TRUE(told.contains("early.txt: ")) << told.toStdString();
    EXPECT_TRUE(told.contains("gone.txt: ")) << told.toStdString();
    EXPECT_TRUE(told.contains(QString(60, 'y') +
                              ".txt: its path is too long to be registered (the catalogue keeps "
                              "paths of up to 255 characters)."))
        << told.toStdString();
    EXPECT_FALSE(told.contains("kept.txt")) << told.toStdString();
    QFile label(d + "/vyx.lbl");
    ASSERT_TRUE(label.open(QIODevice::ReadOnly));
    EXPECT_EQ(label.readAll(), ":Letters");
}

TEST_F(FileRegistrationTest, NoFileGoesIntoAFolderRemovedByAnotherProgram) {
    const QString d = addDrive("d", DriveType::Fixed, "");
    QStringList paths;
    for (int i = 0; i <= kFileBatchSize; ++i)
        paths << file(d + QString("/docs/%1.txt").arg(i));
    const auto other = engine::Database::open(path, DatabasePassword());
    const auto removeSub = [&] { other->execute("DELETE FROM Object WHERE ObjectName = 'Sub'"); };

    // Gone before the registration begins: not even the medium is labelled.
    choose(paths.mid(0, 2));
    other->execute("BEGIN");
    removeSub();
    other->execute("COMMIT");
    RegisterElectronicFiles(state, into("Cab\\Sub\\", d + "/docs", "", "Letters"));
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Cab\\Sub\\ does not exist."}));
    EXPECT_TRUE(namesOf("Electronic Files").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(d + "/vyx.lbl"));

    // Gone between two batches: the batches after it write nothing.
    add("Folder", "Sub", "Cab\\");
    fakes.messageBox().clear();
    choose(paths);
    RegisterElectronicFiles(state, into("Cab\\Sub\\", d + "/docs", "", "Letters"),
                            [&](int done, int) {
                                if (done == kFileBatchSize)
                                    removeSub();
                                return true;
                            });
    EXPECT_EQ(namesOf("Electronic Files").size(), kFileBatchSize);
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_EQ(fakes.messageBox().texts()[0],
              "Cab\\Sub\\ does not exist.\r\n1 of the chosen files were not registered.");
}

TEST_F(FileRegistrationTest, FilesPastTheLargestIdentifierAreRefusedByName) {
    const QString d = addDrive("d", DriveType::Fixed, "");
    testing_support::AddObjectRow(db(), std::numeric_limits<std::int32_t>::max() - 1, "Memo",
                                  "high", "Cab\\", {{"Type", "Notes"}});
    choose({file(d + "/a.txt"), file(d + "/b.txt")});
    RegisterElectronicFiles(state, into("Cab\\", d, "", "L"));
    const auto rows = rowsOf("Electronic Files");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["ObjectID"].toInt(), std::numeric_limits<std::int32_t>::max());
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_TRUE(fakes.messageBox().texts()[0].contains("b.txt: No item can be added"))
        << fakes.messageBox().texts()[0].toStdString();
}

// A trigger of another tool refuses two rows of one batch only once it has written them
// (RAISE(FAIL) keeps what its statement wrote): neither leaves a row behind, the other files of
// the batch are written with identifiers that follow one another, and the refusals are told in
// the order the files were chosen.
TEST_F(FileRegistrationTest, InsertsRefusedMidBatchLeaveNoRowAndTheOthersAreWritten) {
    const QString d = addDrive("d", DriveType::Fixed, "");
    db().execute(
        "CREATE TRIGGER refuse AFTER INSERT ON Object WHEN NEW.ObjectName IN ('b.txt', "
        "'d.txt') BEGIN SELECT RAISE(FAIL, 'refused here'); END");
    QStringList chosen;
    for (const char* name : {"a", "b", "c", "d", "e"})
        chosen << file(d + "/" + QString::fromLatin1(name) + ".txt");
    choose(chosen);

    RegisterElectronicFiles(state, into("Cab\\", d, "", "L"));

    EXPECT_EQ(namesOf("Electronic Files"), QStringList({"a.txt", "c.txt", "e.txt"}));
    EXPECT_EQ(
        db().scalar("SELECT count(*) FROM Object WHERE ObjectName IN ('b.txt', 'd.txt')").toInt(),
        0);
    EXPECT_EQ(db().scalar("SELECT max(ObjectID) - min(ObjectID) FROM Object WHERE ObjectType = "
                          "'Electronic Files'")
                  .toInt(),
              2);
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    const QString told = fakes.messageBox().texts()[0];
    const qsizetype b = told.indexOf("b.txt: "), later = told.indexOf("d.txt: ");
    EXPECT_GE(b, 0) << told.toStdString();
    EXPECT_GT(later, b) << told.toStdString();
    EXPECT_FALSE(told.contains("a.txt")) << told.toStdString();
}

// A name too long to fit a box is broken over lines rather than stretching the box.
TEST_F(FileRegistrationTest, ARefusedFilesLongNameIsBrokenToFitTheBox) {
    const QString d = addDrive("d", DriveType::Fixed, "");
    const QString name = QString(150, 'z') + ".txt";
    choose({file(d + "/" + QString(110, 'x') + "/" + name)});
    RegisterElectronicFiles(state, into("Cab\\", d, "", "L"));
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    const QString told = fakes.messageBox().texts()[0];
    for (const QString& word : told.split(QRegularExpression("\\s+")))
        EXPECT_LE(word.size(), 80) << word.toStdString();
    EXPECT_TRUE(QString(told).remove("\r\n").contains(name + ": its path is too long"))
        << told.toStdString();
}

TEST_F(FileRegistrationTest, NothingChosenAndOverlongVolumeNamesAreToldOnce) {
    const QString g = addDrive("g", DriveType::Fixed, "A VOLUME NAME OF 26 CHARS");
    RegisterElectronicFiles(state, into("Cab\\", g, "", "L"));
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"No file is chosen to register."}));
    EXPECT_EQ(rowCount(), 3);

    fakes.messageBox().clear();
    choose({file(g + "/1.txt"), file(g + "/2.txt"), file(g + "/3.txt")});
    RegisterElectronicFiles(state, into("Cab\\", g, "A VOLUME NAME OF 26 CHARS", "L"));
    ASSERT_EQ(fakes.messageBox().texts().size(), 1)
        << fakes.messageBox().texts().join("|").toStdString();
    EXPECT_TRUE(fakes.messageBox().texts()[0].contains("A VOLUME NAME OF 26 CHARS"));
    auto rows = rowsOf("Electronic Files");
    ASSERT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows["VolName"].toString(), "");
}

TEST_F(FileRegistrationTest, TheRegistrationIsMarkedInProgressAndFillsTheExplorersFolder) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    std::vector<QString> files;
    for (int i = 0; i < kFileBatchSize + 5; ++i)
        files.push_back(file(e + QString("/f%1.txt").arg(i)));
    choose(QStringList(files.begin(), files.end()));
    explorer();
    SetExplorerCurrentFolder("Cab\\");
    std::vector<int> seen;
    bool marked = true;
    RegisterElectronicFiles(state, into("Cab\\", e, "DATA", "L"), [&](int done, int) {
        marked = marked && state.operationInProgress();
        seen.push_back(done);
        return true;
    });
    EXPECT_TRUE(marked);
    EXPECT_FALSE(state.operationInProgress());
    EXPECT_EQ(seen, std::vector<int>({kFileBatchSize, kFileBatchSize + 5}));
    EXPECT_EQ(rowsOf("Electronic Files").recordCount(), kFileBatchSize + 5);
}

// With the mirror option each file goes into the folders beneath the container that repeat
// its directories below the drive's root: folders there already are used, missing ones made
// once and shown in the tree; a directory that cannot be a folder ends the chain.
TEST_F(FileRegistrationTest, TheMirrorOptionRegistersIntoFoldersThatRepeatTheDirectories) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    const int docs = add("Folder", "docs", "Cab\\Sub\\");
    choose({file(e + "/docs/2024/a.txt"), file(e + "/docs/2024/b.txt"), file(e + "/top.txt"),
            file(e + "/docs/back\\slash/c.txt")});
    ExplorerWindow& form = explorer();
    FileRegistration what = into("Cab\\Sub\\", e);
    what.mirror = true;
    RegisterElectronicFiles(state, what);

    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("|").toStdString();
    QStringList placed;
    for (auto rows = rowsOf("Electronic Files"); !rows.eof(); rows.moveNext())
        placed << rows["ObjectName"].toString() + " in " + rows["ObjectContainer"].toString();
    EXPECT_EQ(placed,
              QStringList({"a.txt in Cab\\Sub\\docs\\2024\\", "b.txt in Cab\\Sub\\docs\\2024\\",
                           "top.txt in Cab\\Sub\\", "c.txt in Cab\\Sub\\docs\\"}));
    QStringList folders;
    for (auto rows = rowsOf("Folder"); !rows.eof(); rows.moveNext())
        folders << rows["ObjectContainer"].toString() + rows["ObjectName"].toString();
    EXPECT_EQ(folders, QStringList({"Cab\\Sub", "Cab\\Sub\\docs", "Cab\\Sub\\docs\\2024"}));
    EXPECT_EQ(db().scalar("SELECT ObjectID FROM Object WHERE ObjectName = 'docs'").toInt(), docs);
    EXPECT_NE(form.node("Cab\\Sub\\docs\\2024\\"), nullptr);
}

// A directory whose folder is stored in another letter case goes into that folder as it is
// stored: its files, its new sub-folders and the tree's nodes take the stored folder's key, and
// two directories that differ only in case share the one folder and its key.
TEST_F(FileRegistrationTest, MirroredFilesTakeTheKeyOfTheFolderAsItIsStored) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    add("Folder", "DOCS", "Cab\\Sub\\");
    add("Folder", "Photos", "Cab\\Sub\\");
    choose({file(e + "/docs/a.txt"), file(e + "/docs/2024/b.txt"), file(e + "/Photos/p.txt"),
            file(e + "/photos/q.txt")});
    ExplorerWindow& form = explorer();
    FileRegistration what = into("Cab\\Sub\\", e);
    what.mirror = true;
    RegisterElectronicFiles(state, what);

    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("|").toStdString();
    QStringList placed;
    for (auto rows = rowsOf("Electronic Files"); !rows.eof(); rows.moveNext())
        placed << rows["ObjectName"].toString() + " in " + rows["ObjectContainer"].toString();
    EXPECT_EQ(placed, QStringList({"a.txt in Cab\\Sub\\DOCS\\", "b.txt in Cab\\Sub\\DOCS\\2024\\",
                                   "p.txt in Cab\\Sub\\Photos\\", "q.txt in Cab\\Sub\\Photos\\"}));
    QStringList folders;
    for (auto rows = rowsOf("Folder"); !rows.eof(); rows.moveNext())
        folders << rows["ObjectContainer"].toString() + rows["ObjectName"].toString();
    EXPECT_EQ(folders, QStringList({"Cab\\Sub", "Cab\\Sub\\DOCS", "Cab\\Sub\\Photos",
                                    "Cab\\Sub\\DOCS\\2024"}));
    EXPECT_NE(form.node("Cab\\Sub\\DOCS\\2024\\"), nullptr);
    for (const char* phantom : {"Cab\\Sub\\docs\\", "Cab\\Sub\\docs\\2024\\", "Cab\\Sub\\photos\\"})
        EXPECT_EQ(form.node(phantom), nullptr) << phantom;
}

// Directories whose names differ from a stored folder's only in letter case beyond A to Z, or
// only in how an accented letter is written (a disk from macOS writes it decomposed), are that
// folder, as every check for a name already taken has it: no sibling is made beside it.
TEST_F(FileRegistrationTest, MirroredDirectoriesFoldedAsEveryClashCheckFoldsThemShareTheFolder) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    const QString stored = QString::fromUtf8("\xc3\x84rzte");       // Ä composed
    const QString decomposed = QString::fromUtf8("A\xcc\x88rzte");  // A and a diaeresis
    add("Folder", stored, "Cab\\Sub\\");
    choose({file(e + QString::fromUtf8("/\xc3\xa4rzte/a.txt")),
            file(e + QString::fromUtf8("/\xc3\x84RZTE/b.txt")),
            file(e + "/" + decomposed + "/2024/c.txt")});
    ExplorerWindow& form = explorer();
    FileRegistration what = into("Cab\\Sub\\", e);
    what.mirror = true;
    RegisterElectronicFiles(state, what);

    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("|").toStdString();
    QStringList placed;
    for (auto rows = rowsOf("Electronic Files"); !rows.eof(); rows.moveNext())
        placed << rows["ObjectName"].toString() + " in " + rows["ObjectContainer"].toString();
    const QString key = "Cab\\Sub\\" + stored + "\\";
    EXPECT_EQ(placed,
              QStringList({"a.txt in " + key, "b.txt in " + key, "c.txt in " + key + "2024\\"}));
    QStringList folders;
    for (auto rows = rowsOf("Folder"); !rows.eof(); rows.moveNext())
        folders << rows["ObjectContainer"].toString() + rows["ObjectName"].toString();
    EXPECT_EQ(folders, QStringList({"Cab\\Sub", "Cab\\Sub\\" + stored, key + "2024"}));
    EXPECT_NE(form.node(key + "2024\\"), nullptr);
}

// Another program deletes a mirrored folder between two batches: the files of the next batch
// that were to go into it are refused, naming it, and no row lands in a folder that is gone.
TEST_F(FileRegistrationTest, FilesWhoseMirroredFolderWasDeletedMeanwhileAreRefusedNamingIt) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QStringList files;
    for (int i = 0; i < kFileBatchSize + 3; ++i)
        files << file(e + QString("/docs/f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    files << file(e + "/top.txt");
    choose(files);
    FileRegistration what = into("Cab\\Sub\\", e);
    what.mirror = true;
    auto other = engine::Database::open(path, DatabasePassword());
    RegisterElectronicFiles(state, what, [&](int done, int) {
        if (done == kFileBatchSize)
            other->execute(
                "DELETE FROM Object WHERE ObjectContainer = 'Cab\\Sub\\docs\\' OR "
                "(ObjectName = 'docs' AND ObjectContainer = 'Cab\\Sub\\')");
        return true;
    });

    EXPECT_EQ(db().scalar("SELECT count(*) FROM Object WHERE ObjectContainer = "
                          "'Cab\\Sub\\docs\\'")
                  .toInt(),
              0);
    EXPECT_EQ(namesOf("Electronic Files"), QStringList({"top.txt"}));
    ASSERT_EQ(fakes.messageBox().texts().size(), 1)
        << fakes.messageBox().texts().join("|").toStdString();
    const QString told = fakes.messageBox().texts()[0];
    for (int i = kFileBatchSize; i < kFileBatchSize + 3; ++i)
        EXPECT_TRUE(told.contains(QString("f%1.txt: Cab\\Sub\\docs\\ does not exist.").arg(i)))
            << told.toStdString();
}

// While the Add registers, events run, but the chosen list and the dialog stay as they are.
TEST_F(FileRegistrationTest, TheDialogStaysOpenAndTheChoiceStaysWhileFilesAreRegistered) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QStringList files;
    for (int i = 0; i < kFileBatchSize + 5; ++i)
        files << file(e + QString("/f%1.txt").arg(i));
    choose(files);
    open();
    selectTab(kFilesTab);
    FilesPage* page = dialog->filesPage();
    page->setLocation("Cab\\");
    page->showChosenFiles({"f0.txt, ...", e, int(files.size()), "DATA", "L"});
    ASSERT_TRUE(child<QPushButton>("cmdEAdd")->isEnabled());
    bool stayed = false, locked = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->reject();
        stayed = dialog->isVisible();
        locked = !child<QTabBar>("TabStrip1")->isEnabled() &&
                 !child<QPushButton>("cmdESelectDocuments")->isEnabled() &&
                 !child<QPushButton>("cmdEAdd")->isEnabled();
        state.SelectedFiles.clear();
    });
    child<QPushButton>("cmdEAdd")->click();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(locked);
    EXPECT_EQ(rowsOf("Electronic Files").recordCount(), kFileBatchSize + 5);
    EXPECT_TRUE(child<QTabBar>("TabStrip1")->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

// Cancel while files are registered stops the registration once the batch in hand is written:
// those rows stay, the dialog stays open, and one line says how many files were left out.
TEST_F(FileRegistrationTest, CancelStopsARegistrationAfterTheBatchInHand) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QStringList files;
    for (int i = 0; i < 2 * kFileBatchSize + 5; ++i)
        files << file(e + QString("/f%1.txt").arg(i, 4, 10, QChar('0')));
    choose(files);
    open();
    selectTab(kFilesTab);
    FilesPage* page = dialog->filesPage();
    page->setLocation("Cab\\");
    page->showChosenFiles({"f0000.txt, ...", e, int(files.size()), "DATA", "L"});
    bool enabled = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        enabled = child<QPushButton>("cmdECancel")->isEnabled();
        child<QPushButton>("cmdECancel")->click();
    });
    child<QPushButton>("cmdEAdd")->click();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(rowsOf("Electronic Files").recordCount(), kFileBatchSize);
    EXPECT_TRUE(dialog->isVisible());
    const QStringList told = fakes.messageBox().texts();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], QString("These files were not registered:\r\nThe registration was "
                               "stopped: %1 of the %2 chosen files were dealt with, the other %3, "
                               "from f%4.txt on, were not registered.")
                           .arg(kFileBatchSize)
                           .arg(2 * kFileBatchSize + 5)
                           .arg(kFileBatchSize + 5)
                           .arg(kFileBatchSize, 4, 10, QChar('0')));
}

// Another program takes the catalogue's write lock once the first batch is in and keeps it: the
// registration waits for it once, then stops with one box that says how many files were
// registered and why the others were not. Those others stay chosen, with what was typed for
// them, and the next Add registers them once the lock is let go.
TEST_F(FileRegistrationTest, AnotherProgramsLockStopsTheRegistrationAndKeepsTheRestChosen) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QStringList files;
    for (int i = 0; i < 2 * kFileBatchSize + 5; ++i)
        files << file(e + QString("/f%1.txt").arg(i, 4, 10, QChar('0')));
    choose(files);
    open();
    selectTab(kFilesTab);
    FilesPage* page = dialog->filesPage();
    page->setLocation("Cab\\");
    page->showChosenFiles({"f0000.txt, ...", e, int(files.size()), "DATA", "L"});
    child<QPlainTextEdit>("txtEKeyword")->setPlainText("kept");

    std::unique_ptr<engine::Database> other;
    std::function<void()> lockAfterFirstBatch = [&] {
        if (rowsOf("Electronic Files").recordCount() < kFileBatchSize) {
            QTimer::singleShot(0, dialog.get(), lockAfterFirstBatch);
            return;
        }
        other = engine::Database::open(path, DatabasePassword());
        other->execute("BEGIN IMMEDIATE");
    };
    QTimer::singleShot(0, dialog.get(), lockAfterFirstBatch);
    child<QPushButton>("cmdEAdd")->click();
    ASSERT_NE(other, nullptr);

    EXPECT_EQ(rowsOf("Electronic Files").recordCount(), kFileBatchSize);
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList{QString("The catalogue is in use by another program: %1 of the %2 "
                                  "chosen files, from f%3.txt on, were not registered.\r\nThe %4 "
                                  "files registered before that stay registered.\r\nThey stay "
                                  "chosen: press Add again once the other program has let go "
                                  "of the catalogue.")
                              .arg(kFileBatchSize + 5)
                              .arg(2 * kFileBatchSize + 5)
                              .arg(kFileBatchSize, 4, 10, QChar('0'))
                              .arg(kFileBatchSize)})
        << fakes.messageBox().texts().join(" | ").toStdString();
    ASSERT_EQ(state.SelectedFiles.size(), size_t(kFileBatchSize + 5));
    EXPECT_EQ(state.SelectedFiles.front().Path, files[kFileBatchSize]);
    EXPECT_EQ(state.SelectedFiles.back().Path, files.back());
    EXPECT_TRUE(child<QLineEdit>("txtEName")
                    ->text()
                    .startsWith(QString("f%1.txt, ").arg(kFileBatchSize, 4, 10, QChar('0'))));
    EXPECT_EQ(child<QPlainTextEdit>("txtEKeyword")->toPlainText(), "kept");
    ASSERT_TRUE(child<QPushButton>("cmdEAdd")->isEnabled());

    other->execute("ROLLBACK");
    fakes.messageBox().clear();
    child<QPushButton>("cmdEAdd")->click();
    EXPECT_TRUE(fakes.messageBox().texts().isEmpty())
        << fakes.messageBox().texts().join(" | ").toStdString();
    EXPECT_EQ(rowsOf("Electronic Files").recordCount(), 2 * kFileBatchSize + 5);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Object WHERE Keywords = 'kept'").toInt(),
              2 * kFileBatchSize + 5);
    EXPECT_TRUE(state.SelectedFiles.empty());
}

// The file-selection dialog through its widgets, over the folder e/docs.
class FileSelectionTest : public FileRegistrationTest {
  protected:
    FileSelectionTest() {
        page = open().filesPage();
        selectTab(kFilesTab);
        page->setLocation("Cab\\");
    }
    FileSelectionDialog& selection() {
        chooser = std::make_unique<FileSelectionDialog>(state, *page, dialog.get());
        return *chooser;
    }
    template <class T>
    T* in(const char* name) {
        T* found = chooser->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* labelBox() { return in<QComboBox>("VolLabel"); }
    QLineEdit* volumeBox() { return in<QLineEdit>("VolName"); }
    void pressOk() { in<QPushButton>("OK")->click(); }
    QString pageText(const char* name) { return child<QLineEdit>(name)->text(); }
    QStringList chosenNames() {
        QStringList names;
        for (const FileRecord& record : state.SelectedFiles)
            names << record.Name;
        return names;
    }

    FilesPage* page = nullptr;
    std::unique_ptr<FileSelectionDialog> chooser;
};

// At half again the font the dialog is taller than the screen: it opens on the screen, its list
// gives up height and what still does not fit scrolls, so that OK and Cancel can be reached.
TEST_F(FileSelectionTest, AtALargeFontTheDialogFitsTheScreenAndScrolls) {
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    QRect shown;
    QRect screen;
    bool okInside = false;
    // Looked at once the dialog waits for the user (loading it lets events run before).
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* chosen = QApplication::activeModalWidget();
        if (!chosen || chosen->objectName() != "SelFileList")
            return;
        watch.stop();
        shown = QRect(chosen->pos(), chosen->size());
        screen = chosen->screen()->availableGeometry();
        auto* area = chosen->findChild<QScrollArea*>();
        auto* ok = chosen->findChild<QPushButton*>("OK");
        // Within reach: in the scrolling area, or in the dialog itself, where the list gave up
        // height or below the scrolling area.
        okInside =
            ok && ((area && area->widget()->isAncestorOf(ok)) ||
                   chosen->rect().contains(QRect(ok->mapTo(chosen, QPoint(0, 0)), ok->size())));
        static_cast<QDialog*>(chosen)->reject();
    });
    watch.start();
    child<QPushButton>("cmdESelectDocuments")->click();
    QApplication::setFont(font);
    ASSERT_FALSE(shown.isNull()) << "the dialog was shown";
    EXPECT_TRUE(screen.contains(shown))
        << shown.height() << " high on a screen " << screen.height() << " high";
    EXPECT_TRUE(okInside);
}

// However little the screen holds, the file list keeps five rows in sight: what does not fit
// then scrolls.
TEST_F(FileSelectionTest, AtALargeFontTheFileListKeepsFiveRows) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    for (int i = 0; i < 8; ++i)
        file(e + QStringLiteral("/docs/%1.txt").arg(i));
    state.FileDialogPlace.LastFolder = e + "/docs";
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    int rowsInSight = -1;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* chosen = QApplication::activeModalWidget();
        if (!chosen || chosen->objectName() != "SelFileList")
            return;
        watch.stop();
        auto* list = chosen->findChild<QTreeWidget*>("FileListView");
        if (list && list->topLevelItemCount() > 0)
            rowsInSight = list->viewport()->height() / list->sizeHintForRow(0);
        static_cast<QDialog*>(chosen)->reject();
    });
    watch.start();
    child<QPushButton>("cmdESelectDocuments")->click();
    QApplication::setFont(font);
    EXPECT_GE(rowsInSight, 5);
}

TEST_F(FileSelectionTest, ListsTheUnregisteredFilesAndOkTakesThemAllWithOneWarning) {
    const QString e = addDrive("e", DriveType::Fixed, "LONGER THAN 11");
    for (const char* name : {"a.txt", "A.TXT", "b.txt", "c.txt"})
        file(e + "/docs/" + name);
    QDir().mkpath(e + "/docs/sub");
    registerPath(e + "/docs/a.txt", "a.txt");
    state.FileDialogPlace.LastFolder = e + "/docs";

    selection();
    QStringList listed = chooser->listedFiles();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"A.TXT", "b.txt", "c.txt"}));
    EXPECT_EQ(volumeBox()->text(), "LONGER THAN 11") << "a name the disk has is whole";
    EXPECT_FALSE(volumeBox()->isEnabled());
    labelBox()->setEditText("Letters");
    ASSERT_TRUE(in<QPushButton>("OK")->isEnabled()) << "the folder has a subfolder";
    pressOk();

    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chosenNames(), chooser->listedFiles());
    EXPECT_EQ(pageText("txtEName"), chooser->listedFiles().join(", "));
    EXPECT_EQ(pageText("txtEPath"), e + "/docs");
    EXPECT_EQ(pageText("txtEVolume"), "LONGER THAN 11");
    EXPECT_EQ(pageText("txtELabel"), "Letters");
    EXPECT_TRUE(child<QPushButton>("cmdEAdd")->isEnabled());
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text, kMultipleFiles);
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(fakes.messageBox().shown()[0].title, "Tarvel VYX");
    EXPECT_EQ(state.FileDialogPlace.LastFolder, e + "/docs");

    // The Add registers them and empties the page.
    child<QPushButton>("cmdEAdd")->click();
    EXPECT_EQ(rowsOf("Electronic Files").recordCount(), 4);
    EXPECT_TRUE(state.SelectedFiles.empty());
    EXPECT_EQ(pageText("txtEName"), "");
    EXPECT_FALSE(child<QLineEdit>("txtEVolume")->isVisibleTo(page));

    // Reopened, the dialog shows the same folder without the files registered meanwhile.
    selection();
    EXPECT_EQ(chooser->listedFiles(), QStringList());
}

// Any bytes make a name on Linux. A name that is not UTF-8 text is listed as file managers show
// it, and taking it registers nothing under another name: it is refused by name, with the
// reason, in the one box of the Add, while the others are registered.
TEST_F(FileSelectionTest, NamesThatAreNoTextAreListedAndRefusedByName) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/plain.txt");
    QDir().mkpath(e + "/docs/sub");  // so that OK takes every file listed
    const QByteArray folder = QFile::encodeName(e + "/docs/");
    const QByteArray raws[] = {folder + "\xff\xfe.txt", folder + "\xfa\xfb-alone.txt"};
    for (const QByteArray& path : raws) {
        FILE* made = std::fopen(path.constData(), "w");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
    }
    // The temporary folder is removed by names of text, which cannot reach these.
    const auto removeRaw = qScopeGuard([&] {
        for (const QByteArray& path : raws)
            std::remove(path.constData());
    });
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    const QString ff = QString(2, QChar::ReplacementCharacter);
    QStringList listed = chooser->listedFiles();
    EXPECT_EQ(listed.size(), 3) << listed.join(" | ").toStdString();
    EXPECT_TRUE(listed.contains("plain.txt"));
    EXPECT_TRUE(listed.contains(ff + ".txt (invalid encoding)"));
    EXPECT_TRUE(listed.contains(ff + "-alone.txt (invalid encoding)"));
    labelBox()->setEditText("L");
    pressOk();
    ASSERT_EQ(state.SelectedFiles.size(), 3u);
    fakes.messageBox().clear();
    child<QPushButton>("cmdEAdd")->click();
    EXPECT_EQ(namesOf("Electronic Files"), QStringList({"plain.txt"}));
    const QStringList told = fakes.messageBox().texts();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    for (const QString& name :
         {ff + ".txt (invalid encoding)", ff + "-alone.txt (invalid encoding)"})
        EXPECT_TRUE(told[0].contains(name + ": its name is not UTF-8 text, so no path the "
                                            "catalogue stores could reach it."))
            << told[0].toStdString();
}

// A folder of many files is listed a slice at a time: the window answers between slices, the
// count read so far is shown, and a folder chosen meanwhile ends the listing.
TEST_F(FileSelectionTest, ALargeFolderIsListedInSlicesShowingItsProgress) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QDir().mkpath(e + "/big");
    QDir().mkpath(e + "/small");
    file(e + "/small/one.txt");
    for (int i = 0; i < 20000; ++i) {
        const QByteArray path = QFile::encodeName(e + QString("/big/file %1.txt").arg(i));
        FILE* made = std::fopen(path.constData(), "w");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
    }
    state.FileDialogPlace.LastFolder = e + "/small";
    // The shortest slices, so that even a fast disk gives many.
    FileSelectionDialog::setListingSlice(std::chrono::milliseconds(0));
    selection();
    ASSERT_EQ(chooser->listedFiles(), QStringList({"one.txt"}));
    chooser->show();  // a folder chosen before lists once the dialog is shown
    auto* folders = in<FolderList>("DirList");
    auto* progress = in<QLabel>("listingProgress");

    // Between slices the window answers: the first time, the progress is looked at; then the
    // listing is left to run to its end. The rows too go into the list a slice at a time.
    int answered = 0;
    QString shown;
    bool partlyShown = false;
    auto* list = in<QTreeWidget>("FileListView");
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (answered++ == 0)
            shown = progress->isVisibleTo(chooser.get()) ? progress->text() : QString();
        const int rows = list->topLevelItemCount();
        partlyShown = partlyShown || (rows > 0 && rows < 20000);
    });
    beat.start();
    folders->setPath(e + "/big");
    beat.stop();
    EXPECT_GE(answered, 2) << "the window answered while the folder was read";
    EXPECT_TRUE(shown.startsWith("Listing the folder's files: ")) << shown.toStdString();
    EXPECT_TRUE(partlyShown) << "the window answered while the rows were added";
    EXPECT_FALSE(progress->isVisibleTo(chooser.get()));
    const QStringList listed = chooser->listedFiles();
    ASSERT_EQ(listed.size(), 20000);
    EXPECT_EQ(listed[0], "file 0.txt");
    EXPECT_EQ(listed[1], "file 1.txt");
    EXPECT_EQ(listed[2], "file 2.txt") << "by name, numbers as numbers";

    // Another folder chosen while the big one is being read: the list is the other folder's.
    folders->setPath(e + "/small");
    bool switched = false;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (!switched) {
            switched = true;
            folders->setPath(e + "/small");
        }
    });
    beat.start();
    folders->setPath(e + "/big");
    beat.stop();
    EXPECT_TRUE(switched);
    EXPECT_EQ(chooser->listedFiles(), QStringList({"one.txt"}));
    FileSelectionDialog::setListingSlice(FileSelectionDialog::kListingSlice);
}

// OK on many files reads their details a slice at a time, the count shown, and the window
// answers between slices: Cancel then ends the choice and takes nothing; left alone, every file
// is taken.
TEST_F(FileSelectionTest, OkOnManyFilesReadsThemInSlicesAndCancelTakesNone) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QDir().mkpath(e + "/many");
    for (int i = 0; i < 3000; ++i) {
        const QByteArray path = QFile::encodeName(e + QString("/many/file %1.txt").arg(i));
        FILE* made = std::fopen(path.constData(), "w");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
    }
    state.FileDialogPlace.LastFolder = e + "/many";
    FileSelectionDialog::setListingSlice(std::chrono::milliseconds(0));
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel pressed" : "left alone");
        state.SelectedFiles = {FileRecord{}};
        state.SelectedFiles[0].Name = "before.txt";
        fakes.messageBox().clear();
        selection();
        chooser->show();
        auto* list = in<QTreeWidget>("FileListView");
        for (int i = 0; i < 100 && list->topLevelItemCount() < 3000; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(list->topLevelItemCount(), 3000);
        list->setCurrentItem(list->topLevelItem(0));
        list->selectAll();
        labelBox()->setEditText("Disk");
        auto* progress = in<QLabel>("listingProgress");
        int answered = 0;
        QString shown;
        bool listEnabled = true;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            if (answered++ > 0)
                return;
            shown = progress->isVisibleTo(chooser.get()) ? progress->text() : QString();
            listEnabled = list->isEnabled();
            if (cancel)
                in<QPushButton>("Cancel")->click();
        });
        beat.start();
        pressOk();
        beat.stop();
        EXPECT_GE(answered, 1) << "the window answered while the details were read";
        EXPECT_TRUE(shown.startsWith("Reading the chosen files: ")) << shown.toStdString();
        EXPECT_FALSE(listEnabled);
        EXPECT_FALSE(chooser->isVisible());
        if (cancel) {
            EXPECT_EQ(chooser->result(), QDialog::Rejected);
            EXPECT_EQ(chosenNames(), QStringList({"before.txt"}));
            EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
        } else {
            EXPECT_EQ(chooser->result(), QDialog::Accepted);
            EXPECT_EQ(state.SelectedFiles.size(), 3000u);
            EXPECT_EQ(fakes.messageBox().texts().size(), 1) << "the multiple-files warning";
        }
        chooser.reset();
    }
    FileSelectionDialog::setListingSlice(FileSelectionDialog::kListingSlice);
}

// Ctrl+A in the list of files selects every file, as in any list that allows more than one.
TEST_F(FileSelectionTest, CtrlASelectsEveryFile) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        file(e + "/docs/" + name);
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    chooser->show();
    auto* list = in<QTreeWidget>("FileListView");
    QCoreApplication::processEvents();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));  // as a click on it does
    ASSERT_EQ(list->selectedItems().size(), 1);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 3);
}

TEST_F(FileSelectionTest, TheOpenCatalogueAndItsJournalAreNotOffered) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/letter.txt");
    const QString mine = testing_support::MakeCatalogue(e + "/docs/my.vyx");
    state.CurrentDbPath = mine;
    ASSERT_NE(GetDatabase(state, mine), nullptr);
    // Another program writing keeps the journal beside it.
    const auto writer = engine::Database::open(mine, DatabasePassword());
    writer->execute("BEGIN IMMEDIATE");
    writer->execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (1, 1, 'a')");
    ASSERT_TRUE(QFile::exists(mine + "-journal"));
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    writer->execute("ROLLBACK");
    EXPECT_EQ(chooser->listedFiles(), QStringList({"letter.txt"}));
}

// Alt+D, the mnemonic of Select Document, opens the dialog while the key is handled, as a click
// does, not after the tenth of a second for which Qt otherwise shows the button pressed.
// A folder picked in the folder list (clicked, or moved to with the arrows) and OK: OK takes
// that folder and its files, and the page can register them.
TEST_F(FileSelectionTest, OkTakesTheFolderPickedInTheFolderList) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    QDir().mkpath(e + "/docs");
    file(e + "/docs/photos/a.jpg");
    file(e + "/docs/photos/b.jpg");
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    EXPECT_EQ(chooser->listedFiles(), QStringList());
    labelBox()->setEditText("Letters");
    auto* folders = in<FolderList>("DirList");
    const QList<QListWidgetItem*> photos = folders->findItems("photos", Qt::MatchEndsWith);
    ASSERT_EQ(photos.size(), 1);
    folders->setCurrentItem(photos[0]);
    ASSERT_TRUE(in<QPushButton>("OK")->isEnabled());
    pressOk();

    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(pageText("txtEPath"), e + "/docs/photos");
    EXPECT_EQ(pageText("txtEName"), "a.jpg, b.jpg");
    EXPECT_EQ(chosenNames(), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_TRUE(child<QPushButton>("cmdEAdd")->isEnabled());
    EXPECT_EQ(state.FileDialogPlace.LastFolder, e + "/docs/photos");
}

// Enter presses OK while OK can be pressed, wherever the focus is, as in any dialog; in the
// folder list it opens the folder, as a double click does, and presses nothing.
TEST_F(FileSelectionTest, EnterPressesOkAndOpensAFolderInTheFolderList) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/a.txt");
    file(e + "/docs/sub/b.txt");
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    chooser->show();
    auto* folders = in<FolderList>("DirList");
    auto* files = in<QTreeWidget>("FileListView");

    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_TRUE(chooser->isVisible()) << "OK waits for a label";
    labelBox()->setEditText("Letters");
    folders->setFocus();
    folders->setCurrentItem(folders->findItems("sub", Qt::MatchEndsWith).value(0));
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(folders->path(), e + "/docs/sub");
    EXPECT_EQ(chooser->listedFiles(), QStringList({"b.txt"}));

    files->setFocus();
    files->setCurrentItem(files->topLevelItem(0));
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chosenNames(), QStringList({"b.txt"}));
}

// A medium without a label file is given no label recorded for another medium: the label box
// asks for one, with the known labels in its list.
TEST_F(FileSelectionTest, AStickWithoutALabelFileIsGivenNoLabelOfAnotherMedium) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/a.txt");
    const QString f = addDrive("f", DriveType::Removable, "BLUESTICK");
    file(f + "/b.txt");
    add("Electronic Files", "old", "Cab\\", {{"VolName", "DATA"}, {"Label", "Laptop disk"}});
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    auto* drives = in<QComboBox>("DriveList");
    drives->setCurrentIndex(drives->findData(f));

    EXPECT_EQ(volumeBox()->text(), "BLUESTICK");
    EXPECT_EQ(labelBox()->currentText(), "<Enter Label>");
    EXPECT_EQ(labelBox()->findText("Laptop disk"), 0) << "offered in the list";
    EXPECT_TRUE(labelBox()->isEnabled());
    EXPECT_FALSE(in<QPushButton>("OK")->isEnabled());
}

// Files left out because they are registered are counted under the list, and while OK cannot
// be pressed the dialog says what it waits for.
TEST_F(FileSelectionTest, TheDialogSaysWhatOkWaitsForAndHowManyFilesAreRegistered) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        file(e + "/docs/" + name);
    registerPath(e + "/docs/a.txt", "a.txt");
    registerPath(e + "/docs/b.txt", "b.txt");
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    auto* ok = in<QPushButton>("OK");
    auto* waits = in<QLabel>("lblOkWaits");
    EXPECT_EQ(chooser->listedFiles(), QStringList({"c.txt"}));
    EXPECT_EQ(in<QLabel>("lblRegisteredFiles")->text(),
              "2 files of this folder are registered already and not listed.");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(waits->text(),
              "OK waits: select the files to register, and type or choose the medium's label.");

    auto* files = in<QTreeWidget>("FileListView");
    files->setCurrentItem(files->topLevelItem(0));
    EXPECT_EQ(waits->text(), "OK waits: type or choose the medium's label.");
    labelBox()->setEditText("Letters");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(waits->text(), "");

    // A folder with none registered says nothing of them.
    auto* folders = in<FolderList>("DirList");
    file(e + "/other/d.txt");
    folders->setPath(e + "/other");
    EXPECT_EQ(in<QLabel>("lblRegisteredFiles")->text(), "");
}

// Put on the "Select Document" button by the page, the focus shows there as the keyboard's
// focus does (the frame that tells where it is), and Enter, like Space, presses the button.
TEST_F(FileSelectionTest, TheSelectDocumentButtonTakesEnterAndSpaceAndShowsItsFocus) {
    QApplication::setActiveWindow(dialog.get());
    selectTab(kLinksTab);
    selectTab(kFilesTab);
    QCoreApplication::processEvents();
    auto* button = child<QPushButton>("cmdESelectDocuments");
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus frame is drawn";
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        bool opened = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* chosen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!chosen || chosen->objectName() != "SelFileList")
                return;
            opened = true;
            chosen->reject();
        });
        watch.start();
        QTest::keyClick(button, key);
        EXPECT_TRUE(opened);
        EXPECT_EQ(rowsOf("Electronic Files").recordCount(), 0);
    }
}

TEST_F(FileSelectionTest, TheMnemonicOpensTheDialogAtOnce) {
    QApplication::setActiveWindow(dialog.get());
    QCoreApplication::processEvents();
    bool keyHandled = false;
    bool openedDuringKey = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* chosen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!chosen || chosen->objectName() != "SelFileList")
            return;
        openedDuringKey = !keyHandled;
        chosen->reject();
    });
    watch.start();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_D, Qt::AltModifier);
    keyHandled = true;
    EXPECT_TRUE(openedDuringKey);
    if (!openedDuringKey)
        QTest::qWait(300);  // the delayed click comes, and its dialog is closed by the watch
}

// Opening the dialog looks the folder's files up and reads the known labels: the busy pointer
// shows meanwhile, and is gone once the dialog is filled.
TEST_F(FileSelectionTest, TheBusyPointerShowsWhileTheDialogIsFilled) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/a.txt");
    add("Electronic Files", "f", "Cab\\", {{"VolName", "DATA"}, {"Label", "Letters"}});
    state.FileDialogPlace.LastFolder = e + "/docs";
    const auto steps = testing_support::BusyPointerStepsOf(db().handle(), [&] { selection(); });
    EXPECT_GT(steps.all, 0);
    EXPECT_EQ(steps.withoutBusyPointer, 0);
    EXPECT_EQ(labelBox()->currentText(), "Letters");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FileSelectionTest, ARefusedOkKeepsThePreviousChoice) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/a.txt");
    file(e + "/docs/b.txt");
    state.FileDialogPlace.LastFolder = e + "/docs";
    state.SelectedFiles = {FileRecord{}};
    state.SelectedFiles[0].Name = "before.txt";
    selection();
    auto* list = in<QTreeWidget>("FileListView");
    list->setCurrentItem(list->topLevelItem(0));

    const struct {
        const char* typed;
        bool okEnabled;
    } labels[] = {{"<Enter Label>", false}, {"", false}, {"   ", true}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.typed);
        labelBox()->setEditText(label.typed);
        EXPECT_EQ(in<QPushButton>("OK")->isEnabled(), label.okEnabled);
    }
    pressOk();  // only blanks
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Label Name is required."}));
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Information);

    drive(e).ready = false;
    labelBox()->setEditText("Letters");
    pressOk();
    EXPECT_EQ(fakes.messageBox().texts().last(), "Drive Not Ready");
    EXPECT_EQ(in<QComboBox>("DriveList")->currentData().toString(), folder.path("c"))
        << "back to the program's drive";
    EXPECT_EQ(chosenNames(), QStringList({"before.txt"}));
    EXPECT_EQ(chooser->result(), 0);
}

TEST_F(FileSelectionTest, ANotReadyDriveIsRefusedAndTheListStays) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/docs/a.txt");
    const QString f = addDrive("f", DriveType::Removable, "", false);
    state.FileDialogPlace.LastFolder = e + "/docs";
    selection();
    auto* drives = in<QComboBox>("DriveList");
    drives->setCurrentIndex(drives->findData(f));
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Drive Not Ready"}));
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(drives->currentData().toString(), e);
    EXPECT_EQ(in<FolderList>("DirList")->path(), e + "/docs");
    EXPECT_EQ(chooser->listedFiles(), QStringList({"a.txt"}));
}

TEST_F(FileSelectionTest, AnUnnamedRemovableDiskTakesTheTrimmedNameTyped) {
    const struct {
        bool renameWorks;
        QString pageVolume;
        int boxes;
    } cases[] = {{true, "DISK1", 0}, {false, "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renameWorks);
        volumes->drives.clear();
        paths->roots.clear();
        fakes.messageBox().clear();
        const QString e = addDrive(c.renameWorks ? "e" : "f", DriveType::Removable, "");
        volumes->renameWorks = c.renameWorks;
        file(e + "/a.txt");
        state.FileDialogPlace.LastFolder = e;
        state.FileDialogPlace.LastDrive.clear();
        selection();
        EXPECT_TRUE(volumeBox()->isEnabled());
        EXPECT_EQ(volumeBox()->text(), "<Vol. Name>");
        EXPECT_EQ(volumeBox()->maxLength(), 11);
        auto* list = in<QTreeWidget>("FileListView");
        list->setCurrentItem(list->topLevelItem(0));
        labelBox()->setEditText("Letters");
        EXPECT_FALSE(in<QPushButton>("OK")->isEnabled()) << "no volume name typed yet";
        volumeBox()->setText(" DISK1 ");
        labelBox()->setEditText("Letters");
        pressOk();
        EXPECT_EQ(volumes->renamed, QStringList({e + "=DISK1"}));
        volumes->renamed.clear();
        EXPECT_EQ(pageText("txtEVolume"), c.pageVolume);
        EXPECT_EQ(int(fakes.messageBox().shown().size()), c.boxes);
        EXPECT_EQ(chosenNames(), QStringList({"a.txt"}));
    }
}

// Going up and into another file system takes the drive list along: the boxes then describe
// the medium of the files shown, and only that medium is ever named. A folder on no listed
// drive is not entered.
TEST_F(FileSelectionTest, TheDriveListFollowsTheFolderAndOnlyTheFilesMediumIsNamed) {
    const QString e = addDrive("e", DriveType::Removable, "");
    file(e + "/a.txt");
    const QString f = addDrive("f", DriveType::Fixed, "DATA");
    file(f + "/docs/x.txt");
    state.FileDialogPlace.LastFolder = e;
    selection();
    volumeBox()->setText("DISK1");
    labelBox()->setEditText("Letters");

    auto* folders = in<FolderList>("DirList");
    folders->setPath(folder.root());  // on no drive of the list
    EXPECT_EQ(folders->path(), e);
    folders->setPath(f + "/docs");
    EXPECT_EQ(in<QComboBox>("DriveList")->currentData().toString(), f);
    EXPECT_EQ(state.FileDialogPlace.LastDrive, f);
    EXPECT_EQ(volumeBox()->text(), "DATA");
    EXPECT_FALSE(volumeBox()->isEnabled());
    EXPECT_EQ(chooser->listedFiles(), QStringList({"x.txt"}));

    auto* list = in<QTreeWidget>("FileListView");
    list->setCurrentItem(list->topLevelItem(0));
    labelBox()->setEditText("Letters");
    pressOk();
    EXPECT_TRUE(volumes->renamed.isEmpty()) << volumes->renamed.join("|").toStdString();
    EXPECT_EQ(pageText("txtEVolume"), "DATA");
    EXPECT_EQ(chosenNames(), QStringList({"x.txt"}));
}

// The placeholder stands in for a label and is never stored: typing replaces it. A label the
// user typed stays when a volume name is typed after it.
TEST_F(FileSelectionTest, ThePlaceholderIsNeverPartOfALabelAndATypedLabelStays) {
    const QString e = addDrive("e", DriveType::Removable, "");
    file(e + "/a.txt");
    state.FileDialogPlace.LastFolder = e;
    selection();
    QLineEdit* labelLine = labelBox()->lineEdit();
    ASSERT_EQ(labelBox()->currentText(), "<Enter Label>");
    labelLine->deselect();
    labelLine->end(false);  // where a click after the text leaves the cursor
    QTest::keyClicks(labelLine, "Green stick");
    EXPECT_EQ(labelBox()->currentText(), "Green stick");

    add("Electronic Files", "old", "Cab\\", {{"VolName", "OLD"}, {"Label", "Taxes"}});
    selection();
    EXPECT_EQ(labelBox()->currentText(), "Taxes") << "the known label is offered";
    labelLine = labelBox()->lineEdit();
    labelLine->selectAll();
    QTest::keyClicks(labelLine, "Green stick");
    volumeBox()->selectAll();
    QTest::keyClicks(volumeBox(), "DISK1");
    EXPECT_EQ(labelBox()->currentText(), "Green stick");
    EXPECT_EQ(labelBox()->findText("Taxes"), 0) << "still offered in the list";
    auto* list = in<QTreeWidget>("FileListView");
    list->setCurrentItem(list->topLevelItem(0));
    pressOk();
    EXPECT_EQ(pageText("txtELabel"), "Green stick");
    EXPECT_EQ(pageText("txtEVolume"), "DISK1");
}

TEST_F(FileSelectionTest, FilesAreListedByNameWithoutTheMediumsLabelFile) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    for (const char* name : {"b.txt", "Ab.txt", "C.txt", "a.txt"})
        file(e + "/" + name);
    WriteFile(e + "/vyx.lbl", "DATA:Letters");
    file(e + "/docs/vyx.lbl");  // not the medium's: a file like any other
    state.FileDialogPlace.LastFolder = e;
    selection();
    EXPECT_EQ(chooser->listedFiles(), QStringList({"a.txt", "Ab.txt", "b.txt", "C.txt"}));
    in<FolderList>("DirList")->setPath(e + "/docs");
    EXPECT_EQ(chooser->listedFiles(), QStringList({"vyx.lbl"}));
}

// Failing to reach a share's folder puts the program's drive in its place in the drive list,
// the folder list, the boxes and the drive recorded alike.
TEST_F(FileSelectionTest, ARemoteDriveThatIsNotReadyGivesWayToTheProgramsDriveEverywhere) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    file(e + "/a.txt");
    const QString g = addDrive("g", DriveType::Network, "REMOTE");
    state.FileDialogPlace.LastFolder = e;
    selection();
    auto* drives = in<QComboBox>("DriveList");
    const int share = drives->findData(g);
    drives->setItemText(share, "g [" + folder.path("gone") + "]");
    drives->setCurrentIndex(share);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Remote Drive is not ready."}));
    const QString c = folder.path("c");
    EXPECT_EQ(drives->currentData().toString(), c);
    EXPECT_EQ(in<FolderList>("DirList")->path(), c);
    EXPECT_EQ(state.FileDialogPlace.LastDrive, c);
    EXPECT_EQ(volumeBox()->text(), "SYSTEM");
}

TEST_F(FileSelectionTest, ShowDriveVolumeFieldsLetsTypeWhatTheDriveAllows) {
    const struct {
        const char* drive;
        DriveType type;
        const char* name;
        const char* shown;
        bool volumeTyped, labelTyped;
    } cases[] = {
        {"r", DriveType::Removable, "", "<Vol. Name>", true, true},
        {"n", DriveType::Removable, "DISK1", "DISK1", false, true},
        {"d", DriveType::CdRom, "CD", "CD", false, true},
        {"x", DriveType::Fixed, "", "<Vol. Name>", false, false},
        {"y", DriveType::Network, "SHARE", "SHARE", false, false},
    };
    for (const auto& c : cases)
        addDrive(c.drive, c.type, c.name);
    state.FileDialogPlace.LastFolder = folder.path("c");
    selection();
    auto* drives = in<QComboBox>("DriveList");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        SelectDriveQuietly(drives, folder.path(c.drive));
        labelBox()->setEditText("typed before");
        chooser->ShowDriveVolumeFields();
        EXPECT_EQ(volumeBox()->text(), c.shown);
        EXPECT_EQ(labelBox()->currentText(), "<Enter Label>");
        EXPECT_EQ(volumeBox()->isEnabled(), c.volumeTyped);
        EXPECT_EQ(labelBox()->isEnabled(), c.labelTyped);
        QWidget* focus = chooser->focusWidget();
        if (c.volumeTyped) {
            EXPECT_EQ(focus, volumeBox());
        } else if (c.labelTyped) {
            EXPECT_TRUE(focus == labelBox() || focus == labelBox()->lineEdit());
        }
    }
}

// The volume name box holds what the drive shown allows, whatever drive it showed before: a
// name the medium has whole, a name to be typed for an unnamed removable disk at most 11.
TEST_F(FileSelectionTest, ShowDriveVolumeFieldsTakesTheLimitOfTheDriveShown) {
    const QString longName = "A VOLUME NAME OF 25 CHARS";
    addDrive("r", DriveType::Removable, "");
    addDrive("x", DriveType::Fixed, longName);
    addDrive("n", DriveType::Removable, "DISK1");
    state.FileDialogPlace.LastFolder = folder.path("c");
    selection();
    auto* drives = in<QComboBox>("DriveList");
    const auto show = [&](const char* drive) {
        SelectDriveQuietly(drives, folder.path(drive));
        chooser->ShowDriveVolumeFields();
    };
    drives->setCurrentIndex(drives->findData(folder.path("r")));  // chosen in the list
    ASSERT_EQ(volumeBox()->text(), "<Vol. Name>");
    show("x");
    EXPECT_EQ(volumeBox()->text(), longName) << "after an unnamed removable disk";
    show("n");
    show("r");
    volumeBox()->selectAll();
    QTest::keyClicks(volumeBox(), "TWENTY CHARACTERS 20");
    EXPECT_EQ(volumeBox()->text(), "TWENTY CHAR") << "after a named drive";
}

// Whatever edits the label placeholder replaces all of it, wherever the cursor stands in it.
TEST_F(FileSelectionTest, AnyEditOfTheLabelPlaceholderReplacesItWhole) {
    const QString e = addDrive("e", DriveType::Removable, "");
    file(e + "/a.txt");
    state.FileDialogPlace.LastFolder = e;
    // Keys reach the combo box, which has the focus and hands them to its line.
    const struct {
        const char* what;
        std::function<void(QComboBox*)> edit;
        const char* label;
    } cases[] = {
        {"typed", [](QComboBox* box) { QTest::keyClicks(box, "Tax"); }, "Tax"},
        {"backspace", [](QComboBox* box) { QTest::keyClick(box, Qt::Key_Backspace); },
         "<Enter Label>"},
        {"delete", [](QComboBox* box) { QTest::keyClick(box, Qt::Key_Delete); }, "<Enter Label>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selection();
        QLineEdit* line = labelBox()->lineEdit();
        ASSERT_EQ(labelBox()->currentText(), "<Enter Label>");
        line->deselect();
        line->setCursorPosition(6);  // between "<Enter" and " Label>"
        c.edit(labelBox());
        EXPECT_EQ(labelBox()->currentText(), c.label);
    }
}

// This desktop keeps its favourite places as a list of bookmarks, not as a folder: the option
// opens the program's folder.
TEST_F(FileSelectionTest, TheFavoritesOptionOpensTheProgramsFolder) {
    const QString e = addDrive("e", DriveType::Fixed, "DATA");
    state.FileDialogPlace.LastFolder = e;
    selection();
    ASSERT_EQ(in<FolderList>("DirList")->path(), e);
    in<QRadioButton>("optFavorites")->click();
    EXPECT_EQ(QDir(in<FolderList>("DirList")->path()), QDir(state.ProgramFolder));
    EXPECT_EQ(in<QComboBox>("DriveList")->currentData().toString(), folder.path("c"));
}

// A label given to an unnamed medium is offered again for the next medium.
TEST_F(FileRegistrationTest, TheLabelOfAnUnnamedMediumIsOfferedAgain) {
    const QString d = addDrive("d", DriveType::Fixed, QString());  // as the system tells no name
    choose({file(d + "/a.txt")});
    RegisterElectronicFiles(state, into("Cab\\", d, "", "Green stick"));
    ASSERT_EQ(rowsOf("Electronic Files").recordCount(), 1);
    QString any = "*";
    EXPECT_EQ(GetDistinctLabels(state, state.CurrentDbPath, any, {"Object"}),
              std::optional<QStringList>(QStringList({"Green stick"})));
}

// Labels known to the catalogue, from Object then Migration.
TEST_F(FileRegistrationTest, DistinctLabelsByVolumeName) {
    const struct {
        const char* volume;
        const char* label;
    } objects[] = {{"OTHER", "Taxes"},
                   {"DISK1", "Letters"},
                   {"DISK2", " Letters "},
                   {"DISK3", ""},
                   {"DISK1", "letters"}};
    for (const auto& row : objects)
        add("Electronic Files", "f", "Cab\\", {{"VolName", row.volume}, {"Label", row.label}});
    db().insert("Migration", {{"ObjectID", 1},
                              {"VolName", "DISK1"},
                              {"Label", " TAXES"},
                              {"Type", "A"},
                              {"Version", "1"}});

    const struct {
        QString volume;
        QStringList labels;
        QString volumeAfter;
    } cases[] = {
        {"*", {"Taxes", "Letters", "TAXES"}, "*"},
        {"DISK1", {"Letters", "TAXES"}, "DISK1"},
        {"", {"Taxes", "Letters", "TAXES"}, "*"},
        {"DISK?", {}, "DISK?"},  // no "*": compared as it is
        {"NONE", {}, "NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume.toStdString());
        QString volume = c.volume;
        const auto labels =
            GetDistinctLabels(state, state.CurrentDbPath, volume, {"Object", "Migration"});
        ASSERT_TRUE(labels.has_value());
        EXPECT_EQ(*labels, c.labels);
        EXPECT_EQ(volume, c.volumeAfter);
    }
    QString any = "*";
    EXPECT_FALSE(GetDistinctLabels(state, "", any, {"Object"}).has_value());

    // The dialog's label box: the volume's own label first, else the first known; none known
    // shows the placeholder.
    QComboBox box;
    box.setEditable(true);
    QLineEdit volume;
    volume.setText("DISK1");
    FillLabelCombo(state, &box, &volume);
    EXPECT_EQ(box.currentText(), "Letters");
    EXPECT_EQ(box.count(), 3);
    volume.setText("NOTHING");
    FillLabelCombo(state, &box, &volume);
    EXPECT_EQ(box.currentText(), "Taxes");
    state.CurrentDbPath.clear();
    FillLabelCombo(state, &box, &volume);
    EXPECT_EQ(box.currentText(), "<Enter Label>");
    EXPECT_EQ(box.count(), 0);
}

// However many files carry a label, the known labels are found by a few steps along the index
// of labelled rows per volume and label: the dialog asks for them at every keystroke in the
// volume-name box.
TEST_F(FileRegistrationTest, KnownLabelsAreFoundWithoutReadingTheRowsThatCarryThem) {
    constexpr int kFiles = 5000;
    {
        engine::Transaction transaction(db());
        for (int i = 0; i < kFiles; ++i)
            add("Electronic Files", QString("f%1").arg(i), "Cab\\",
                {{"VolName", i % 2 ? "DISK1" : "disk1"}, {"Label", i < 10 ? "Taxes" : "Letters"}});
        for (int i = 0; i < kFiles; ++i)
            add("Electronic Files", QString("g%1").arg(i), "Cab\\",
                {{"VolName", "FIXED"}, {"Label", ""}});
        transaction.commit();
    }
    add("Electronic Files", "late", "Cab\\", {{"VolName", "CD"}, {"Label", "letters"}});
    add("Electronic Files", "unnamed", "Cab\\", {{"Label", "Photos"}});
    const struct {
        QString volume;
        QStringList labels;
    } cases[] = {
        {"*", {"Taxes", "Letters"}},
        {"DISK1", {"Taxes", "Letters"}},
        {"C*", {"letters"}},
        {"CD", {"letters"}},
        {"FIXED", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume.toStdString());
        QString volume = c.volume;
        std::optional<QStringList> labels;
        const long steps = testing_support::StatementStepsOf(db().handle(), [&] {
            labels = GetDistinctLabels(state, state.CurrentDbPath, volume, {"Object", "Migration"});
        });
        ASSERT_TRUE(labels.has_value());
        EXPECT_EQ(*labels, c.labels);
        EXPECT_LT(steps, kFiles / 20) << "the labels were read row by row";
    }
}

}  // namespace
