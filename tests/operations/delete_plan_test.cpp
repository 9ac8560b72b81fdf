#include "operations/delete_plan.h"
#include "catalogue/object_row.h"
#include "operations/delete_files.h"
#include "operations_fixture.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>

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

    DeleteOutcome remove(const std::vector<SelectedObject>& selection, bool files = false) {
        const DeletePlan plan = PlanDelete(db(), selection, files, questions);
        return CarryOutDelete(db(), plan,
                              [](const QString& file) { return DeleteFileForced(file, true); });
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
    fakes.messageBox().answer(MsgAnswer::Abort);
    remove({entry(fixed, "Electronic Files"), entry(removable, "Electronic Files"),
            entry(there, "Electronic Files")},
           true);
    EXPECT_TRUE(exists(fixed));
    EXPECT_TRUE(exists(removable));
    EXPECT_FALSE(exists(there));
    EXPECT_FALSE(QFile::exists(present));
    EXPECT_EQ(reports, QStringList({"Cab\\gone.txt was not deleted: its file " + folder.path("c") +
                                    "/gone.txt cannot be found."}));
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
    const DeleteOutcome outcome = CarryOutDelete(db(), plan, [](const QString& path) {
        return path.endsWith("goes.txt") && DeleteFileForced(path, true);
    });
    ASSERT_EQ(outcome.fileKept.size(), 1u);
    EXPECT_EQ(outcome.fileKept[0].item.id, stuck);
    EXPECT_TRUE(exists(f) && exists(s) && exists(stuck));
    EXPECT_FALSE(exists(sibling) || exists(gone) || exists(n));
    EXPECT_FALSE(QFile::exists(goes));
    EXPECT_EQ(outcome.done.containers.size(), 1u);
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

}  // namespace
