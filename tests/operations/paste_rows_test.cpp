#include "operations/paste_rows.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_error.h"
#include "catalogue/object_rules.h"
#include "operations/copy_rows.h"
#include "operations/move_rows.h"
#include "operations_fixture.h"

namespace {

using testing_support::OperationsTest;

// Builds the selection entry a paste receives; the container stays empty when a test does not pass
// one.
SelectedObject chosen(int id, const QString& type, const QString& container = {}) {
    return {id, type, container};
}

// A fixed date, so that RegisteredOn on a copy can be compared exactly.
const QDate kToday(2026, 6, 1);

// Cab\F\ holds the folder G with the item x, and the item y; x is a copy of a master elsewhere.
class PasteTest : public OperationsTest {
  protected:
    // y is created last, so it holds the largest identifier; the copy test expects new rows to
    // start at y + 1.
    PasteTest() {
        cabinet("Cab");
        dest = cabinet("Dest");
        master = note("Cab\\", "x");
        f = folderIn("Cab\\", "F");
        g = folderIn("Cab\\F\\", "G");
        // x carries a MasterID pointing at another row and an extra field, so a copy can be
        // checked to keep both.
        x = note("Cab\\F\\G\\", "x", {{"MasterID", master}, {"Keywords", "k"}});
        y = note("Cab\\F\\", "y");
    }
    int dest, master, f, g, x, y;
};

TEST_F(PasteTest, CopyOfAFolderTreeHasRisingIdsTheMastersOfItsItemsAndNewFolderMasters) {
    // A NULL Description on the source folder shows that the copy writes an empty string instead
    // of NULL.
    db().execute("UPDATE Object SET Description = NULL, Creator = 'me' WHERE ObjectID = ?", {f});
    const CopyOutcome outcome = CopyRows(db(), {chosen(f, "Folder", "Cab\\")}, "Dest\\", kToday);
    EXPECT_TRUE(outcome.refusal.isEmpty());
    EXPECT_TRUE(outcome.refreshNeeded);
    EXPECT_EQ(outcome.rowsAdded, 4);
    // New identifiers rise in tree order F, G, x, y. Copied folders become their own masters,
    // while items keep the MasterID they had: master for x and y's own id for y.
    const int first = y + 1;
    const struct {
        int id;
        const char* name;
        const char* container;
        int masterId;
    } expected[] = {{first, "F", "Dest\\", first},
                    {first + 1, "G", "Dest\\F\\", first + 1},
                    {first + 2, "x", "Dest\\F\\G\\", master},
                    {first + 3, "y", "Dest\\F\\", y}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(field(row.id, "ObjectName").toString(), row.name);
        EXPECT_EQ(containerOf(row.id), row.container);
        EXPECT_EQ(field(row.id, "MasterID").toInt(), row.masterId);
    }
    EXPECT_EQ(field(first, "RegisteredOn"), QDateTime(kToday, QTime(0, 0)))
        << "today at midnight, as a date value";
    EXPECT_EQ(field(first, "Description").toString(), "");
    EXPECT_FALSE(field(first, "Description").isNull());
    EXPECT_EQ(field(first, "Creator").toString(), "me");
    EXPECT_EQ(field(first + 2, "Keywords").toString(), "k") << "an item copy keeps its fields";
    // One node per copied folder, parent before child, each with the key it now has and its
    // parent's key.
    ASSERT_EQ(outcome.newFolders.size(), 2u);
    EXPECT_EQ(outcome.newFolders[0].parentKey, "Dest\\");
    EXPECT_EQ(outcome.newFolders[0].key, "Dest\\F\\");
    EXPECT_EQ(outcome.newFolders[1].parentKey, "Dest\\F\\");
    EXPECT_EQ(outcome.newFolders[1].key, "Dest\\F\\G\\");
    // Five rows remain under Cab\: master and F in Cab\, G and y in Cab\F\, and x in Cab\F\G\.
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Cab\\%'"), 5)
        << "the source rows stay";
}

TEST_F(PasteTest, CopySkipsANameTheDestinationHoldsInAnyCaseAndCopiesTheRest) {
    note("Dest\\", "Y");
    const CopyOutcome outcome =
        CopyRows(db(), {chosen(y, "Memo"), chosen(master, "Memo")}, "Dest\\", kToday);
    EXPECT_EQ(outcome.rowsAdded, 1);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Dest\\'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectName = 'x' AND "
                    "ObjectContainer = 'Dest\\' AND MasterID = ?",
                    {master}),
              1);
}

