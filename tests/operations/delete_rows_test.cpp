/*
 * Checks the order in which DeleteItemRows lets a master and its copy go. Row 4 is a copy whose
 * MasterID is 3, and the Annotation and Migration rows are keyed to 3. While the copy exists,
 * deleting 3 is refused and every row stays. Deleting the copy removes only its Object row. After
 * that, 3 can be deleted together with the rows keyed to it.
 */
#include "operations/delete_rows.h"

#include "catalogue/engine_database.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Result = ItemDeleteOutcome::Result;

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
    // The connection is looked up from the state by path on each call rather than held, so every
    // call reaches the same shared database.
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
    const ItemDeleteOutcome refused = DeleteItemRows(db(), 3);
    EXPECT_EQ(refused.result, Result::Refused);
    EXPECT_EQ(refused.refusal, "Cab\\item is referenced and cannot be deleted.");
    EXPECT_EQ(count("Object", 3), 1);

    EXPECT_EQ(DeleteItemRows(db(), 4).result, Result::Deleted);
    EXPECT_EQ(count("Object", 4), 0);
    EXPECT_EQ(count("Annotation", 3), 1) << "the master keeps them";
    EXPECT_EQ(count("Migration", 3), 2);

    EXPECT_EQ(DeleteItemRows(db(), 3).result, Result::Deleted);
    EXPECT_EQ(count("Object", 3), 0);
    EXPECT_EQ(count("Annotation", 3), 0);
    EXPECT_EQ(count("Migration", 3), 0);
    // Once the row is gone, a further delete reports Missing rather than Deleted or Refused.
    EXPECT_EQ(DeleteItemRows(db(), 3).result, Result::Missing);
}

}  // namespace
