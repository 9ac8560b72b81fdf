/*
 * Tests how CatalogueFiles writes and reads rows of the Object table in a catalogue made fresh for
 * each test. The fixture sets the login name and fixes the clock, so that Creator and RegisteredOn
 * can be compared exactly. Rows are read back through GetDatabase, the connection shared for that
 * path. Failures that CatalogueFiles shows end up in the fake message box, where the tests count
 * and read them.
 */
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class CatalogueFilesRowsTest : public ::testing::Test {
  protected:
    // path is set in the initializer list from folder, which works because folder is declared
    // before path.
    CatalogueFilesRowsTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentLoginName = "Owner";
        // With a fixed clock, RegisteredOn is known in advance: 2026-03-04 05:06:07.
        platform::SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    }
    // Passing an empty function resets the clock, so later tests see the real time again.
    ~CatalogueFilesRowsTest() override { platform::SetClock({}); }

    engine::RowSet row(std::int32_t id) {
        return GetDatabase(state, path)
            ->openRecordset("SELECT * FROM Object WHERE ObjectID = ?", {id});
    }
    // Counts every row in Object; failed calls must leave this count unchanged.
    int rows() { return GetDatabase(state, path)->scalar("SELECT count(*) FROM Object").toInt(); }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    AppState state;
    QString path;
    // db is declared last, so it binds to state after state has been built.
    CatalogueFiles db{state};
};

TEST_F(CatalogueFilesRowsTest, ContainersAreFoundOrAddedUnderTheirParent) {
    // On an empty Object table the next free ID is 1; after four containers it is 5.
    EXPECT_EQ(db.autoCabID(path), 1);
    const auto cab = db.CreateContainer(path, 0, "Cab", "d", "k");
    EXPECT_EQ(cab, 1);
    // A name that matches only when letter case is ignored, under the same parent, returns the
    // existing ID and adds no row.
    EXPECT_EQ(db.CreateContainer(path, 0, "cAB", "", ""), cab) << "found in any letter case";
    EXPECT_EQ(rows(), 1);
    const auto cabinet = row(cab);
    EXPECT_TRUE(cabinet["ObjectContainer"].isNull());
    EXPECT_EQ(cabinet["ObjectType"].toString(), "Cabinet");
    EXPECT_EQ(cabinet["Creator"].toString(), "Owner");
    EXPECT_EQ(cabinet["RegisteredOn"].toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_TRUE(cabinet["LastAccessed"].isNull());

    const auto sub = db.CreateContainer(path, cab, "Sub", "", "");
    // A child's ObjectContainer is the chain of its parents' names, each followed by a backslash;
    // a top-level container has a null one.
    EXPECT_EQ(row(sub)["ObjectContainer"].toString(), "Cab\\");
    // MasterID repeats the row's own ObjectID.
    EXPECT_EQ(row(sub)["MasterID"].toInt(), sub);
    const auto deep = db.CreateContainer(path, sub, "Deep", "", "");
    EXPECT_EQ(row(deep)["ObjectContainer"].toString(), "Cab\\Sub\\");
    EXPECT_EQ(db.CreateContainer(path, sub, "deep", "", ""), deep);
    // Trace: Cab is 1, Sub is 2 and Deep under Sub is 3, so a Deep under Cab becomes a new row
    // with ID 4.
    EXPECT_EQ(db.CreateContainer(path, cab, "Deep", "", ""), 4) << "another parent, another folder";
    EXPECT_EQ(db.autoCabID(path), 5);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(CatalogueFilesRowsTest, ContainerErrorsAreShownWithoutNumberAndGiveZero) {
    // Each of these three calls returns 0, shows one box and adds no row.
    EXPECT_EQ(db.CreateContainer(path, 99, "Sub", "", ""), 0) << "no parent row";
    EXPECT_EQ(db.CreateContainer(path, 0, "", "", ""), 0) << "an empty name is refused";
    EXPECT_EQ(db.CreateContainer(path, 0, QString(), QString(), QString()), 0)
        << "a null name is an empty name";
    ASSERT_EQ(fakes.messageBox().shown().size(), 3u);
    for (const auto& box : fakes.messageBox().shown())
        EXPECT_TRUE(box.text.startsWith("Error # at line  . ")) << box.text.toStdString();
    EXPECT_EQ(rows(), 0);
}

TEST_F(CatalogueFilesRowsTest, MemoItemsKeepPlaceOrRescheduleByType) {
    const auto cab = db.CreateContainer(path, 0, "Cab", "", "");
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0));
    const QDateTime end(QDate(2026, 1, 2), QTime(17, 30));
    // CreateMiscObject returns 0 here even though a row is written.
    EXPECT_EQ(db.CreateMiscObject(path, cab, "Call", "", "", "Reminder", start, end, 16, "Desk"),
              0);
    EXPECT_EQ(db.CreateMiscObject(path, cab, "Note", "", "", "Notes", start, end, 16, "Desk"), 0);
    EXPECT_EQ(db.CreateMiscObject(path, cab, "Odd", "", "", "reminder", start, end, 16, "Desk"), 0);
    EXPECT_EQ(db.CreateMiscObject(path, 0, "None", "", "", "Notes", start, end, 0, ""), 0);
    // Trace: the cabinet is 1 and Call, Note and Odd get IDs 2, 3 and 4, making four rows in all.
    EXPECT_EQ(rows(), 4);

    const auto reminder = row(2);
    EXPECT_EQ(reminder["Status"].toInt(), 16);
    EXPECT_EQ(reminder["FilePath"].toString(), "");
    EXPECT_FALSE(reminder["FilePath"].isNull());
    EXPECT_EQ(reminder["ObjDate2"].toDateTime(), end);
    EXPECT_EQ(reminder["ObjectContainer"].toString(), "Cab\\");
    EXPECT_EQ(reminder["Migrated"].toString(), "No");
    // The lower-case "reminder" is treated like "Notes": FilePath keeps the passed "Desk" and
    // Status stays null.
    for (int id : {3, 4}) {
        EXPECT_EQ(row(id)["FilePath"].toString(), "Desk") << id;
        EXPECT_TRUE(row(id)["Status"].isNull()) << id;
    }
    // A parent ID with no row raises DbError instead of showing a box.
    EXPECT_THROW(db.CreateMiscObject(path, 42, "X", "", "", "Notes", start, end, 0, ""),
                 engine::DbError);
}