TEST_F(PasteTest, MovedTreeKeepsItsIdsAndShapeAndTwoSameNamedChildrenBothMove) {
    // twin and Twin both sit in F, so they clash only with each other in the source, and both must
    // still move.
    note("Cab\\F\\", "twin");
    const int twin2 = note("Cab\\F\\", "Twin");
    const MoveOutcome outcome = MoveRows(db(), {chosen(f, "Folder", "Cab\\")}, "Dest\\");
    EXPECT_TRUE(outcome.clashes.isEmpty());
    EXPECT_EQ(containerOf(f), "Dest\\");
    EXPECT_EQ(containerOf(g), "Dest\\F\\");
    EXPECT_EQ(containerOf(x), "Dest\\F\\G\\");
    EXPECT_EQ(containerOf(y), "Dest\\F\\");
    EXPECT_EQ(containerOf(twin2), "Dest\\F\\");
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Cab\\F%'"), 0)
        << "nothing left behind";
    EXPECT_EQ(field(x, "MasterID").toInt(), master);
    // Only the chosen folder is reported; G moves with it as part of its subtree and gets no entry
    // of its own.
    ASSERT_EQ(outcome.folders.size(), 1u);
    EXPECT_EQ(outcome.folders[0].oldKey, "Cab\\F\\");
    EXPECT_EQ(outcome.folders[0].node.parentKey, "Dest\\");
    EXPECT_EQ(outcome.folders[0].node.key, "Dest\\F\\");
}

TEST_F(PasteTest, MoveIntoItsOwnContainerClashesWithItselfAndChangesNothing) {
    const QStringList before = snapshot();
    const MoveOutcome outcome = MoveRows(db(), {chosen(g, "Folder"), chosen(y, "Memo")}, "Cab\\F\\");
    // G counts as a clash with itself. y, an item already in the destination, stays without any
    // message.
    EXPECT_EQ(outcome.clashes, QStringList({"G  already exists."}));
    EXPECT_EQ(snapshot(), before) << "an item already there stays silently";
}

TEST_F(PasteTest, AClashOfOneEntryLeavesItWhereItWasAndTheOthersMove) {
    note("Dest\\", "f");
    const int z = note("Cab\\", "z");
    const MoveOutcome outcome =
        MoveRows(db(), {chosen(y, "Memo"), chosen(f, "Folder"), chosen(z, "Memo")}, "Dest\\");
    EXPECT_EQ(outcome.clashes, QStringList({"F  already exists."}));
    EXPECT_EQ(containerOf(y), "Dest\\");
    EXPECT_EQ(containerOf(z), "Dest\\");
    EXPECT_EQ(containerOf(f), "Cab\\");
    EXPECT_EQ(containerOf(g), "Cab\\F\\");
}

// Names compare as New Folder compares them: letter case in every alphabet and either Unicode
// form of an accented letter are one name.
TEST_F(PasteTest, CopyAndMoveFindAClashInAnyAlphabetsCaseAndEitherUnicodeForm) {
    note("Dest\\", QString::fromUtf8("\xc3\x84RGER"));
    folderIn("Dest\\", QString::fromUtf8("\xc3\x96"
                                         "DLAND"));
    const int copied = note("Cab\\", QString::fromUtf8("\xc3\xa4rger"));
    const int copiedDecomposed = note("Cab\\", QString::fromUtf8("a\xcc\x88rger"));
    const CopyOutcome copy =
        CopyRows(db(), {chosen(copied, "Memo"), chosen(copiedDecomposed, "Memo")}, "Dest\\", kToday);
    EXPECT_EQ(copy.rowsAdded, 0);

    const int moved = folderIn("Cab\\", QString::fromUtf8("\xc3\xb6"
                                                          "dland"));
    const int movedDecomposed = note("Cab\\", QString::fromUtf8("O\xcc\x88"
                                                                "dland"));
    const MoveOutcome move =
        MoveRows(db(), {chosen(moved, "Folder"), chosen(movedDecomposed, "Memo")}, "Dest\\");
    EXPECT_EQ(move.clashes, QStringList({QString::fromUtf8("\xc3\xb6"
                                                           "dland  already exists."),
                                         QString::fromUtf8("O\xcc\x88"
                                                           "dland  already exists.")}));
    EXPECT_EQ(containerOf(moved), "Cab\\");
    EXPECT_EQ(containerOf(movedDecomposed), "Cab\\");
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Dest\\'"), 2);
}

