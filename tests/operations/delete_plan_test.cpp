#include "operations/delete_plan.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_error.h"
#include "catalogue/object_row.h"
#include "catalogue/stored_path.h"
#include "operations/delete_files.h"
#include "operations/delete_objects.h"
#include "operations/move_rows.h"
#include "operations_fixture.h"
#include "platform/linux_path_platform.h"
#include "platform/linux_volumes.h"
#include "platform/qt_message_box.h"
#include "support/fake_platform.h"
#include "support/moved_medium.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <unistd.h>

#include <functional>

namespace {

using platform::DriveType;
using platform::MsgAnswer;
using testing_support::OperationsTest;

SelectedObject entry(int id, const QString& type) {
    return {id, type, {}};
}

class DeletePlanTest : public OperationsTest {
  protected:
    DeletePlanTest() {
        cabinet("Cab");
        cabinet("Other");
        questions.refused = [this](const QString& text) { refusals << text; };
        questions.deleteNonEmptyCabinet = [this] { return ++cabinetQuestions, cabinetAnswer; };
        questions.reachFile = [this](const SubtreeRow& item) {
            return ReachRegisteredFile(state, item, reports);
        };
    }

    // Deletes as the Delete command does, the files going to the trash.
    DeleteOutcome remove(const std::vector<SelectedObject>& selection, bool files = false) {
        const DeletePlan plan = PlanDelete(db(), selection, files, questions);
        return CarryOutDelete(
            db(), plan, [this](const QString& file) { return trash.remove(file); },
            [this](const QString& file) { return trash.mayRemove(file); },
            [this](const DeletePlan& checked) {
                return WithoutSharedFiles(db(), state, checked, reports);
            });
    }
    QStringList trashed() const {
        return QDir(trashFiles()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }
    bool exists(int id) { return count("SELECT count(*) FROM Object WHERE ObjectID = ?", {id}); }
    int file(const QString& container, const QString& name, const QString& filePath,
             const engine::FieldValues& more = {}) {
        engine::FieldValues fields = {{"FilePath", filePath}, {"Status", 1}};
        fields.insert(fields.end(), more.begin(), more.end());
        return add("Electronic Files", name, container, fields);
    }
    QString diskFile(const QString& name) {
        return testing_support::WriteFile(folder.path(name), "bytes");
    }

    DeleteQuestions questions;
    FilesToTrash trash;
    QStringList refusals;
    QStringList reports;
    int cabinetQuestions = 0;
    bool cabinetAnswer = true;
};

TEST_F(DeletePlanTest, AReferencedMasterStaysUntilItsCopyGoesAndItsRowsGoWithTheLastOfTheFamily) {
    const int copy = note("Other\\", "m", {{"MasterID", lastId + 2}});
    const int master = note("Cab\\", "m");
    db().execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (?, 1, 'a')",
                 {master});
    db().execute("INSERT INTO Migration (ObjectID, Type, Version) VALUES (?, 'A', '1')", {master});

    EXPECT_TRUE(remove({entry(master, "Memo")}).done.empty());
    EXPECT_EQ(refusals, QStringList({"Cab\\m is referenced and cannot be deleted."}));
    EXPECT_TRUE(exists(master) && exists(copy));