TEST_F(CatalogueFilesRowsTest, LocateByNameTypeAndSubType) {
    const auto cab = db.CreateContainer(path, 0, "Cab", "", "");
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
    db.CreateMiscObject(path, cab, "Plan", "", "", "TODO", when, when, 0, "");
    db.CreateMiscObject(path, cab, "Plan", "", "", "ToDo", when, when, 0, "");
    EXPECT_EQ(db.LocateObjectByNameAndType(path, "plan", "Memo", "", ""), 2);
    EXPECT_EQ(db.LocateObjectByNameAndType(path, "Plan", "Memo", "ToDo", ""), 3);
    EXPECT_EQ(db.LocateObjectByNameAndType(path, "Plan", "Memo", "", "Cab\\"), 2);
    EXPECT_EQ(db.LocateObjectByNameAndType(path, "Plan", "Memo", "", "Other\\"), 0);
    EXPECT_EQ(db.LocateObjectByNameAndType(path, "Plan", "Folder", "", ""), 0);
}

TEST_F(CatalogueFilesRowsTest, RemoveRecordDeletesOneRowOnly) {
    const auto cab = db.CreateContainer(path, 0, "Cab", "", "");
    const auto sub = db.CreateContainer(path, cab, "Sub", "", "");
    db.CreateContainer(path, sub, "Inner", "", "");
    // Removing Sub leaves its child Inner in place: three rows become two.
    db.RemoveRecord(path, sub);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(row(sub).recordCount(), 0);
}

}  // namespace