// The two sources sit in different containers. Once the first has been placed in Dest\, the second
// clashes with it, so copy adds one row and move leaves fourth where it was.
TEST_F(PasteTest, EntriesOfOnePasteClashWithThoseItPlacedBeforeThem) {
    const int first = note("Cab\\", "Report");
    const int second = note("Cab\\F\\", "REPORT");
    const int third = note("Cab\\", "Letter");
    const int fourth = note("Cab\\F\\", "letter");
    const CopyOutcome copy =
        CopyRows(db(), {chosen(first, "Memo"), chosen(second, "Memo")}, "Dest\\", kToday);
    EXPECT_EQ(copy.rowsAdded, 1) << "the second copy would stand beside the first";

    const MoveOutcome move =
        MoveRows(db(), {chosen(third, "Memo"), chosen(fourth, "Memo")}, "Dest\\");
    EXPECT_EQ(move.clashes, QStringList({"letter  already exists."}));
    EXPECT_EQ(containerOf(third), "Dest\\");
    EXPECT_EQ(containerOf(fourth), "Cab\\F\\");
}

TEST_F(PasteTest, PrefixTestsTakeNamesLiterallyAndInTheCatalogueCase) {
    // A folder named a_b beside axb checks that the subtree prefix is matched as literal text, so
    // _ does not stand for any letter and axb's child stays.
    const int wild = folderIn("Cab\\", "a_b");
    const int wildChild = note("Cab\\a_b\\", "in wild");
    folderIn("Cab\\", "axb");
    const int plainChild = note("Cab\\axb\\", "in plain");
    MoveRows(db(), {chosen(wild, "Folder")}, "Dest\\");
    EXPECT_EQ(containerOf(wildChild), "Dest\\a_b\\");
    EXPECT_EQ(containerOf(plainChild), "Cab\\axb\\") << "_ is no wildcard";

    // The subfolder refusal: a destination at or beneath the folder, in any case, and no other.
    const struct {
        const char* destination;
        bool refused;
    } cases[] = {
        {"Cab\\F\\G\\", true}, {"cab\\f\\", true}, {"Dest\\Cab\\F\\", false}, {"Cab\\F2\\", false}};
    for (const auto& c : cases) {
        const PasteList list = PreparePaste(
            db(), {chosen(f, "Folder"), chosen(y, "Memo"), chosen(1, "Cabinet")}, c.destination, true);
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(list.refusals.size(), c.refused ? 1 : 0);
        ASSERT_EQ(list.entries.size(), c.refused ? 1u : 2u) << "a cabinet never goes";
        EXPECT_EQ(list.entries.back().ObjectID, y) << "the other entries are still pasted";
    }
    // The last argument picks the verb of the refusal, move when true and copy when false.
    EXPECT_EQ(
        PreparePaste(db(), {chosen(f, "Folder")}, "Cab\\F\\G\\", true).refusals,
        QStringList({"Can not move F, the destination folder is a subfolder of the source."}));
    EXPECT_EQ(
        PreparePaste(db(), {chosen(f, "Folder")}, "Cab\\F\\", false).refusals,
        QStringList({"Can not copy F, the destination folder is a subfolder of the source."}));
}

TEST_F(PasteTest, APasteIntoAContainerWithoutARowIsNotOffered) {
    // Only the exact key of an existing container row counts. Another spelling, an item's path, a
    // missing folder and the empty key are all false.
    EXPECT_TRUE(ContainerRowExists(db(), "Dest\\"));
    EXPECT_TRUE(ContainerRowExists(db(), "Cab\\F\\G\\"));
    EXPECT_FALSE(ContainerRowExists(db(), "cab\\f\\g\\"))
        << "spelled otherwise, what is pasted there would stand under no node of the tree";
    EXPECT_FALSE(ContainerRowExists(db(), "Cab\\F\\y\\")) << "an item is no container";
    EXPECT_FALSE(ContainerRowExists(db(), "Gone\\"));
    EXPECT_FALSE(ContainerRowExists(db(), "Cab\\Gone\\"));
    EXPECT_FALSE(ContainerRowExists(db(), ""));
}

TEST_F(PasteTest, APathLongerThanItsFieldRefusesTheWholePasteAndWritesNothing) {
    // deepKey is 5 + 246 + 1 = 252 characters. F's key under it would be 254 and G's 256, over
    // 255, so F is refused. Moving G alone gives G 254 and x a container of 254, which fits.
    const QString longName(246, QLatin1Char('L'));
    const int deep = folderIn("Dest\\", longName);
    const QString deepKey = "Dest\\" + longName + "\\";
    const QStringList before = snapshot();
    // The first entry would fit; the folder's subtree would not.
    const CopyOutcome copied =
        CopyRows(db(), {chosen(y, "Memo"), chosen(f, "Folder")}, deepKey, kToday);
    EXPECT_EQ(copied.refusal, "Can not copy F, its path would be longer than 255 characters.");
    EXPECT_EQ(snapshot(), before);

    const MoveOutcome moved = MoveRows(db(), {chosen(y, "Memo"), chosen(f, "Folder")}, deepKey);
    EXPECT_EQ(moved.refusal, "Can not move F, its path would be longer than 255 characters.");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(MoveRows(db(), {chosen(g, "Folder")}, deepKey).refusal.isEmpty())
        << "a shallower folder fits";
    EXPECT_EQ(containerOf(x), deepKey + "G\\");
    Q_UNUSED(deep);
}