    remove({entry(copy, "Memo")});
    EXPECT_FALSE(exists(copy));
    EXPECT_EQ(count("SELECT count(*) FROM Annotation"), 1) << "the master keeps its annotation";
    remove({entry(master, "Memo")});
    EXPECT_FALSE(exists(master));
    EXPECT_LE(NextObjectID(db()), master) << "the freed largest identifier is taken again";
    EXPECT_EQ(count("SELECT count(*) FROM Annotation WHERE ObjectID = ?", {master}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Migration WHERE ObjectID = ?", {master}), 0)
        << "nothing is left for the next item to inherit";
    EXPECT_EQ(refusals.size(), 1);
}

TEST_F(DeletePlanTest, ManyFamiliesTakeAllTheirAnnotationsAndVersionsAlong) {
    const int f = folderIn("Cab\\", "Many");
    {
        engine::Transaction transaction(db());
        for (int i = 0; i < 1200; ++i) {
            const int id = note("Cab\\Many\\", QString("n%1").arg(i));
            db().execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (?, ?, 'a')",
                         {id, id});
            db().execute("INSERT INTO Migration (ObjectID, Type, Version) VALUES (?, 'M', '1')",
                         {id});
        }
        transaction.commit();
    }
    const int keep = note("Cab\\", "keep");
    db().execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (?, 1, 'a')",
                 {keep});
    remove({entry(f, "Folder")});
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Cab\\Many%'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Migration"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Annotation"), 1) << "another item's stays";
}

TEST_F(DeletePlanTest, AFolderGoesDepthFirstAndStaysWithARefusedMasterInIt) {
    // F holds a master whose copy lies elsewhere, an item and a sub-folder with an item.
    const int f = folderIn("Cab\\", "F");
    const int master = note("Cab\\F\\", "m");
    note("Other\\", "m", {{"MasterID", master}});
    const int n = note("Cab\\F\\", "n");
    const int s = folderIn("Cab\\F\\", "S");
    const int inS = note("Cab\\F\\S\\", "s");
    const DeleteOutcome outcome = remove({entry(f, "Folder")});
    EXPECT_EQ(refusals, QStringList({"Cab\\F\\m is referenced and cannot be deleted."}));
    EXPECT_TRUE(exists(f) && exists(master));
    EXPECT_FALSE(exists(n) || exists(s) || exists(inS));
    ASSERT_EQ(outcome.done.containers.size(), 1u);
    EXPECT_EQ(outcome.done.containers[0].id, s);

    // Sub-folders go before the folder's items: a copy beneath goes first, then its master.
    const int g = folderIn("Cab\\", "G");
    const int master2 = note("Cab\\G\\", "m2");
    folderIn("Cab\\G\\", "T");
    note("Cab\\G\\T\\", "m2", {{"MasterID", master2}});
    remove({entry(g, "Folder")});
    EXPECT_FALSE(exists(g) || exists(master2));
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Cab\\G%'"), 0);
}

// Rows of a folder and of its sub-folder written in turns, as identifiers come: each container
// still gives its own rows, sub-folders first.
TEST_F(DeletePlanTest, AFolderWhoseRowsWereWrittenInTurnsWithItsSubFoldersGoesDepthFirst) {
    const int f = folderIn("Cab\\", "F");
    std::vector<int> inF;
    std::vector<int> inS;
    int s = 0;
    for (int i = 0; i < 3; ++i) {
        inF.push_back(note("Cab\\F\\", QStringLiteral("f%1").arg(i)));
        if (i == 0)
            s = folderIn("Cab\\F\\", "S");
        inS.push_back(note("Cab\\F\\S\\", QStringLiteral("s%1").arg(i)));
    }
    const DeleteOutcome outcome = remove({entry(f, "Folder")});
    std::vector<int> items;
    for (const SubtreeRow& item : outcome.done.items)
        items.push_back(item.id);
    std::vector<int> expected = inS;
    expected.insert(expected.end(), inF.begin(), inF.end());
    EXPECT_EQ(items, expected);
    ASSERT_EQ(outcome.done.containers.size(), 2u);
    EXPECT_EQ(outcome.done.containers[0].id, s);
    EXPECT_EQ(outcome.done.containers[1].id, f);
}

TEST_F(DeletePlanTest, ANonEmptyCabinetIsDeletedOnlyWhenTheAnswerIsYes) {
    const int cab = cabinet("Full");
    note("Full\\", "n");
    cabinetAnswer = false;
    EXPECT_TRUE(remove({entry(cab, "Cabinet")}).done.empty());
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Full\\'"), 1);
    cabinetAnswer = true;
    remove({entry(cab, "Cabinet")});
    EXPECT_FALSE(exists(cab));
    EXPECT_EQ(cabinetQuestions, 2);
}

// Rows that no list shows (a type the program does not know, none, or an item type written in
// other letters) lie in a cabinet with a note: its delete says how many they are before it takes
// them. No keeps them with the folders and the cabinet they lie in, and deletes what was shown;
// Yes takes them along. A row chosen itself, as the Search window shows any type, is not asked
// about again.
TEST_F(DeletePlanTest, ADeleteThatWouldTakeRowsNoListShowedSaysHowManyFirst) {
    const auto oddCabinet = [this] {
        const int cab = cabinet("Odd");
        const int inner = folderIn("Odd\\", "Inner");
        const int shown = note("Odd\\", "shown note");
        const int unknown = add("Scanner", "odd kind", "Odd\\Inner\\");
        const int lower = add("memo", "lower case", "Odd\\");
        db().execute(
            "INSERT INTO Object (ObjectID, MasterID, ObjectName, ObjectContainer) "
            "VALUES (?, ?, 'no kind', 'Odd\\Inner\\')",
            {++lastId, lastId});
        return std::vector<int>{cab, inner, shown, unknown, lower, lastId};
    };
    const auto question = [this] {
        for (const auto& box : fakes.messageBox().shown()) {
            if (box.text.contains("shown in no list"))
                return box;
        }
        return platform::MessageBoxRequest{};
    };

    std::vector<int> rows = oddCabinet();
    fakes.messageBox().answer(MsgAnswer::Yes);  // the cabinet is not empty
    fakes.messageBox().answer(MsgAnswer::No);
    DeleteObjects(state, {entry(rows[0], "Cabinet")}, false);
    EXPECT_EQ(question().text,
              "3 of the rows to be deleted are shown in no list: their type is "
              "not one this program knows.\r\nDo you wish to delete them as "
              "well?");
    EXPECT_EQ(question().buttons, platform::MsgButtons::YesNo);
    EXPECT_FALSE(exists(rows[2])) << "what the list showed goes";
    for (const int kept : {rows[0], rows[1], rows[3], rows[4], rows[5]})
        EXPECT_TRUE(exists(kept)) << kept;

    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::Yes);
    fakes.messageBox().answer(MsgAnswer::Yes);
    DeleteObjects(state, {entry(rows[0], "Cabinet")}, false);
    EXPECT_TRUE(question().text.startsWith("3 of the rows"));
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Odd%' OR "
                    "ObjectName = 'Odd'"),
              0);

    // Chosen in the Search window, the row itself was shown.
    fakes.messageBox().clear();
    const int chosen = add("Scanner", "chosen", "Cab\\");
    DeleteObjects(state, {entry(chosen, "Scanner")}, false);
    EXPECT_FALSE(exists(chosen));
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join('\n').toStdString();
    EXPECT_EQ(ItemsShownInNoListQuestion(1),
              "1 of the rows to be deleted is shown in no list: its type is not one this program "
              "knows.\r\nDo you wish to delete it as well?");
}

