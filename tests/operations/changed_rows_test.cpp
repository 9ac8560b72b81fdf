// Rows another program changes after the program read them: delete, move and copy act only on
// the row the user chose, checked inside their own write transaction, and say which they left.
#include "catalogue/db_password.h"
#include "catalogue/favourite_write.h"
#include "catalogue/rows_as_read.h"
#include "operations/copy_rows.h"
#include "operations/delete_item.h"
#include "operations/delete_plan.h"
#include "operations/move_rows.h"
#include "operations_fixture.h"

#include <limits>

namespace {

using testing_support::OperationsTest;

class ChangedRowsTest : public OperationsTest {
  protected:
    ChangedRowsTest() {
        cabinet("Cab");
        cabinet("Other");
        cabinet("Dest");
    }

    // The entry as the selection collects it from the list: the row with its row number.
    SelectedObject collected(int id) {
        const engine::RowSet row = db().openRecordset(
            "SELECT rowid, ObjectType, ObjectName, ObjectContainer FROM Object WHERE ObjectID = ?",
            {id});
        return {id, row.value(1).toString(),
                row.value(3).isNull() ? QString() : row.value(3).toString(),
                row.value(2).toString(), row.value(0).toLongLong()};
    }

    std::unique_ptr<engine::Database> other = engine::Database::open(path, DatabasePassword());
};

// What another program does between the read and the action, to the note "chosen" in the
// cabinet Cab (ObjectID 4, after the three cabinets).
struct ChangedRowsRace {
    const char* what;
    QStringList sql;
};

const ChangedRowsRace kChangedRowsRaces[] = {
    {"deleted, and another row written under its identifier in another cabinet",
     {"DELETE FROM Object WHERE ObjectID = 4",
      "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type) "
      "VALUES (4, 4, 'Memo', 'newcomer', 'Other\\', 'Notes')"}},
    {"deleted, and another row written under its identifier and row number",
     {"DELETE FROM Object WHERE ObjectID = 4",
      "INSERT INTO Object (rowid, ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, "
      "Type) VALUES (4, 4, 4, 'Memo', 'newcomer', 'Cab\\', 'Notes')"}},
    {"renamed", {"UPDATE Object SET ObjectName = 'renamed' WHERE ObjectID = 4"}},
    {"moved", {"UPDATE Object SET ObjectContainer = 'Other\\' WHERE ObjectID = 4"}},
    {"written again under a new row number",
     {"INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type) "
      "SELECT 99, 4, ObjectType, ObjectName, ObjectContainer, Type FROM Object WHERE ObjectID = 4",
      "DELETE FROM Object WHERE ObjectID = 4",
      "UPDATE Object SET ObjectID = 4 WHERE ObjectID = 99"}},
};

TEST_F(ChangedRowsTest, DeleteMoveAndCopyLeaveARowAnotherProgramChangedSinceItWasChosen) {
    const int chosen = note("Cab\\", "chosen");
    ASSERT_EQ(chosen, 4);
    const QString told = "Cab\\chosen was changed by another program. Nothing was written.";
    for (const ChangedRowsRace& race : kChangedRowsRaces) {
        SCOPED_TRACE(race.what);
        const SelectedObject entry = collected(chosen);
        for (const QString& sql : race.sql)
            other->execute(sql);
        const QStringList before = snapshot();

        // Delete: the question was up while the other program wrote.
        QStringList refusals;
        DeleteQuestions questions;
        questions.refused = [&](const QString& text) { refusals << text; };
        const DeletePlan plan = PlanDelete(db(), {entry}, false, questions);
        EXPECT_TRUE(CarryOutDelete(db(), plan, {}).done.empty());
        EXPECT_EQ(refusals, QStringList({told}));

        const MoveOutcome moved = MoveRows(db(), {entry}, "Dest\\");
        EXPECT_EQ(moved.changed, QStringList({told}));
        EXPECT_EQ(moved.rowsMoved, 0);
        const CopyOutcome copied = CopyRows(db(), {entry}, "Dest\\", QDate(2026, 1, 1));
        EXPECT_EQ(copied.changed, QStringList({told}));
        EXPECT_EQ(copied.rowsAdded, 0);
        EXPECT_EQ(snapshot(), before);

        other->execute("DELETE FROM Object WHERE ObjectID = 4");
        other->execute(
            "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
            "ObjectContainer, Type) VALUES (4, 4, 'Memo', 'chosen', 'Cab\\', 'Notes')");
    }
    // Left alone, the move and then the delete go ahead.
    EXPECT_EQ(MoveRows(db(), {collected(chosen)}, "Dest\\").rowsMoved, 1);
    const DeletePlan plan = PlanDelete(db(), {collected(chosen)}, false, {});
    EXPECT_EQ(CarryOutDelete(db(), plan, {}).done.items.size(), 1u);
}

// The QuickLinks' add and remove, and the delete of one item the reminder windows make, write
// only the row as read: the same races leave every row as the other program left it.
TEST_F(ChangedRowsTest, QuickLinksAndItemDeleteLeaveARowAnotherProgramChangedSinceItWasRead) {
    const int chosen = note("Cab\\", "chosen");
    ASSERT_EQ(chosen, 4);
    const int kept = note("Cab\\", "kept");
    const QString told = "Cab\\chosen was changed by another program. Nothing was written.";
    for (const ChangedRowsRace& race : kChangedRowsRaces) {
        SCOPED_TRACE(race.what);
        const RowAsRead read = *ReadRowAsRead(db(), chosen);
        const RowAsRead other_read = *ReadRowAsRead(db(), kept);
        const SelectedObject entry = collected(chosen);
        for (const QString& sql : race.sql)
            other->execute(sql);
        const QStringList before = snapshot();

        for (const char* flag : {"Yes", ""}) {
            const std::vector<RowAsRead> left = WriteFavourite(db(), {read}, flag);
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].rowNumber, read.rowNumber);
        }
        EXPECT_EQ(snapshot(), before);
        const ItemDeleteOutcome deleted = DeleteItemRows(db(), entry);
        EXPECT_EQ(deleted.result, ItemDeleteOutcome::Result::Refused);
        EXPECT_EQ(deleted.refusal, told);
        EXPECT_EQ(snapshot(), before);
        // The rows beside it that are as read are written.
        EXPECT_EQ(WriteFavourite(db(), {read, other_read}, "Yes").size(), 1u);
        EXPECT_EQ(db().scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {kept}), "Yes");
        db().execute("UPDATE Object SET Favourite = NULL WHERE ObjectID = ?", {kept});

        other->execute("DELETE FROM Object WHERE ObjectID = 4");
        other->execute(
            "INSERT INTO Object (rowid, ObjectID, MasterID, ObjectType, ObjectName, "
            "ObjectContainer, Type) VALUES (4, 4, 4, 'Memo', 'chosen', 'Cab\\', 'Notes')");
    }
    // Left alone, the row read is written, and then deleted.
    EXPECT_TRUE(WriteFavourite(db(), {*ReadRowAsRead(db(), chosen)}, "Yes").empty());
    EXPECT_EQ(db().scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {chosen}), "Yes");
    EXPECT_EQ(DeleteItemRows(db(), collected(chosen)).result, ItemDeleteOutcome::Result::Deleted);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Object WHERE ObjectID = ?", {chosen}), 0);
}