// Another program deleted the destination after it was chosen (while a refusal box was up):
// the copy and the move find it gone inside their own transaction and write nothing.
TEST_F(PasteTest, ACopyOrMoveIntoADestinationDeletedMeanwhileWritesNothing) {
    // A second connection deletes Dest\'s row after the destination has been chosen, so each
    // operation finds it gone inside its own transaction.
    auto other = engine::Database::open(path, DatabasePassword());
    other->execute("DELETE FROM Object WHERE ObjectID = ?", {dest});
    const QStringList before = snapshot();
    const CopyOutcome copied =
        CopyRows(db(), {chosen(f, "Folder", "Cab\\"), chosen(y, "Memo")}, "Dest\\", kToday);
    EXPECT_TRUE(copied.destinationGone);
    EXPECT_EQ(copied.rowsAdded, 0);
    EXPECT_TRUE(copied.newFolders.empty());
    EXPECT_EQ(snapshot(), before);
    const MoveOutcome moved = MoveRows(db(), {chosen(f, "Folder"), chosen(y, "Memo")}, "Dest\\");
    EXPECT_TRUE(moved.destinationGone);
    EXPECT_TRUE(moved.folders.empty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(DestinationGoneText("Dest\\"), "Dest\\ no longer exists.");
}

// Near the largest identifier a copy takes what is left and no more: a paste that would need
// identifiers past it writes nothing (never a negative one) and says so.
TEST_F(PasteTest, APasteThatWouldNeedIdentifiersPastTheLargestWritesNothingAndSaysSo) {
    // Giving y 2147483645 leaves two identifiers up to 2147483647. Copying F needs four (F, G, x,
    // y), so a DbError is thrown and nothing is written.
    db().execute(
        "UPDATE Object SET ObjectID = 2147483645, MasterID = 2147483645 WHERE "
        "ObjectID = ?",
        {y});
    const QStringList before = snapshot();
    QString told;
    try {
        CopyRows(db(), {chosen(f, "Folder", "Cab\\")}, "Dest\\", kToday);
    } catch (const engine::DbError& error) {
        told = error.description();
    }
    EXPECT_EQ(told,
              "The rows cannot all be added: they would need identifiers past the largest "
              "there is, 2147483647. None of them was written.");
    EXPECT_EQ(snapshot(), before);
    // Two identifiers are left: a paste of two items takes them.
    EXPECT_EQ(CopyRows(db(), {chosen(master, "Memo"), chosen(2147483645, "Memo")}, "Dest\\", kToday)
                  .rowsAdded,
              2);
    EXPECT_EQ(count("SELECT max(ObjectID) FROM Object"), 2147483647);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectID <= 0"), 0);
}

TEST_F(PasteTest, AFailurePartWayThroughAMoveOrACopyLeavesEveryRowAsItWas) {
    const int z = note("Cab\\", "z");
    const QStringList before = snapshot();
    // The injected trigger fails on z's update. z is the last entry, so the rows of F's subtree
    // and y, already moved, must roll back.
    failWhen("AFTER UPDATE", QString("new.ObjectID = %1").arg(z));
    EXPECT_NE(
        testing_support::ErrorNumberOf([&] {
            MoveRows(db(), {chosen(f, "Folder"), chosen(y, "Memo"), chosen(z, "Memo")}, "Dest\\");
        }),
        0);
    EXPECT_EQ(snapshot(), before);
    // The trigger is dropped, so the copy below fails only on its own trigger.
    db().execute("DROP TRIGGER injected_failure");

    // y lies in Cab\F\, so its row is inserted while F's subtree is being copied, after F, G and x
    // have been written, and all of them must roll back.
    failWhen("AFTER INSERT", "new.ObjectName = 'y'");
    EXPECT_NE(testing_support::ErrorNumberOf(
                  [&] { CopyRows(db(), {chosen(f, "Folder")}, "Dest\\", kToday); }),
              0);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