TEST_F(DeletePlanTest, WithTheFilesFlagOwnFilesGoReadOnlyOnesTooACopysFileStays) {
    const QString plain = diskFile("a.txt");
    const QString readOnly = diskFile("ro.txt");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    const QString shared = diskFile("shared.txt");
    const int a = file("Cab\\", "a.txt", plain);
    const int ro = file("Cab\\", "ro.txt", readOnly);
    const int master = file("Cab\\", "shared.txt", shared);
    const int copy = file("Other\\", "shared.txt", shared, {{"MasterID", master}});
    remove({entry(a, "Electronic Files"), entry(ro, "Electronic Files"),
            entry(copy, "Electronic Files")},
           true);
    EXPECT_FALSE(QFile::exists(plain));
    EXPECT_FALSE(QFile::exists(readOnly));
    EXPECT_EQ(trashed(), QStringList({"a.txt", "ro.txt"})) << "where the user can restore them";
    EXPECT_TRUE(QFile::exists(shared)) << "a copy's file belongs to its master";
    EXPECT_FALSE(exists(a) || exists(ro) || exists(copy));
    EXPECT_TRUE(exists(master));

    // Without the flag no file is touched.
    remove({entry(master, "Electronic Files")});
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DeletePlanTest, AnUnreachableFileKeepsItsItemReportedUnlessTheUserGaveUpOnTheMedium) {
    auto paths = std::make_shared<testing_support::FolderDrivesPlatform>();
    auto volumes = std::make_shared<testing_support::FakeVolumes>();
    for (const auto& [name, type] :
         {std::pair{"c", DriveType::Fixed}, {"e", DriveType::Removable}}) {
        QDir().mkpath(folder.path(name));
        paths->roots << folder.path(name);
        volumes->drives.push_back({folder.path(name), QString("/dev/") + name, type, "OTHER"});
    }
    testing_support::ScopedPlatform scoped(paths, volumes);
    const int fixed = file("Cab\\", "gone.txt", folder.path("c") + "/gone.txt");
    const int removable =
        file("Cab\\", "disk.txt", folder.path("e") + "/disk.txt", {{"VolName", "DISK"}});
    const QString present = testing_support::WriteFile(folder.path("c") + "/here.txt", "x");
    const int there = file("Cab\\", "here.txt", present);
    const int pathless = file("Cab\\", "no path", "");
    fakes.messageBox().answer(MsgAnswer::Abort);
    remove({entry(fixed, "Electronic Files"), entry(removable, "Electronic Files"),
            entry(there, "Electronic Files"), entry(pathless, "Electronic Files")},
           true);
    EXPECT_TRUE(exists(fixed));
    EXPECT_TRUE(exists(removable));
    EXPECT_TRUE(exists(pathless));
    EXPECT_FALSE(exists(there));
    EXPECT_FALSE(QFile::exists(present));
    EXPECT_EQ(reports.join("\n").toStdString(),
              QStringList({"Cab\\gone.txt was not deleted: its file " + folder.path("c") +
                               "/gone.txt cannot be found.",
                           "Cab\\no path was not deleted: no file is recorded for it."})
                  .join("\n")
                  .toStdString());
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u) << "the prompt for the removable medium";
    EXPECT_EQ(fakes.messageBox().shown()[0].buttons, platform::MsgButtons::AbortRetryIgnore);

    remove({entry(fixed, "Electronic Files")});
    EXPECT_FALSE(exists(fixed)) << "without the flag the file does not matter";
}

TEST_F(DeletePlanTest, AFileThatCannotBeDeletedKeepsItsItemAndTheFoldersAboveIt) {
    const int f = folderIn("Cab\\", "F");
    const int s = folderIn("Cab\\F\\", "S");
    const int stuck = file("Cab\\F\\S\\", "stuck.txt", diskFile("stuck.txt"));
    const int sibling = folderIn("Cab\\F\\", "T");
    const QString goes = diskFile("goes.txt");
    const int gone = file("Cab\\F\\T\\", "goes.txt", goes);
    const int n = note("Cab\\F\\", "n");
    const DeletePlan plan = PlanDelete(db(), {entry(f, "Folder")}, true, questions);
    EXPECT_EQ(plan.containers.size(), 3u);
    const DeleteOutcome outcome = CarryOutDelete(
        db(), plan, [this](const QString& path) { return trash.remove(path); },
        [](const QString& path) { return path.endsWith("goes.txt"); });
    ASSERT_EQ(outcome.fileKept.size(), 1u);
    EXPECT_EQ(outcome.fileKept[0].item.id, stuck);
    EXPECT_TRUE(outcome.fileLeft.empty());
    EXPECT_TRUE(exists(f) && exists(s) && exists(stuck));
    EXPECT_TRUE(QFile::exists(folder.path("stuck.txt")));
    EXPECT_FALSE(exists(sibling) || exists(gone) || exists(n));
    EXPECT_FALSE(QFile::exists(goes));
    EXPECT_EQ(outcome.done.containers.size(), 1u);
}

// The files go only once the rows are committed. One that the trash then refuses, though it
// looked as if it could go (here the trash's folder of files is a plain file), is left where
// it is and its item is gone: the user is told both, and no row is left whose file went.
TEST_F(DeletePlanTest, AFileTheTrashRefusesAfterTheCommitStaysWhereItIsAndItsItemIsGone) {
    const int f = folderIn("Cab\\", "F");
    const QString left = diskFile("left.txt");
    const int item = file("Cab\\F\\", "left.txt", left);
    QDir().mkpath(folder.path("home/.local/share/Trash/info"));
    testing_support::WriteFile(folder.path("home/.local/share/Trash/files"), "not a folder");
    ASSERT_TRUE(trash.mayRemove(left));

    const DeletePlan plan = PlanDelete(db(), {entry(f, "Folder")}, true, questions);
    int filesAskedWhileRowsStayed = 0;
    const DeleteOutcome outcome = CarryOutDelete(
        db(), plan,
        [&](const QString& path) {
            filesAskedWhileRowsStayed += exists(item);
            return trash.remove(path);
        },
        [this](const QString& path) { return trash.mayRemove(path); });
    EXPECT_EQ(filesAskedWhileRowsStayed, 0) << "the rows were committed first";
    EXPECT_TRUE(outcome.fileKept.empty());
    ASSERT_EQ(outcome.fileLeft.size(), 1u);
    EXPECT_EQ(outcome.fileLeft[0].path, left);
    EXPECT_FALSE(exists(item) || exists(f));
    EXPECT_TRUE(QFile::exists(left));

    // Through the Delete command the user reads it, after the question that named the file.
    const int again = file("Cab\\", "left.txt", left);
    fakes.messageBox().clear();
    DeleteObjects(state, {entry(again, "Electronic Files")}, true);
    EXPECT_FALSE(exists(again));
    EXPECT_TRUE(QFile::exists(left));
    ASSERT_EQ(fakes.messageBox().shown().size(), 2u)
        << fakes.messageBox().texts().join('\n').toStdString();
    EXPECT_EQ(fakes.messageBox().shown()[1].text,
              "Cab\\left.txt was deleted, but its file " + left +
                  " could not be moved to the trash and stays where it is.");
}

