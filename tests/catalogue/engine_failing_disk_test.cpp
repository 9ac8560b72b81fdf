// The engine over a disk whose writes fail: what SQLite undoes by itself stays undone.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "support/failing_vfs.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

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

// The ways a write reaches the engine; each runs its statement through the connection's one
// step loop.
struct FailingDiskWriteKind {
    const char* what;
    std::function<void(Database& db, int id)> write;
};

const QString kFailingDiskInsert = QStringLiteral(
    "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName) VALUES (?, ?, 'Cabinet', ?)");

const FailingDiskWriteKind kFailingDiskWriteKinds[] = {
    {"insert", [](Database& db, int id) { AddObjectRow(db, id, "Cabinet", "C", {}); }},
    {"execute",
     [](Database& db, int id) {
         db.execute(kFailingDiskInsert, {id, id, "C"});
     }},
    {"scalar",
     [](Database& db, int id) {
         db.scalar(kFailingDiskInsert, {id, id, "C"});
     }},
    {"a row visit",
     [](Database& db, int id) {
         db.forEachRow(kFailingDiskInsert, {id, id, "C"}, [](const engine::Statement&) {});
     }},
};

// A write of any kind that fails inside a savepoint leaves the same. A row the file refuses (an
// identifier it holds already) fails alone: the operation goes on, and its commit keeps what it
// wrote. A write the disk refuses takes the whole transaction with it: every statement after it
// is refused until the operation ends, and nothing of it is committed.
TEST(EngineFailingDiskTest, AWriteThatFailsInsideASavepointLeavesTheSameWhateverItsKind) {
    testing_support::FakeServices fakes;
    FailingFileLayer layer;
    testing_support::TempFolder folder;
    const QString path = testing_support::MakeCatalogue(folder.path("c.vyx"));
    auto db = Database::open(path, DatabasePassword());
    // What another connection sees: what was committed.
    auto reader = Database::open(path, DatabasePassword());
    const auto committed = [&] { return reader->scalar("SELECT count(*) FROM Object").toInt(); };
    for (const FailingDiskWriteKind& kind : kFailingDiskWriteKinds) {
        SCOPED_TRACE(kind.what);
        db->execute("DELETE FROM Object");
        {
            Transaction outer(*db);
            kind.write(*db, 1);
            EXPECT_EQ(ErrorNumberOf([&] {
                          Transaction one(*db);
                          kind.write(*db, 1);
                          one.commit();
                      }),
                      engine::errc::DuplicateKey);
            EXPECT_FALSE(db->transactionUndone());
            kind.write(*db, 2);
            outer.commit();
        }
        EXPECT_EQ(committed(), 2);

        {
            Transaction outer(*db);
            layer.arm(FileFault::DiskFull, 1, false);
            EXPECT_NE(ErrorNumberOf([&] {
                          Transaction one(*db);
                          kind.write(*db, 3);
                          one.commit();
                      }),
                      0);
            ASSERT_TRUE(layer.triggered());
            layer.disarm();
            EXPECT_TRUE(db->transactionUndone());
            EXPECT_NE(ErrorNumberOf([&] { kind.write(*db, 4); }), 0);
            EXPECT_NE(ErrorNumberOf([&] { outer.commit(); }), 0);
        }
        EXPECT_FALSE(db->transactionUndone());
        EXPECT_EQ(committed(), 2);
        kind.write(*db, 5);
        EXPECT_EQ(committed(), 3);
    }
}

}  // namespace
