// Row sets, stored dates, transactions and bound values of the catalogue engine.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include <unistd.h>

using engine::Database;
using engine::Transaction;
using testing_support::FakeServices;
using testing_support::MakeCatalogue;
using testing_support::TempFolder;
namespace errc = engine::errc;

namespace {

using testing_support::ErrorNumberOf;

// Each test starts with a fresh catalogue made by MakeCatalogue in its own temporary folder, and
// `db` is the one connection the tests write through; any other connection a test needs is opened
// beside it on the same `path`.
class RowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = MakeCatalogue(folder.path("catalogue.vyx"));
        db = Database::open(path, DatabasePassword());
    }

    // Every row gets the container "Tray", and `registeredOn` is bound as given, so the default
    // empty QVariant leaves RegisteredOn Null, as for the "no date" row of the date-order test.
    void addObject(int id, const QVariant& name, const QVariant& registeredOn = QVariant()) {
        db->insert("Object", {{"ObjectID", id},
                              {"ObjectName", name},
                              {"ObjectContainer", "Tray"},
                              {"RegisteredOn", registeredOn}});
    }

    // The default condition "1" is true for every row, so count() alone counts the whole table;
    // `where` is pasted into the text while `params` are bound to its placeholders.
    int count(const QString& where = "1", const QVariantList& params = {}) {
        return db->scalar("SELECT count(*) FROM Object WHERE " + where, params).toInt();
    }

    // What another user of the file sees: only what has been committed.
    int countSeenByAnother() {
        // A new connection is opened for every call and dropped at once, so it can only see what
        // `db` has committed, never its open transaction.
        return Database::open(path, DatabasePassword())
            ->scalar("SELECT count(*) FROM Object")
            .toInt();
    }

    FakeServices fakes;
    TempFolder folder;
    QString path;
    std::unique_ptr<Database> db;
};

// Seven rows, where row 3 has a Null name and row 4 has Keywords set to the empty text, so Null
// and empty can be told apart in one walk.
TEST_F(RowsTest, RowSetCountsExactlyWalksToTheEndAndKeepsNullApart) {
    for (int id = 1; id <= 7; ++id)
        addObject(id, id == 3 ? QVariant() : QVariant(QStringLiteral("Item %1").arg(id)));
    db->update("Object", {{"Keywords", ""}}, "ObjectID = 4");

    auto rows = db->openRecordset(
        "SELECT ObjectID, ObjectName, Keywords FROM Object "
        "ORDER BY ObjectID");
    // The count is exact before the first moveNext and stays 7 at every step.
    EXPECT_EQ(rows.recordCount(), 7);  // before any walking
    QList<int> seen;
    for (; !rows.eof(); rows.moveNext()) {
        seen << rows.value("ObjectID").toInt();
        EXPECT_EQ(rows.recordCount(), 7);
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    // Once eof() is true there is no current row, so both moving on and reading a field are
    // refused with NoCurrentRecord rather than wrapping round or returning Null.
    EXPECT_EQ(ErrorNumberOf([&] { rows.moveNext(); }), errc::NoCurrentRecord);
    EXPECT_EQ(ErrorNumberOf([&] { rows.value("ObjectID"); }), errc::NoCurrentRecord);

    // From the first row, two moves land on the third row in ObjectID order, which is ID 3 with
    // its Null name.
    rows.moveFirst();
    rows.moveNext();
    rows.moveNext();
    EXPECT_EQ(rows.value("ObjectID").toInt(), 3);
    EXPECT_FALSE(rows.value("ObjectName").isValid()) << "a Null field is an empty QVariant";
    EXPECT_FALSE(rows.value("Keywords").isValid());
    rows.moveNext();
    EXPECT_TRUE(rows.value("Keywords").isValid()) << "the empty text is not Null";
    EXPECT_EQ(rows.value("Keywords").toString(), "");

    try {
        rows.value("Colour");
        FAIL() << "an unknown field name was accepted";
    } catch (const engine::DbError& error) {
        EXPECT_EQ(error.number(), errc::NoSuchField);
        EXPECT_TRUE(error.description().contains("Colour")) << error.what();
    }
    // The set has three fields, numbered 0 to 2, so index 3 is past the end and gives the same
    // error as an unknown name.
    EXPECT_EQ(ErrorNumberOf([&] { rows.value(3); }), errc::NoSuchField);

    // No row has an ID over 100, so the set is empty and already at eof, yet its field names still
    // come from the statement.
    const auto none = db->openRecordset("SELECT * FROM Object WHERE ObjectID > ?", {100});
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.hasField("ObjectName")) << "the fields are known without rows";
}