TEST_F(DeletePlanTest, AFailurePartWayThroughADeleteLeavesEveryRowAndEveryFile) {
    const int f = folderIn("Cab\\", "F");
    const QString kept = diskFile("kept.txt");
    const int item = file("Cab\\F\\", "kept.txt", kept);
    db().execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (?, 1, 'a')",
                 {item});
    const int last = note("Cab\\F\\", "last");
    const QStringList before = snapshot();
    failWhen("BEFORE DELETE", QString("old.ObjectID = %1").arg(last));
    const DeletePlan plan = PlanDelete(db(), {entry(f, "Folder")}, true, questions);
    ASSERT_EQ(plan.files.size(), 1u);
    bool fileTouched = false;
    EXPECT_NE(testing_support::ErrorNumberOf([&] {
                  CarryOutDelete(db(), plan, [&](const QString&) { return fileTouched = true; });
              }),
              0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(fileTouched);
    EXPECT_TRUE(QFile::exists(kept));
}

// While "Cabinet is not empty." is up, another program adds a note into the cabinet's folder,
// or takes one of its notes elsewhere: the delete, reading the cabinet again inside its own
// transaction, takes nothing, and leaves no row in a container that is gone nor takes a row
// from another container.
TEST_F(DeletePlanTest, ACabinetWhoseRowsAnotherProgramChangedWhileItsQuestionWasUpStaysWhole) {
    const int race = cabinet("Race");
    folderIn("Race\\", "F1");
    note("Race\\F1\\", "old");
    auto other = engine::Database::open(path, DatabasePassword());
    const struct {
        const char* change;
        const char* undo;
    } cases[] = {
        {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type) "
         "VALUES (900, 900, 'Memo', 'new', 'Race\\F1\\', 'Notes')",
         "DELETE FROM Object WHERE ObjectID = 900"},
        {"UPDATE Object SET ObjectContainer = 'Cab\\' WHERE ObjectName = 'old'",
         "UPDATE Object SET ObjectContainer = 'Race\\F1\\' WHERE ObjectName = 'old'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QStringList changed;
        questions.deleteNonEmptyCabinet = [&] {
            other->execute(c.change);
            changed = snapshot();
            return true;
        };
        const DeleteOutcome outcome = remove({entry(race, "Cabinet")});
        EXPECT_TRUE(outcome.done.empty());
        EXPECT_EQ(outcome.changedBeneath, QStringList({"Race\\"}));
        EXPECT_EQ(snapshot(), changed);
        other->execute(c.undo);
    }
    EXPECT_EQ(ChangedBeneathReport("Race\\"),
              "Nothing was deleted: what lies in Race\\ was changed by another program while the "
              "delete was asked about.");
    // Left alone, the delete takes the cabinet with everything in it.
    questions.deleteNonEmptyCabinet = [] { return true; };
    EXPECT_EQ(remove({entry(race, "Cabinet")}).done.containers.size(), 2u);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Race%' OR "
                    "ObjectName = 'Race'"),
              0);
}

TEST_F(DeletePlanTest, TheOpenCatalogueAndItsOwnFilesStayWithTheirItemsAndTheUserIsTold) {
    // The catalogue registered as a document, under its own name and under a second name that
    // reaches the same file, the write-ahead log and its index that another program in WAL mode
    // keeps beside it, a damaged original a repair kept, a catalogue being written, and a
    // letter beside them.
    const QString second = folder.path("again.vyx");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()),
              0);
    const QString wal = diskFile("c.vyx-wal");
    const QString walIndex = diskFile("c.vyx-shm");
    const QString damaged = diskFile("c.vyx.damaged");
    const QString building = diskFile(".new.vyx.0a1b2c3d.tmp");
    const QString letter = diskFile("letter.txt");
    const QStringList own = {path, second, wal, walIndex, damaged, building};
    std::vector<SelectedObject> selection;
    for (const QString& file : own + QStringList{letter})
        selection.push_back(
            entry(this->file("Cab\\", QFileInfo(file).fileName(), MakeNetworkPath(file)),
                  "Electronic Files"));
    const QStringList before = snapshot();
    remove(selection, true);

    for (const QString& file : own)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(letter));
    EXPECT_EQ(trashed(), QStringList({"letter.txt"}));
    EXPECT_EQ(snapshot().size(), before.size() - 1) << "only the letter's row went";
    EXPECT_EQ(reports,
              QStringList({
                  "Cab\\c.vyx was not deleted: its file " + path + " is the open catalogue.",
                  "Cab\\again.vyx was not deleted: its file " + second + " is the open catalogue.",
                  "Cab\\c.vyx-wal was not deleted: its file " + wal +
                      " is one of the open catalogue's own files.",
                  "Cab\\c.vyx-shm was not deleted: its file " + walIndex +
                      " is one of the open catalogue's own files.",
                  "Cab\\c.vyx.damaged was not deleted: its file " + damaged +
                      " is one of the open catalogue's own files.",
                  "Cab\\.new.vyx.0a1b2c3d.tmp was not deleted: its file " + building +
                      " is one of the open catalogue's own files.",
              }));
}

// The item left behind was renamed since it was registered and reaches the file through a
// folder link: neither its name nor its stored path is the deleted item's, and still the file
// stays with it.
TEST_F(DeletePlanTest, AFileThatARenamedItemReachesThroughAnotherPathStays) {
    QDir().mkpath(folder.path("docs"));
    ASSERT_TRUE(QFile::link(folder.path("docs"), folder.path("via")));
    const QString file = diskFile("docs/r.txt");
    this->file("Cab\\", "Report 2026", MakeNetworkPath(folder.path("via/r.txt")));
    const int plain = this->file("Other\\", "r.txt", MakeNetworkPath(file));
    remove({entry(plain, "Electronic Files")}, true);
    EXPECT_TRUE(exists(plain));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(reports, QStringList({"Other\\r.txt was not deleted: its file " + file +
                                    " is also registered as Cab\\Report 2026."}));
}