// The rows a delete planned beneath a container (not chosen one by one) are checked as well,
// in one pass: a row beneath that another program replaced under its identifier stops the
// delete, which then takes nothing.
TEST_F(ChangedRowsTest, ADeleteTakesNothingWhenARowBeneathWasReplacedSinceItWasPlanned) {
    const int f = folderIn("Cab\\", "F");
    for (int i = 0; i < 300; ++i)
        note("Cab\\F\\", QString("n%1").arg(i));
    const DeletePlan plan = PlanDelete(db(), {collected(f)}, false, {});
    ASSERT_EQ(plan.items.size(), 300u);
    other->execute("UPDATE Object SET ObjectName = 'changed' WHERE ObjectName = 'n150'");
    const QStringList before = snapshot();
    const DeleteOutcome outcome = CarryOutDelete(db(), plan, {});
    EXPECT_TRUE(outcome.done.empty());
    EXPECT_EQ(outcome.changedRows, QStringList({"Cab\\F\\n150"}));
    EXPECT_EQ(snapshot(), before);
}

// Another program moved the folder being pasted so that the destination now lies beneath it
// (a second folder of the name D in Other\, which the tool did not refuse): the move finds it
// inside its own transaction and writes nothing, whether the entry carries the row it was cut
// from or not.
TEST_F(ChangedRowsTest, AMoveThatAnotherProgramTurnedIntoAMoveIntoItsOwnSubtreeIsRefused) {
    const int d = folderIn("Cab\\", "D");
    note("Cab\\D\\", "inside");
    folderIn("Other\\", "D");
    folderIn("Other\\D\\", "E");
    const SelectedObject cut = collected(d);
    other->execute("UPDATE Object SET ObjectContainer = 'Other\\' WHERE ObjectID = ?", {d});
    other->execute("UPDATE Object SET ObjectContainer = 'Other\\D\\' WHERE ObjectName = 'inside'");
    const QStringList before = snapshot();

    EXPECT_EQ(MoveRows(db(), {cut}, "Other\\D\\E\\").changed,
              QStringList({"Cab\\D was changed by another program. Nothing was written."}));
    const MoveOutcome moved = MoveRows(db(), {{d, "Folder", "Cab\\"}}, "Other\\D\\E\\");
    EXPECT_EQ(
        moved.subfolders,
        QStringList({"Can not move D, the destination folder is a subfolder of the source."}));
    EXPECT_EQ(moved.rowsMoved, 0);
    EXPECT_EQ(
        CopyRows(db(), {{d, "Folder", "Cab\\"}}, "Other\\D\\E\\", QDate(2026, 1, 1)).subfolders,
        QStringList({"Can not copy D, the destination folder is a subfolder of the source."}));
    EXPECT_EQ(snapshot(), before);
}

TEST(HeldIdentifierTest, OnlyA32BitWholeNumberIsAnIdentifier) {
    const struct {
        QVariant value;
        std::optional<std::int32_t> held;
    } cases[] = {
        {QVariant(qint64(13)), 13},
        {QVariant(qint64(std::numeric_limits<std::int32_t>::max())),
         std::numeric_limits<std::int32_t>::max()},
        {QVariant(qint64(std::numeric_limits<std::int32_t>::min())),
         std::numeric_limits<std::int32_t>::min()},
        {QVariant(qint64(99999999999)), std::nullopt},  // would wrap to 1215752191
        {QVariant(qint64(std::numeric_limits<std::int32_t>::max()) + 1), std::nullopt},
        {QVariant(12.6), std::nullopt},  // would round to 13
        {QVariant(5.5), std::nullopt},
        {QVariant(7.0), 7},
        {QVariant(QStringLiteral("13")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(HeldIdentifier(c.value), c.held);
    }
}

}  // namespace
