// A second program writing the rows this program is about to change, between the question or
// the dialog's read and the commit: nothing it wrote is lost or overwritten, no file is trashed
// that an item still names, and this program says what it left.
#include "durability/harness.h"
#include "operations/delete_objects.h"
#include "operations/operations_fixture.h"
#include "properties/properties_dialog.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace durability {
namespace {

class RowRaces : public ::testing::Test {
  protected:
    RowRaces() : catalogue(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        a.CurrentDbPath = catalogue;
    }

    engine::Database& db() { return *GetDatabase(a, catalogue); }
    int add(const QString& type, const QString& name, const QVariant& container,
            const engine::FieldValues& more = {}) {
        testing_support::AddObjectRow(db(), ++lastId, type, name, container, more);
        return lastId;
    }
    QVariant field(int id, const char* name) {
        return db().scalar(QString("SELECT %1 FROM Object WHERE ObjectID = ?").arg(name), {id});
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    testing_support::TempFolder folder;
    testing_support::ScopedHome home{folder.path("home")};
    testing_support::FakeServices fakes;
    QString catalogue;
    AppState a;
    int lastId = 0;
};

// Program A deletes 20 file items of Z\Work with their files. Program B has begun registering
// 20 items in Y\ that name the same files and commits while A waits for the write lock. A sees
// B's items inside its own transaction: every file stays, with its item, and the box names
// the item that keeps it.
TEST_F(RowRaces, FilesAnotherProgramRegistersWhileTheDeleteWaitsForTheLockStayWithTheirItems) {
    constexpr int kFiles = 20;
    add("Cabinet", "Z", {});
    add("Cabinet", "Y", {});
    add("Folder", "Work", "Z\\");
    std::vector<SelectedObject> selection;
    QStringList registeredByB;
    QDir().mkpath(folder.path("files"));
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QString("d%1.txt").arg(i, 2, 10, QChar('0'));
        const QString file = testing_support::WriteFile(folder.path("files/" + name), "bytes");
        const int id =
            add("Electronic Files", name, "Z\\Work\\", {{"FilePath", file}, {"Status", 1}});
        selection.push_back({id, "Electronic Files", "Z\\Work\\"});
        registeredByB << QString(
                             "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                             "ObjectContainer, FilePath, Status) VALUES (%1, %1, 'Electronic "
                             "Files', '%2', 'Y\\', '%3', 1)")
                             .arg(1000 + i)
                             .arg(name, file);
    }
    Child b(QStringList{"write-held", catalogue, "700"} + registeredByB);
    ASSERT_TRUE(b.waitFor("begun")) << b.transcript().toStdString();
    DeleteObjects(a, selection, true);
    EXPECT_TRUE(b.finish() && b.saw("done")) << b.transcript().toStdString();

    for (int i = 0; i < kFiles; ++i)
        EXPECT_TRUE(QFile::exists(folder.path(QString("files/d%1.txt").arg(i, 2, 10, QChar('0')))))
            << i;
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Y\\'"), kFiles);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Z\\Work\\'"), kFiles);
    // The question that names the files, answered Yes, and what came of it.
    ASSERT_EQ(fakes.messageBox().texts().size(), 2);
    EXPECT_TRUE(fakes.messageBox().texts()[0].startsWith("20 files go to the trash"));
    const QString told = fakes.messageBox().texts()[1];
    EXPECT_EQ(told.count(" is also registered as Y\\d"), kFiles) << told.toStdString();
    EXPECT_TRUE(told.contains("Z\\Work\\d07.txt was not deleted: its file " +
                              folder.path("files/d07.txt") + " is also registered as Y\\d07.txt."))
        << told.toStdString();
}

// The Properties dialog is open on a note; only its Note text is changed. Before Apply,
// program B sets the note's description and keywords and moves it to Y\, or (a folder) renames
// it 0.1 s before A's Apply, which waits for B's lock: A writes nothing, says that another
// program changed the item, and stays open on what it read, with the user's edit.
TEST_F(RowRaces, ApplyAfterAnotherProgramChangedTheItemWritesNothingAndSaysSo) {
    add("Cabinet", "Cab", {});
    add("Cabinet", "Y", {});
    const int note = add("Memo", "N", "Cab\\",
                         {{"Type", "Notes"}, {"Description", "old text"}, {"Keywords", "old"}});
    const int folderRow = add("Folder", "F", "Cab\\");
    add("Memo", "inside", "Cab\\F\\", {{"Type", "Notes"}});
    const struct {
        const char* what;
        int row;
        QStringList byB;
        int holdMs;
        const char* told;
    } cases[] = {
        {"a note's description and keywords set and the note moved",
         note,
         {QString("UPDATE Object SET Description = 'B''s text', Keywords = 'B', ObjectContainer "
                  "= 'Y\\' WHERE ObjectID = %1")
              .arg(note)},
         0,
         "N was changed by another program. Nothing was written."},
        {"a folder renamed while A's Apply waits for the lock",
         folderRow,
         {QString("UPDATE Object SET ObjectName = 'NameB' WHERE ObjectID = %1").arg(folderRow),
          "UPDATE Object SET ObjectContainer = 'Cab\\NameB\\' WHERE ObjectContainer = 'Cab\\F\\'"},
         300,
         "F was changed by another program. Nothing was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakes.messageBox().clear();
        a.SelectedObjectIDs = {c.row};
        PropertiesDialog dialog(a);
        ASSERT_TRUE(dialog.load());
        dialog.show();
        auto* description = dialog.findChild<QPlainTextEdit*>("Description");
        auto* name = dialog.findChild<QLineEdit*>("ObjectName");
        ASSERT_TRUE(description && name);
        if (c.row == note)
            description->setPlainText("A's text");
        else
            name->setText("NameA");
        Child b(QStringList{"write-held", catalogue, QString::number(c.holdMs)} + c.byB);
        ASSERT_TRUE(b.waitFor("begun")) << b.transcript().toStdString();
        if (c.holdMs == 0) {
            ASSERT_TRUE(b.finish() && b.saw("done")) << b.transcript().toStdString();
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("Apply"), Qt::LeftButton);
        if (c.holdMs != 0) {
            EXPECT_TRUE(b.finish() && b.saw("done")) << b.transcript().toStdString();
        }

        EXPECT_EQ(fakes.messageBox().texts(), QStringList({c.told}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.findChild<QPushButton*>("Apply")->isEnabled());
        if (c.row == note) {
            EXPECT_EQ(description->toPlainText(), "A's text");
            EXPECT_EQ(field(note, "Description").toString(), "B's text");
            EXPECT_EQ(field(note, "Keywords").toString(), "B");
            EXPECT_EQ(field(note, "ObjectContainer").toString(), "Y\\");
        } else {
            EXPECT_EQ(name->text(), "NameA");
            EXPECT_EQ(field(folderRow, "ObjectName").toString(), "NameB");
            EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Cab\\NameB\\'"),
                      1);
        }
        // The user gives the edits up; the dialog closes.
        fakes.messageBox().answer(platform::MsgAnswer::Cancel);
        dialog.close();
    }
}

}  // namespace
}  // namespace durability