// Another item reaches the deleted item's file under another name: through a symbolic link
// beside it, a link in another folder to that link, or a second hard link. Neither the name
// nor the stored path tells; the file stays with that item all the same, which the report
// names, and the two items deleted together take it once.
TEST_F(DeletePlanTest, AFileThatAnotherItemReachesUnderAnotherNameStaysWithIt) {
    QDir().mkpath(folder.path("docs"));
    QDir().mkpath(folder.path("elsewhere"));
    const auto symlink = [](const QString& target, const QString& link) {
        return ::symlink(QFile::encodeName(target).constData(),
                         QFile::encodeName(link).constData()) == 0;
    };
    const struct {
        const char* label;
        std::function<bool(const QString& file, const QString& name)> makeName;
    } cases[] = {
        {"a symbolic link beside it",
         [&](const QString& file, const QString& name) {
             return symlink(QFileInfo(file).fileName(), name);
         }},
        {"a link in another folder to a link to it",
         [&](const QString& file, const QString& name) {
             return symlink(QFileInfo(file).fileName(), name + ".first") &&
                    symlink(name + ".first",
                            folder.path("elsewhere/") + QFileInfo(name).fileName());
         }},
        {"a second hard link",
         [&](const QString&, const QString& name) {
             return ::link(QFile::encodeName(name.chopped(QString("alias-longer.txt").size()) +
                                             "r.txt")
                               .constData(),
                           QFile::encodeName(name).constData()) == 0;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString docs = folder.path(QStringLiteral("docs/%1").arg(++n));
        QDir().mkpath(docs);
        const QString file = testing_support::WriteFile(docs + "/r.txt", "bytes");
        const QString other = docs + "/alias-longer.txt";
        ASSERT_TRUE(c.makeName(file, other));
        const QString named = n == 2 ? folder.path("elsewhere/alias-longer.txt") : other;
        const int report =
            this->file("Cab\\", QStringLiteral("Report %1").arg(n), MakeNetworkPath(named));
        const int plain =
            this->file("Other\\", QStringLiteral("r%1.txt").arg(n), MakeNetworkPath(file));
        reports.clear();

        remove({entry(plain, "Electronic Files")}, true);

        EXPECT_TRUE(exists(plain));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(QFileInfo(named).exists()) << "the other item's name still reaches it";
        EXPECT_TRUE(trashed().isEmpty());
        EXPECT_EQ(
            reports,
            QStringList({QStringLiteral("Other\\r%1.txt was not deleted: its file ").arg(n) + file +
                         " is also registered as Cab\\Report " + QString::number(n) + "."}));
        if (n == 3) {
            // Deleted together, the two items take the file once, under each name.
            reports.clear();
            remove({entry(report, "Electronic Files"), entry(plain, "Electronic Files")}, true);
            EXPECT_FALSE(exists(report) || exists(plain));
            EXPECT_FALSE(QFile::exists(file) || QFile::exists(other));
            EXPECT_TRUE(reports.isEmpty()) << reports.join(" | ").toStdString();
        }
    }
}

TEST_F(DeletePlanTest, AFileThatAnItemLeftBehindStillNamesStaysAndGoesWithTheLastOfThem) {
    // A folder link that loops gives the one file two paths.
    QDir().mkpath(folder.path("docs"));
    ASSERT_TRUE(QFile::link(folder.path("docs"), folder.path("docs/loop")));
    const QString file = diskFile("docs/x.txt");
    const int direct = this->file("Cab\\", "x.txt", MakeNetworkPath(file));
    const int looped =
        this->file("Other\\", "x.txt", MakeNetworkPath(folder.path("docs/loop/loop/x.txt")));
    remove({entry(looped, "Electronic Files")}, true);
    EXPECT_TRUE(exists(looped));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(reports, QStringList({"Other\\x.txt was not deleted: its file " +
                                    folder.path("docs/loop/loop/x.txt") +
                                    " is also registered as Cab\\x.txt."}));

    reports.clear();
    remove({entry(direct, "Electronic Files"), entry(looped, "Electronic Files")}, true);
    EXPECT_FALSE(exists(direct) || exists(looped));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(trashed(), QStringList({"x.txt"})) << "taken away once";
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DeletePlanTest, FilesGoToTheTrashOnlyWithTheirRowsAndStayWhenTheCommitFails) {
    const QString kept = diskFile("kept.txt");
    const int item = file("Cab\\", "kept.txt", kept);
    const QStringList before = snapshot();
    // Another program reads the catalogue past our wait for the lock the commit needs.
    db().execute("PRAGMA busy_timeout = 50");
    const auto reader = engine::Database::open(path, DatabasePassword());
    reader->execute("BEGIN");
    reader->scalar("SELECT count(*) FROM Object");
    EXPECT_EQ(
        testing_support::ErrorNumberOf([&] { remove({entry(item, "Electronic Files")}, true); }),
        engine::errc::Locked);
    reader->execute("ROLLBACK");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(QFile::exists(kept)) << "no file goes whose row stays";
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(QDir(folder.path("home/.local/share/Trash/info")).isEmpty());

    // Once the catalogue is free the same delete goes through, the file into the trash.
    remove({entry(item, "Electronic Files")}, true);
    EXPECT_FALSE(exists(item));
    EXPECT_EQ(trashed(), QStringList({"kept.txt"}));
    EXPECT_TRUE(QFile::exists(folder.path("home/.local/share/Trash/info/kept.txt.trashinfo")));
}

TEST_F(DeletePlanTest, AHomeWithoutItsDataFolderYetStillHasItsTrash) {
    ASSERT_TRUE(QDir(folder.path("home/.local")).removeRecursively());
    const QString letter = diskFile("letter.txt");
    const int item = file("Cab\\", "letter.txt", letter);
    remove({entry(item, "Electronic Files")}, true);
    EXPECT_FALSE(exists(item));
    EXPECT_EQ(trashed(), QStringList({"letter.txt"})) << "not into the working folder";
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("files/letter.txt")));
}

