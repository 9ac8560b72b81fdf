// The engine over a disk whose writes fail: what SQLite undoes by itself stays undone.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "support/failing_vfs.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using engine::Database;
using engine::Transaction;
using testing_support::AddObjectRow;
using testing_support::ErrorNumberOf;
using testing_support::FailingFileLayer;
using testing_support::FileFault;

// SQLite rolls the whole transaction back on a failed journal write; the savepoints of the
// operation go with it. The rows the operation writes next must not be committed one by one
// outside it, nor may the operation's commit look as if it had succeeded.
TEST(EngineFailingDiskTest, ATransactionThatSqliteUndidRefusesEveryWriteUntilItEnds) {
    for (const FileFault fault : {FileFault::Write, FileFault::DiskFull}) {
        SCOPED_TRACE(FileFaultName(fault).toStdString());
        testing_support::FakeServices fakes;
        testing_support::TempFolder folder;
        const QString path = testing_support::MakeCatalogue(folder.path("c.vyx"));
        FailingFileLayer layer;
        auto db = Database::open(path, DatabasePassword());
        {
            Transaction outer(*db);
            layer.arm(fault, 1, false);
            EXPECT_NE(ErrorNumberOf([&] {
                          Transaction one(*db);
                          AddObjectRow(*db, 1, "Cabinet", "First", {});
                          one.commit();
                      }),
                      0);
            ASSERT_TRUE(layer.triggered());
            layer.disarm();
            EXPECT_NE(ErrorNumberOf([&] {
                          Transaction one(*db);
                          AddObjectRow(*db, 2, "Cabinet", "Second", {});
                          one.commit();
                      }),
                      0);
            EXPECT_NE(ErrorNumberOf([&] { outer.commit(); }), 0);
        }
        EXPECT_EQ(
            Database::open(path, DatabasePassword())->scalar("SELECT count(*) FROM Object").toInt(),
            0);
        // Once the operation has ended, the connection writes again.
        {
            Transaction next(*db);
            AddObjectRow(*db, 3, "Cabinet", "Third", {});
            next.commit();
        }
        EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 1);
    }
}

}  // namespace