// Five rows are walked while each one is moved and a new row is added, to show that the walk is
// not led back onto changed rows.
TEST_F(RowsTest, WritingWhileWalkingDoesNotBringRowsBack) {
    for (int id = 1; id <= 5; ++id)
        addObject(id, QStringLiteral("Item %1").arg(id));
    // Each update moves the row further along the order the query walks in.
    auto rows = db->openRecordset("SELECT ObjectID FROM Object ORDER BY ObjectID");
    int visits = 0;
    // The cap of 20 visits keeps the loop finite if rows did come back; the test then expects
    // exactly 5.
    for (; !rows.eof() && visits < 20; rows.moveNext()) {
        ++visits;
        const int id = rows.value("ObjectID").toInt();
        // Raising the ID by 100 moves row `id` past every row still to be walked, and row 1000 +
        // `id` sorts after them too.
        EXPECT_EQ(db->update("Object", {{"ObjectID", id + 100}}, "ObjectID = ?", {id}), 1);
        addObject(1000 + id, "Added while walking");
    }
    EXPECT_EQ(visits, 5);
    // All five original rows were moved once each, to IDs 101 to 105, and none twice.
    EXPECT_EQ(count("ObjectID BETWEEN 101 AND 105"), 5);
}

TEST_F(RowsTest, DatesAreStoredAsFixedWidthTextAndReadBackAsDateTimes) {
    const QDateTime afternoon(QDate(1930, 1, 2), QTime(13, 4, 5));
    const QDateTime later(QDate(2030, 12, 31), QTime(23, 59, 59));
    db->insert("Object", {{"ObjectID", 1},
                          {"RegisteredOn", QDate(2024, 3, 5)},
                          {"Modified", afternoon},
                          {"LastAccessed", later}});

    // Appending '' turns each stored value into its text, so the stored form can be checked
    // directly: a QDate is written as that day at "00:00:00".
    const auto raw = db->openRecordset(
        "SELECT typeof(RegisteredOn) AS t, RegisteredOn || '' AS r, Modified || '' AS m, "
        "LastAccessed || '' AS l FROM Object");
    ASSERT_EQ(raw.recordCount(), 1);
    EXPECT_EQ(raw.value("t").toString(), "text");
    EXPECT_EQ(raw.value("r").toString(), "2024-03-05 00:00:00");
    EXPECT_EQ(raw.value("m").toString(), "1930-01-02 13:04:05");
    EXPECT_EQ(raw.value("l").toString(), "2030-12-31 23:59:59");

    const auto read = db->openRecordset("SELECT RegisteredOn, Modified, LastAccessed FROM Object");
    // All three fields come back as QDateTime, even the one that was stored from a bare QDate.
    for (const char* field : {"RegisteredOn", "Modified", "LastAccessed"})
        EXPECT_EQ(read.value(field).typeId(), QMetaType::QDateTime) << field;
    EXPECT_EQ(read.value("RegisteredOn").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(read.value("Modified").toDateTime(), afternoon);
    EXPECT_EQ(read.value("LastAccessed").toDateTime(), later);
    // Years on both sides of 2000 come back as 1930 and 2030, not a century off.
    EXPECT_EQ(read.value("Modified").toDate().year(), 1930);
    EXPECT_EQ(read.value("LastAccessed").toDate().year(), 2030);
}

// Stored dates are fixed-width text, so comparing them as text follows time order. Row 6 has no
// date and is left out by every condition.
TEST_F(RowsTest, StoredDatesCompareInTimeOrderWithBoundBounds) {
    addObject(1, "2030", QDate(2030, 1, 1));
    addObject(2, "1930", QDateTime(QDate(1930, 5, 1), QTime(8, 0)));
    addObject(3, "1999 late", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    addObject(4, "2000", QDate(2000, 1, 1));
    addObject(5, "2000 noon", QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    addObject(6, "no date");

    auto names = [&](const QString& where, const QVariantList& bounds) {
        QStringList result;
        const auto rows = db->openRecordset(
            "SELECT ObjectName FROM Object WHERE " + where + " ORDER BY RegisteredOn, ObjectID",
            bounds);
        for (const auto& row : rows.rows())
            result << row[0].toString();
        return result;
    };
    // The order is by RegisteredOn, so the 1930 row comes first even though its ID is 2.
    EXPECT_EQ(names("RegisteredOn IS NOT NULL", {}),
              QStringList({"1930", "1999 late", "2000", "2000 noon", "2030"}));
    // A QDate bound as a limit means midnight. "1999-12-31 23:59:59" is not less than "1999-12-31
    // 00:00:00", so "1999 late" is inside the lower limit, and "2030" equals the upper limit,
    // which is excluded.
    EXPECT_EQ(
        names("RegisteredOn >= ? AND RegisteredOn < ?", {QDate(1999, 12, 31), QDate(2030, 1, 1)}),
        QStringList({"1999 late", "2000", "2000 noon"}));
    // The upper limit is 1999-12-31 at midnight, so "1999 late" at 23:59:59 falls outside it and
    // only "1930" is left.
    EXPECT_EQ(names("RegisteredOn BETWEEN ? AND ?",
                    {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDate(1999, 12, 31)}),
              QStringList({"1930"}));
    // Noon of 2000-01-01 is after 11:59:59, while midnight of that day is not, so "2000" drops
    // out.
    EXPECT_EQ(names("RegisteredOn > ?", {QDateTime(QDate(2000, 1, 1), QTime(11, 59, 59))}),
              QStringList({"2000 noon", "2030"}));
    // A bare date is midnight of that day.
    EXPECT_EQ(names("RegisteredOn = ?", {QDate(2000, 1, 1)}), QStringList({"2000"}));
}

TEST_F(RowsTest, TransactionKeepsItsWritesOnlyWhenCommitted) {
    {
        // The destructor runs without a commit, and that alone undoes the insert.
        Transaction dropped(*db);
        addObject(1, "dropped");
    }
    EXPECT_EQ(count(), 0);

    try {
        // Leaving the scope through an exception undoes the write just like leaving it normally.
        Transaction interrupted(*db);
        addObject(2, "interrupted");
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count(), 0);

    {
        Transaction kept(*db);
        addObject(3, "kept");
        addObject(4, "kept");
        // A refused write inside the transaction undoes only itself.
        EXPECT_EQ(ErrorNumberOf([&] { addObject(3, "again"); }), errc::DuplicateKey);
        kept.commit();
    }
    // Rows 3 and 4 are kept, and the refused second row 3 left no trace.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(countSeenByAnother(), 2);
}

// Every way to a connection that writes flushes the folder after a commit's journal is
// removed (EXTRA, 3), which the linked engine must know: without it a power cut soon after
// the commit brings the journal back and the next opening undoes what the user was told was
// written.
TEST_F(RowsTest, EveryConnectionThatWritesKeepsItsCommitsThroughAPowerCut) {
    const auto synchronous = [](Database& connection) {
        return connection.scalar("PRAGMA synchronous").toInt();
    };
    EXPECT_EQ(synchronous(*db), 3) << "opened";
    std::unique_ptr<Database> made = Database::create(folder.path("new.vyx"));
    EXPECT_EQ(synchronous(*made), 3) << "created";
    // Encryption switched on: a copy under the key takes the file's name and is opened anew.
    made->changePassword(DatabasePassword());
    EXPECT_EQ(synchronous(*made), 3) << "encrypted";
}

// A journal kept between transactions stays beside the file with its header cleared after each
// commit, so that nothing reads it as a write cut off: another opening sees every commit. It
// goes once it is no longer kept, or with the connection.
TEST_F(RowsTest, AKeptJournalUndoesNoCommitAndGoesWithTheConnection) {
    // The rollback journal sits beside the file under the file name plus "-journal". A missing
    // file reads as an empty array, so the header check below also fails when there is no journal
    // at all.
    const QString journal = path + "-journal";
    const auto header = [&] {
        QFile file(journal);
        return file.open(QIODevice::ReadOnly) ? file.read(28) : QByteArray();
    };
    db->setJournalKept(true);
    for (const int id : {1, 2}) {
        Transaction transaction(*db);
        addObject(id, "kept");
        transaction.commit();
        // After every commit the 28-byte header is all zeros, so the kept journal cannot be read
        // as an unfinished write.
        EXPECT_EQ(header(), QByteArray(28, '\0')) << id;
    }
    EXPECT_EQ(countSeenByAnother(), 2);
    // Turning the setting off removes the journal at once, without waiting for a close.
    db->setJournalKept(false);
    EXPECT_FALSE(QFileInfo::exists(journal));

    db->setJournalKept(true);
    {
        Transaction transaction(*db);
        addObject(3, "kept");
        transaction.commit();
    }
    EXPECT_TRUE(QFileInfo::exists(journal));
    // The journal goes when the connection closes, and the commit made before the close is still
    // in the file.
    db->close();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(countSeenByAnother(), 3);
}

TEST_F(RowsTest, NestedTransactionsUndoTheirOwnPartOrAllOfIt) {
    {
        Transaction outer(*db);
        addObject(1, "outer");
        {
            Transaction inner(*db);
            addObject(2, "inner, not committed");
        }
        addObject(3, "outer again");
        outer.commit();
    }
    EXPECT_EQ(count("ObjectID IN (1, 3)"), 2);
    EXPECT_EQ(count("ObjectID = 2"), 0);

    {
        Transaction outer(*db);
        addObject(4, "outer, not committed");
        // `inner` is declared after `outer` in the same scope, so it is destroyed first. Its
        // commit only hands row 5 to `outer`, and when `outer` is then dropped rows 4 and 5 are
        // both undone.
        Transaction inner(*db);
        addObject(5, "inner, committed");
        inner.commit();
    }
    EXPECT_EQ(count("ObjectID IN (4, 5)"), 0);

    try {
        Transaction outer(*db);
        Transaction inner(*db);
        addObject(6, "both unwound");
        throw std::runtime_error("leaves both scopes");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count("ObjectID = 6"), 0);

    // Every level was closed: a write outside any transaction is in the file at once.
    addObject(7, "after");
    // The file holds rows 1, 3 and 7, and a new connection sees them without any commit call for
    // row 7.
    EXPECT_EQ(countSeenByAnother(), 3);
}

TEST_F(RowsTest, InsertsOfDifferentFieldsTakeTurnsAndFollowAnAddedField) {
    // Rows written in turn with two sets of fields, the second in another order.
    for (int id = 1; id <= 4; ++id) {
        // Odd IDs give two fields, and even IDs give three fields in a different order, so each
        // insert has to bind by name and not by position.
        if (id % 2)
            db->insert("Object", {{"ObjectID", id}, {"ObjectName", QString("odd %1").arg(id)}});
        else
            db->insert(
                "Object",
                {{"ObjectName", QString("even %1").arg(id)}, {"Keywords", "k"}, {"ObjectID", id}});
    }
    // The new Long field Extra is added after four rows exist. The rows before it read Extra as
    // Null, shown as "-" below, and only row 6 sets it.
    db->appendField("Object", engine::FieldDef{"Extra", engine::FieldKind::Long, 0, {}});
    db->insert("Object", {{"ObjectID", 5}, {"ObjectName", "odd 5"}});
    db->insert("Object", {{"ObjectID", 6}, {"ObjectName", "with extra"}, {"Extra", 42}});
    // An empty name is refused with ZeroLength. Row 8, inserted next, shows that the refusal
    // leaves later inserts working.
    EXPECT_EQ(ErrorNumberOf([&] {
                  db->insert("Object", {{"ObjectID", 7}, {"ObjectName", ""}});
              }),
              errc::ZeroLength);
    db->insert("Object", {{"ObjectID", 8}, {"ObjectName", "after a refused row"}});

    const engine::RowSet rows = db->openRecordset(
        "SELECT ObjectID, ObjectName, Keywords, Extra FROM Object ORDER BY "
        "ObjectID");
    QStringList seen;
    for (const auto& row : rows.rows())
        seen << QString("%1 %2 %3 %4")
                    .arg(row[0].toInt())
                    .arg(row[1].toString(), row[2].isNull() ? "-" : row[2].toString(),
                         row[3].isNull() ? "-" : row[3].toString());
    EXPECT_EQ(seen, QStringList({"1 odd 1 - -", "2 even 2 k -", "3 odd 3 - -", "4 even 4 k -",
                                 "5 odd 5 - -", "6 with extra - 42", "8 after a refused row - -"}));
}

TEST_F(RowsTest, WritesReportTheRowsTheyChanged) {
    for (int id = 1; id <= 4; ++id)
        addObject(id, QStringLiteral("Item %1").arg(id));
    // The condition matches IDs 1, 2 and 3, so the update reports 3; the next one matches no row
    // and reports 0.
    EXPECT_EQ(db->update("Object", {{"Keywords", "k"}}, "ObjectID <= ?", {3}), 3);
    EXPECT_EQ(db->update("Object", {{"Keywords", "k"}}, "ObjectID > ?", {99}), 0);
    // Only rows 2 and 4 exist among the bound IDs 1, 2 and 4... and both are changed, giving 2.
    EXPECT_EQ(db->execute("UPDATE Object SET Status = ? WHERE ObjectID IN (?, ?)", {1, 2, 4}), 2);
    // Statements that change no rows report none, whatever ran before them.
    EXPECT_EQ(db->execute("SELECT count(*) FROM Object"), 0);
    EXPECT_EQ(db->execute("CREATE INDEX ByStatus ON Object (Status)"), 0);
    // IDs 3 and 4 are deleted, which leaves rows 1 and 2.
    EXPECT_EQ(db->execute("DELETE FROM Object WHERE ObjectID >= ?", {3}), 2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db->scalar("SELECT Keywords FROM Object WHERE ObjectID = 1").toString(), "k");
}

TEST_F(RowsTest, BoundValuesAreStoredAndFoundLiterally) {
    // This text holds quotes, a closing parenthesis, a statement separator and a comment mark, so
    // pasting it into SQL would change the statement.
    const QString hostile = "O'Brien \"Jr\" '); DROP TABLE Object; --";
    addObject(1, "Plain");
    addObject(2, hostile);
    // Bound both as the new value and as the condition, the text matches only row 2 and is stored
    // exactly as given.
    EXPECT_EQ(db->update("Object", {{"Keywords", hostile}}, "ObjectName = ?", {hostile}), 1);
    EXPECT_EQ(db->execute("UPDATE Object SET Description = ? WHERE ObjectID = ?", {hostile, 2}), 1);

    const auto found = db->openRecordset(
        "SELECT ObjectID, ObjectName, Keywords, Description FROM Object WHERE ObjectName = ?",
        {hostile});
    ASSERT_EQ(found.recordCount(), 1);
    EXPECT_EQ(found.value("ObjectID").toInt(), 2);
    EXPECT_EQ(found.value("ObjectName").toString(), hostile);
    EXPECT_EQ(found.value("Keywords").toString(), hostile);
    EXPECT_EQ(found.value("Description").toString(), hostile);

    // The table count is unchanged at 5, so the bound text was never run as a statement.
    EXPECT_EQ(db->tableCount(), 5);
    const auto plain =
        db->openRecordset("SELECT ObjectName, Keywords FROM Object WHERE ObjectID = 1");
    ASSERT_EQ(plain.recordCount(), 1);
    EXPECT_EQ(plain.value("ObjectName").toString(), "Plain");
    EXPECT_FALSE(plain.value("Keywords").isValid());
    // A LIKE pattern bound as a parameter finds the text inside the stored name of row 2 only.
    EXPECT_EQ(count("ObjectName LIKE ?", {"%DROP TABLE%"}), 1);
}

// A field given no value in the program's own terms (a null text, an invalid date) is stored as
// Null, and stays Null when read and written back; the empty text stays the empty text.
TEST_F(RowsTest, NullTextAndInvalidDatesAreStoredAsNull) {
    const struct {
        const char* field;
        QVariant value;
        bool null;
    } cases[] = {
        {"ObjectContainer", QString(), true},  // refuses the empty text, takes Null
        {"Keywords", QString(), true},
        {"Description", QString(), true},
        {"Keywords", QStringLiteral(""), false},
        {"RegisteredOn", QDateTime(), true},
        {"ObjDate1", QDate(), true},
    };
    // Each case gets its own row, so one case's field never meets another's check.
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ++id;
        ASSERT_NO_THROW(db->insert("Object", {{"ObjectID", id}, {c.field, c.value}}));
        const QString isNull = QStringLiteral("ObjectID = ? AND %1 IS NULL").arg(c.field);
        // The check is for SQL Null itself: the row counts only if `%1 IS NULL` holds.
        EXPECT_EQ(count(isNull, {id}), c.null ? 1 : 0);

        // Read back and written again, as the windows do with a row they show.
        const QVariant read = db->scalar(
            QStringLiteral("SELECT %1 FROM Object WHERE ObjectID = ?").arg(c.field), {id});
        // Null comes back as an invalid QVariant, and the empty text comes back as a valid one.
        EXPECT_EQ(!read.isValid(), c.null);
        // Null fields are written back as a null QString, and other fields are written back with
        // exactly what was read, so a read-then-write round trip changes nothing.
        db->update("Object", {{c.field, c.null ? QVariant(QString()) : read}}, "ObjectID = ?",
                   {id});
        EXPECT_EQ(count(isNull, {id}), c.null ? 1 : 0);
    }
    // A condition on a null text is never true, as on a Null field.
    EXPECT_EQ(count("Keywords = ?", {QString()}), 0);
}

// Another program's write, held for a moment while this one opens the file, is waited for.
TEST_F(RowsTest, OpeningWaitsForAWriteLockHeldForASecond) {
    // The fixture's connection is closed first, so the only connection holding the file is the
    // writer's while this test opens it.
    db.reset();
    std::promise<void> locked;
    std::thread writer([&] {
        auto other = Database::open(path, DatabasePassword());
        // The exclusive lock is taken and held until the COMMIT one second later; the update
        // rewrites the same value so the lock covers a real write.
        other->execute("BEGIN EXCLUSIVE");
        other->execute("UPDATE Custom SET ParamValue = ParamValue");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        other->execute("COMMIT");
    });
    // The open below starts only once the lock is surely held, so it has to wait for the lock
    // rather than beat it.
    locked.get_future().wait();
    std::unique_ptr<Database> opened;
    int error = ErrorNumberOf([&] { opened = Database::open(path, DatabasePassword()); });
    writer.join();
    EXPECT_EQ(error, 0);
    ASSERT_NE(opened, nullptr);
    // The value is the one the writer's no-op update wrote back unchanged, read after its commit.
    EXPECT_EQ(opened->scalar("SELECT ParamValue FROM Custom").toString(), "1.0");
}

// Two programs writing at once: the second waits for the first one's commit instead of giving
// up at its first write, and both writes are kept.
TEST_F(RowsTest, ATransactionWaitsForAnotherProgramsWriteAndBothAreKept) {
    std::promise<void> writing;
    std::thread writer([&] {
        auto other = Database::open(path, DatabasePassword());
        Transaction transaction(*other);
        // Row 1 is written inside an open transaction and is committed only after the 300 ms
        // sleep, so the other connection's write runs into this lock.
        other->insert("Object",
                      {{"ObjectID", 1}, {"ObjectName", "first"}, {"ObjectContainer", "Tray"}});
        writing.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        transaction.commit();
    });
    writing.get_future().wait();
    const int error = ErrorNumberOf([&] {
        Transaction transaction(*db);
        // The new ID is read inside this connection's own transaction. After waiting for the
        // writer it finds row 1 and takes ID 2, so both rows are kept side by side.
        addObject(db->scalar("SELECT coalesce(max(ObjectID), 0) + 1 FROM Object").toInt(),
                  "second");
        transaction.commit();
    });
    writer.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(count(), 2);
}

// Work beside the connection learns of every wait through its busy notice, also after a spell
// in which the connection gave up at once (as the ticker makes it do), and the connection
// waits on until the lock is let go.
TEST_F(RowsTest, ABusyNoticeOutlastsASpellOfGivingUpAtOnce) {
    // The notice is a callback without captures that is given a null context, so its count and its
    // handle must be statics. Both are reset here because statics outlive a single run of the
    // test.
    static int calls = 0;
    static std::unique_ptr<Transaction>* letGo = nullptr;
    calls = 0;
    db->setBusyNotice(
        [](void*) {
            // On the third wait the notice destroys the other connection's uncommitted
            // transaction. That undoes its insert and releases the lock this connection is waiting
            // on.
            if (++calls == 3 && letGo)
                letGo->reset();
        },
        nullptr);
    // Turning waiting off and then on again stands in for the spell of giving up at once; the
    // notice must still be called afterwards.
    db->setWaitForLocks(false);
    db->setWaitForLocks(true);

    auto other = Database::open(path, DatabasePassword());
    auto holding = std::make_unique<Transaction>(*other);
    other->insert("Object",
                  {{"ObjectID", 1}, {"ObjectName", "first"}, {"ObjectContainer", "Tray"}});
    // The notice can only reach `holding` through this pointer. It is cleared again once the wait
    // is over, before the transaction is replaced.
    letGo = &holding;
    EXPECT_EQ(ErrorNumberOf([&] { Transaction transaction(*db); }), 0)
        << "waited until the other connection let go";
    EXPECT_GE(calls, 3);
    letGo = nullptr;

    // With the notice removed and waiting switched off, the same lock is met with Locked at once
    // and no notice is called.
    db->setBusyNotice(nullptr, nullptr);
    calls = 0;
    holding = std::make_unique<Transaction>(*other);
    db->setWaitForLocks(false);
    EXPECT_EQ(ErrorNumberOf([&] { Transaction transaction(*db); }), errc::Locked);
    EXPECT_EQ(calls, 0);
}

// A write refused because the folder cannot be written says so.
TEST_F(RowsTest, WriteInAReadOnlyFolderSaysTheFolderIsReadOnly) {
    testing_support::RunUnprivileged(folder.root(), [&] {
        const QString sub = folder.path("locked");
        ASSERT_TRUE(QDir().mkdir(sub));
        const QString inside = sub + "/catalogue.vyx";
        // The copy is made before the folder is made read-only, so opening it to read still works
        // and only writes are refused.
        ASSERT_TRUE(QFile::copy(path, inside));
        const testing_support::ReadOnlyFolder readOnly(sub);
        // When this user can write into the folder anyway, neither write below could be refused,
        // so the test is skipped rather than failed.
        if (readOnly.writableAnyway())
            GTEST_SKIP() << "this user writes into any folder";

        auto locked = Database::open(inside, DatabasePassword());
        const struct {
            const char* label;
            std::function<void()> write;
        } cases[] = {
            {"a row into the file",
             [&] {
                 // The file opens, but the insert is refused because the folder cannot be written,
                 // not because of the row.
                 locked->insert("Object", {{"ObjectID", 1}});
             }},
            {"a new file", [&] { Database::create(sub + "/new.vyx"); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            try {
                c.write();
                ADD_FAILURE() << "the write was taken";
            } catch (const engine::DbError& error) {
                EXPECT_EQ(error.number(), errc::ReadOnly) << error.what();
                // Both kinds of write give the same message, and it names the folder rather than
                // the file.
                EXPECT_EQ(error.description(),
                          "The database can't be written: the folder '" + sub + "' is read-only.");
            }
        }
    });
}

}  // namespace