TEST_F(DeletePlanTest, ARegisteredLinkGoesAsALinkAndItsTargetIsNotTouched) {
    const QString target = diskFile("target.txt");
    QFile::setPermissions(target, QFile::ReadOwner);
    const QString link = folder.path("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    const int item = file("Cab\\", "link.txt", MakeNetworkPath(link));
    remove({entry(item, "Electronic Files")}, true);
    EXPECT_FALSE(exists(item));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(trashFiles() + "/link.txt").isSymLink()) << "the link itself went";
    // The owner's, group's and others' bits, as stored (not what this user may do).
    EXPECT_EQ(QFile::permissions(target) & ~QFileDevice::Permissions(0x0700), QFile::ReadOwner);
    QFile read(target);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "bytes");
}

TEST_F(DeletePlanTest, AMasterSelectedWithItsCopiesGoesWithThemWhateverTheOrder) {
    const int f = folderIn("Cab\\", "F");
    const int master = note("Cab\\F\\", "m");
    const int copy1 = note("Other\\", "m", {{"MasterID", master}});
    const int copy2 = note("Cab\\", "m", {{"MasterID", master}});
    // The folder holding the master comes first, the copies after it.
    remove({entry(f, "Folder"), entry(copy1, "Memo"), entry(copy2, "Memo")});
    EXPECT_FALSE(exists(f) || exists(master) || exists(copy1) || exists(copy2));
    EXPECT_TRUE(refusals.isEmpty());

    // A copy left out of the selection still keeps its master, and says so once.
    const int master2 = note("Cab\\", "n");
    const int copy3 = note("Other\\", "n", {{"MasterID", master2}});
    const int copy4 = note("Other\\", "n2", {{"MasterID", master2}});
    remove({entry(master2, "Memo"), entry(copy3, "Memo")});
    EXPECT_TRUE(exists(master2) && exists(copy4));
    EXPECT_FALSE(exists(copy3));
    EXPECT_EQ(refusals, QStringList({"Cab\\n is referenced and cannot be deleted."}));
}

// A folder name holding a backslash, which older files allow: the contents of "a\b" lie in
// Cab\a\b\, as those of the folder b inside a would.
TEST_F(DeletePlanTest, AFolderWhosePathReachesAnotherFoldersRowsIsNeitherDeletedNorMoved) {
    const int a = folderIn("Cab\\", "a");
    folderIn("Cab\\a\\", "b");
    note("Cab\\a\\b\\", "inB");
    folderIn("Cab\\", "a\\b");
    note("Cab\\a\\b\\", "inSibling");
    const QStringList before = snapshot();
    const QString text =
        "Cab\\a\\ cannot be %1: the path of Cab\\a\\b\\, which is not inside "
        "it, begins with the same text (a name holding \"\\\"), so its contents "
        "would be taken along.";

    EXPECT_TRUE(remove({entry(a, "Folder")}).done.empty());
    EXPECT_EQ(refusals, QStringList({text.arg("deleted")}));
    EXPECT_EQ(snapshot(), before);

    const MoveOutcome moved = MoveRows(db(), {{a, "Folder", "Cab\\"}}, "Other\\");
    EXPECT_EQ(moved.refusal, text.arg("moved"));
    EXPECT_EQ(snapshot(), before);
}

// On this platform the path of a file on a medium that is not mounted leads onto the root file
// system, which is fixed: the item's StoreType says the medium is away.
TEST_F(DeletePlanTest, AFileOnAnUnmountedMediumIsAskedForAtItsMountPoint) {
    const QString mountInfo = testing_support::WriteFile(
        folder.path("mountinfo"), "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n");
    QDir().mkpath(folder.path("sys/block/vda"));
    testing_support::WriteFile(folder.path("sys/block/vda/removable"), "0\n");
    testing_support::ScopedPlatform scoped{
        std::make_shared<platform::LinuxPathPlatform>(mountInfo),
        std::make_shared<platform::LinuxVolumeService>(
            mountInfo, folder.path("sys"), [](const QString&) {
                return platform::LinuxVolumeService::Storage{"ROOT", true};
            })};
    QDir().mkpath(folder.path("media/me"));
    const QString onDisk = folder.path("media/me/DISK1/letters/a.doc");
    const int item = file("Cab\\", "a.doc", onDisk,
                          {{"StoreType", "Removable"}, {"VolName", "DISK1"}, {"Label", "Letters"}});
    fakes.messageBox().answer(MsgAnswer::Abort);
    remove({entry(item, "Electronic Files")}, true);
    EXPECT_TRUE(exists(item));
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Please mount media on Drive: " + folder.path("media/me/DISK1") +
                           "\r\nLabel Name: Letters and Volume Name: DISK1"}));
    EXPECT_TRUE(reports.isEmpty()) << "the user gave up on the medium";
}

// A file registered from a stick mounted at one place goes from where the stick is mounted now
// when the stick there carries the item's names; the user is asked to mount it only when no
// medium of those names is mounted.
TEST_F(DeletePlanTest, AFileOnItsMediumMountedElsewhereGoesFromThere) {
    testing_support::MovedStick stick{folder};
    testing_support::ScopedPlatform scoped{stick.paths, stick.volumes};
    const QString below = "Holidays/img_2.jpg";
    const QString prompt = "Please mount media on Drive: " + folder.path("media/a") +
                           "\r\nLabel Name: Blue USB stick and Volume Name: BLUESTICK";
    const struct {
        const char* what;
        QByteArray labelFile;
        QString volumeName;
        bool mounted;
        bool onStick;
        bool deleted;
        QStringList told;
        QStringList reported;
    } cases[] = {
        {"the same names", "BLUESTICK:Blue USB stick", "BLUESTICK", true, true, true, {}, {}},
        {"another label", "BLUESTICK:Red stick", "BLUESTICK", true, true, false, {prompt}, {}},
        {"another volume name", "BLUESTICK:Blue USB stick", "RED", true, true, false, {prompt}, {}},
        {"not mounted", "BLUESTICK:Blue USB stick", "BLUESTICK", false, true, false, {prompt}, {}},
        {"not on the stick",
         "BLUESTICK:Blue USB stick",
         "BLUESTICK",
         true,
         false,
         false,
         {},
         {"Cab\\img_2.jpg was not deleted: its file " + stick.registeredPath(below) +
          " cannot be found."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stick.setLabelFile(c.labelFile);
        stick.setVolumeName(c.volumeName);
        stick.setMounted(c.mounted);
        QFile::remove(stick.pathNow(below));
        if (c.onStick)
            stick.write(below);
        const int item = file(
            "Cab\\", "img_2.jpg", stick.registeredPath(below),
            {{"VolName", "BLUESTICK"}, {"Label", "Blue USB stick"}, {"StoreType", "Removable"}});
        fakes.messageBox().clear();
        reports.clear();
        remove({entry(item, "Electronic Files")}, true);
        EXPECT_EQ(exists(item), !c.deleted);
        EXPECT_EQ(QFile::exists(stick.pathNow(below)), c.onStick && !c.deleted);
        EXPECT_EQ(fakes.messageBox().texts(), c.told);
        EXPECT_EQ(reports, c.reported);
    }
}

// The open catalogue may lie on the stick as well, reached where the stick is mounted now.
TEST_F(DeletePlanTest, TheOpenCatalogueOnItsMediumMountedElsewhereStaysWithItsItem) {
    testing_support::MovedStick stick{folder};
    testing_support::ScopedPlatform scoped{stick.paths, stick.volumes};
    const QString there = stick.pathNow("c.vyx");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(there).constData()), 0);
    const int item = file("Cab\\", "c.vyx", stick.registeredPath("c.vyx"),
                          {{"VolName", "BLUESTICK"}, {"Label", "Blue USB stick"}});
    remove({entry(item, "Electronic Files")}, true);
    EXPECT_TRUE(exists(item));
    EXPECT_TRUE(QFileInfo::exists(there));
    EXPECT_EQ(reports, QStringList({"Cab\\c.vyx was not deleted: its file " + there +
                                    " is the open catalogue."}));
}

// Another item registered from the stick where it was mounted then reaches the file where the
// stick is mounted now, as opening it would: the file stays with it.
TEST_F(DeletePlanTest, AFileOnItsMediumMountedElsewhereThatAnotherItemNamesStaysWithIt) {
    testing_support::MovedStick stick{folder};
    testing_support::ScopedPlatform scoped{stick.paths, stick.volumes};
    const QString there = stick.write("Holidays/img_2.jpg");
    const engine::FieldValues medium = {
        {"VolName", "BLUESTICK"}, {"Label", "Blue USB stick"}, {"StoreType", "Removable"}};
    const QString registered = stick.registeredPath("Holidays/img_2.jpg");
    const int item = file("Cab\\", "img_2.jpg", registered, medium);
    const int other = file("Other\\", "holiday", registered, medium);
    remove({entry(item, "Electronic Files")}, true);
    EXPECT_TRUE(exists(item) && exists(other));
    EXPECT_TRUE(QFile::exists(there));
    EXPECT_EQ(reports, QStringList({"Cab\\img_2.jpg was not deleted: its file " + there +
                                    " is also registered as Other\\holiday."}));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// A catalogue from someone else may name any file: a delete that takes files says how many go
// and lists every path under the box's details before anything is written, and names in the
// question itself those that lie neither in the home folder nor on a removable medium, however
// the stored path leads there (climbing out of the home, through a link, relative to the
// catalogue's drive). No deletes nothing and touches no file.
TEST_F(DeletePlanTest, ADeleteWithFilesNamesThemBeforeAndThoseOutsideTheHomeInTheQuestion) {
    auto paths = std::make_shared<testing_support::FolderDrivesPlatform>();
    auto volumes = std::make_shared<testing_support::FakeVolumes>();
    paths->roots << folder.root() << folder.path("usb");
    volumes->drives.push_back({folder.root(), "/dev/sda", DriveType::Fixed, "DISK"});
    volumes->drives.push_back({folder.path("usb"), "/dev/sdb", DriveType::Removable, "STICK"});
    testing_support::ScopedPlatform scoped(paths, volumes);
    const QString elsewhere = folder.path("elsewhere");
    for (const QString& each : {elsewhere, folder.path("home/docs"), folder.path("usb")})
        QDir().mkpath(each);
    ASSERT_TRUE(QFile::link(elsewhere, folder.path("home/link")));
    const QString home = folder.path("home");
    const struct {
        QString stored;
        QString entry;  // the file that goes
    } files[] = {
        {testing_support::WriteFile(home + "/docs/a.txt", "a"), home + "/docs/a.txt"},
        {testing_support::WriteFile(folder.path("usb/b.txt"), "b"), folder.path("usb/b.txt")},
        {home + "/../elsewhere/passwd", testing_support::WriteFile(elsewhere + "/passwd", "p")},
        {home + "/link/shadow", testing_support::WriteFile(elsewhere + "/shadow", "s")},
        {"home/../elsewhere/relative", testing_support::WriteFile(elsewhere + "/relative", "r")},
    };
    const int f = folderIn("Cab\\", "F");
    QStringList entries;
    for (const auto& each : files) {
        file("Cab\\F\\", QFileInfo(each.entry).fileName(), each.stored);
        entries << each.entry;
    }
    const QStringList before = snapshot();

    fakes.messageBox().answer(MsgAnswer::No);
    DeleteObjects(state, {entry(f, "Folder")}, true);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u) << "the question alone";
    const platform::MessageBoxRequest question = fakes.messageBox().shown()[0];
    EXPECT_EQ(question.text.toStdString(),
              ("5 files go to the trash with their items; their paths are listed under Show "
               "Details.\r\n3 of them lie outside your home folder and the removable media:\r\n" +
               elsewhere + "/passwd\r\n" + elsewhere + "/shadow\r\n" + elsewhere +
               "/relative\r\nDo you wish to delete them?")
                  .toStdString());
    EXPECT_EQ(question.details.split('\n'), entries);
    EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(question.icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(snapshot(), before);
    for (const QString& each : entries)
        EXPECT_TRUE(QFile::exists(each)) << each.toStdString();
    EXPECT_TRUE(trashed().isEmpty());

    // Yes takes them; one file in the home alone is asked about as plainly.
    fakes.messageBox().clear();
    DeleteObjects(state, {entry(f, "Folder")}, true);
    EXPECT_FALSE(exists(f));
    EXPECT_EQ(trashed().size(), 5);
    const int letter = file("Cab\\", "letter.txt", diskFile("home/letter.txt"));
    fakes.messageBox().clear();
    DeleteObjects(state, {entry(letter, "Electronic Files")}, true);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "1 file goes to the trash with its item; its path is listed under Show "
              "Details.\r\nDo you wish to delete it?");
    EXPECT_EQ(fakes.messageBox().shown()[0].details, home + "/letter.txt");
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, platform::MsgIcon::Question);
    EXPECT_FALSE(exists(letter));
}

// The same question in the real box, for a catalogue naming hundreds of files outside the home,
// one of them with a path longer than a box's line: the box fits the screen with Yes and No on
// it, cut to what it can show, and the whole list is there under Show Details. No deletes
// nothing.
TEST_F(DeletePlanTest, TheQuestionAboutHundredsOfFilesFitsTheRealBoxWithEveryPathInItsDetails) {
    // A folder whose path is long, reached from the home through a link: the stored path is
    // short, the file it names is not.
    const QString elsewhere = folder.path(QString(200, QLatin1Char('d')));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, folder.path("home/deep")));
    const int f = folderIn("Cab\\", "F");
    const QString longName = QString(200, QLatin1Char('n'));
    QStringList paths{testing_support::WriteFile(elsewhere + "/" + longName, "x")};
    {
        engine::Transaction transaction(db());
        file("Cab\\F\\", longName, folder.path("home/deep/") + longName);
        for (int i = 0; i < 300; ++i) {
            paths << testing_support::WriteFile(elsewhere + QString("/f%1").arg(i), "x");
            file("Cab\\F\\", QString("f%1").arg(i), paths.back());
        }
        transaction.commit();
    }
    const QStringList before = snapshot();
    platform::CurrentServices().setMessageBox(std::make_shared<platform::QtMessageBoxService>());
    struct Seen {
        QRect frame, yes, no;
        QString text, details;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto place = [](const QAbstractButton* button) {
            return button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
        };
        seen = {box->frameGeometry(), place(box->button(QMessageBox::Yes)),
                place(box->button(QMessageBox::No)), box->text(), box->detailedText()};
        box->button(QMessageBox::No)->click();
    });
    DeleteObjects(state, {entry(f, "Folder")}, true);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(seen.frame.height(), screen.height());
    EXPECT_TRUE(screen.contains(seen.yes) && screen.contains(seen.no)) << "Yes or No is off it";
    EXPECT_TRUE(seen.text.startsWith("301 files go to the trash with their items;"));
    EXPECT_TRUE(seen.text.contains(paths[0].left(200))) << "named, if cut";
    EXPECT_FALSE(seen.text.contains(paths[0]));
    EXPECT_TRUE(seen.text.endsWith("Do you wish to delete them?"));
    for (const QString& each : paths)
        EXPECT_TRUE(seen.details.contains(each + "\n") || seen.details.endsWith(each))
            << each.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(QFile::exists(paths[0]));
    EXPECT_TRUE(trashed().isEmpty());
}

// Deleting one item by its identifier, as the reminder windows do.
class DeleteRowsTest : public ::testing::Test {
  protected:
    DeleteRowsTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        testing_support::AddObjectRow(db(), 1, "Cabinet", "Cab", {});
        testing_support::AddObjectRow(db(), 2, "Folder", "Sub", "Cab\\");
        testing_support::AddObjectRow(db(), 3, "Memo", "item", "Cab\\", {{"Type", "Notes"}});
        testing_support::AddObjectRow(db(), 4, "Memo", "item", "Cab\\Sub\\",
                                      {{"MasterID", 3}, {"Type", "Notes"}});
        db().execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (3, 1, 'a')");
        db().execute("INSERT INTO Migration (ObjectID, Type, Version) VALUES (3, 'M', '1')");
        db().execute("INSERT INTO Migration (ObjectID, Type, Version) VALUES (3, 'A', '2')");
    }
    engine::Database& db() { return *GetDatabase(state, path); }
    int count(const char* table, int id) {
        return db()
            .scalar(QString("SELECT count(*) FROM %1 WHERE ObjectID = ?").arg(table), {id})
            .toInt();
    }

    testing_support::TempFolder folder;
    QString path;
    AppState state;
};

TEST_F(DeleteRowsTest, AFamilyGoesCopyFirstAndItsRowsHangOnTheMasterUntilTheLast) {
    using Result = ItemDeleteOutcome::Result;
    const ItemDeleteOutcome refused = DeleteItemRows(db(), SelectedObject{3, QString(), QString()});
    EXPECT_EQ(refused.result, Result::Refused);
    EXPECT_EQ(refused.refusal, "Cab\\item is referenced and cannot be deleted.");
    EXPECT_EQ(count("Object", 3), 1);

    EXPECT_EQ(DeleteItemRows(db(), SelectedObject{4, QString(), QString()}).result,
              Result::Deleted);
    EXPECT_EQ(count("Object", 4), 0);
    EXPECT_EQ(count("Annotation", 3), 1) << "the master keeps them";
    EXPECT_EQ(count("Migration", 3), 2);

    EXPECT_EQ(DeleteItemRows(db(), SelectedObject{3, QString(), QString()}).result,
              Result::Deleted);
    EXPECT_EQ(count("Object", 3), 0);
    EXPECT_EQ(count("Annotation", 3), 0);
    EXPECT_EQ(count("Migration", 3), 0);
    EXPECT_EQ(DeleteItemRows(db(), SelectedObject{3, QString(), QString()}).result,
              Result::Missing);
}

}  // namespace
