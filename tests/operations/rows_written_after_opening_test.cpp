// Rows another tool writes, with the schema's checks off, while the program has the catalogue
// open: the opening's look at the identifiers has passed, so the paste and the delete meet them
// as they come.
#include "catalogue/db_password.h"
#include "catalogue/stored_path.h"
#include "operations/delete_objects.h"
#include "operations/paste_objects.h"
#include "operations_fixture.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>

namespace {

using testing_support::OperationsTest;

// Home\ and Taxes\ with the folders 2002 and Tax1; note 8 in 2002, note 7 in Tax1, and note 13
// in Home\, whose file another row may name.
class RowsWrittenAfterOpeningTest : public OperationsTest {
  protected:
    RowsWrittenAfterOpeningTest() {
        cabinet("Home");
        cabinet("Taxes");
        folderIn("Taxes\\", "2002");
        lastId = 5;
        tax1 = folderIn("Taxes\\", "Tax1");
        note("Taxes\\Tax1\\", "In Tax1", {{"Description", "seven"}});
        note("Taxes\\2002\\", "Where the receipts are", {{"Description", "eight"}});
        EXPECT_EQ(lastId, 8);
        state.CurrentDbPath = path;
        db();  // the program has the file open, and looked at it
    }

    // Writes as another tool would, through a connection of its own, with the checks off.
    void writeAsAnotherTool(const QString& statements) {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        for (const QString& sql : statements.split("; ", Qt::SkipEmptyParts))
            other->execute(sql);
    }

    QStringList shown() { return fakes.messageBox().texts(); }

    int tax1 = 0;
};

constexpr const char* kDropObjectKeys =
    "DROP INDEX \"Object.ObjectID\"; DROP INDEX \"Object.UniqIndex\"; ";
constexpr const char* kInsert =
    "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type, "
    "Description) VALUES ";

TEST_F(RowsWrittenAfterOpeningTest, APasteOfAFolderHoldingARowItCannotTakeAsItselfCopiesNothing) {
    const struct {
        const char* row;
        const char* told;
    } cases[] = {
        {"(8, 8, 'Memo', 'Twin note', 'Taxes\\Tax1\\', 'Notes', 'twin')",
         "Taxes\\Tax1\\Twin note shares its ObjectID 8 with another row, which only another "
         "program can have written, so that an action on either would reach both."},
        {"(12.6, 12.6, 'Memo', 'Odd note', 'Taxes\\Tax1\\', 'Notes', 'odd')",
         "Taxes\\Tax1\\Odd note was written by another program with 12.6 in its field ObjectID, "
         "which this program cannot hold as an identifier."},
        {"(0.4, 9, 'Memo', 'Odd note', 'Taxes\\Tax1\\', 'Notes', 'odd')",
         "Taxes\\Tax1\\Odd note was written by another program with 0.4 in its field ObjectID, "
         "which this program cannot hold as an identifier."},
        {"('nine', 9, 'Memo', 'Odd note', 'Taxes\\Tax1\\', 'Notes', 'odd')",
         "Taxes\\Tax1\\Odd note was written by another program with the text 'nine' in its "
         "field ObjectID, which this program cannot hold as an identifier."},
        {"(9, 13.4, 'Memo', 'Odd copy', 'Taxes\\Tax1\\', 'Notes', 'odd')",
         "Taxes\\Tax1\\Odd copy was written by another program with 13.4 in its field MasterID, "
         "which this program cannot hold as an identifier."},
    };
    const QString start = folder.path("start.vyx");
    state.CurrentDb.close();
    ASSERT_TRUE(QFile::copy(path, start));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        state.CurrentDb.close();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(start, path));
        db();
        writeAsAnotherTool(QString(kDropObjectKeys) + kInsert + c.row);
        const QStringList before = snapshot();
        fakes.messageBox().clear();

        PasteCopiedObjects(state, db(), {{tax1, "Folder", "Taxes\\"}}, "Home\\");

        EXPECT_EQ(snapshot(), before) << "nothing of the folder is copied";
        EXPECT_EQ(shown(), QStringList{QString("Nothing was copied: ") + c.told});
    }
    // The row of the last case, a copy whose master is 13.4, pasted by itself.
    const QStringList before = snapshot();
    fakes.messageBox().clear();

    PasteCopiedObjects(state, db(), {{9, "Memo", "Taxes\\Tax1\\"}}, "Home\\");

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shown(), QStringList{QString("Nothing was copied: ") + std::end(cases)[-1].told});
}

TEST_F(RowsWrittenAfterOpeningTest, APasteBesideARowWithATextIdentifierTakesNewOnesPastTheLargest) {
    // A text sorts above every number: taken for the largest identifier it read as 0.
    writeAsAnotherTool(QString(kInsert) +
                       "('nine', 9, 'Memo', 'Odd note', 'Home\\', 'Notes', 'odd')");

    PasteCopiedObjects(state, db(), {{tax1, "Folder", "Taxes\\"}}, "Home\\");

    EXPECT_TRUE(shown().isEmpty()) << shown().join(" | ").toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Home\\' AND "
                    "ObjectName = 'Tax1' AND ObjectID = 9"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Home\\Tax1\\' AND "
                    "ObjectName = 'In Tax1' AND ObjectID = 10"),
              1);
}

TEST_F(RowsWrittenAfterOpeningTest, ADeleteKeepsAFileThatARowWrittenWithAnOddIdentifierNames) {
    QDir().mkpath(folder.path("docs"));
    const QString file = testing_support::WriteFile(folder.path("docs/receipt.txt"), "bytes");
    const int item = add("Electronic Files", "receipt.txt", "Home\\",
                         {{"FilePath", MakeNetworkPath(file)}, {"Status", 1}});
    ASSERT_EQ(item, 9);
    db().execute("UPDATE Object SET ObjectID = 13, MasterID = 13 WHERE ObjectID = 9");
    lastId = 13;
    const QString start = folder.path("start.vyx");
    state.CurrentDb.close();
    ASSERT_TRUE(QFile::copy(path, start));
    // 12.6 and 4294967309 read at 32 bits are 13; 99 is plainly another item.
    for (const char* id : {"12.6", "4294967309", "99"}) {
        SCOPED_TRACE(id);
        state.CurrentDb.close();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(start, path));
        db();
        writeAsAnotherTool(
            QString("INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                    "ObjectContainer, FilePath, Status) VALUES (%1, %1, 'Electronic Files', "
                    "'Same receipt', 'Taxes\\2002\\', ?, 1)")
                .arg(id)
                .replace("?", "'" + MakeNetworkPath(file) + "'"));
        fakes.messageBox().clear();
        fakes.messageBox().answer(platform::MsgAnswer::Yes);

        DeleteObjects(state, {{13, "Electronic Files", "Home\\", "receipt.txt"}}, true);

        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectID = 13"), 1);
        // Asked about the file first, then told why it stays.
        ASSERT_EQ(shown().size(), 2);
        EXPECT_EQ(shown().back(), "Home\\receipt.txt was not deleted: its file " + file +
                                      " is also registered as Taxes\\2002\\Same receipt.");
    }
}

TEST_F(RowsWrittenAfterOpeningTest, ADeleteTellsOfARowWithAMasterItCannotHoldAndTakesTheRest) {
    const int cabinet = 1;
    note("Home\\", "Plain note");
    writeAsAnotherTool(QString(kInsert) +
                       "(20, 13.4, 'Memo', 'Odd copy', 'Home\\', 'Notes', 'odd')");
    const QString told =
        "Home\\Odd copy was not deleted: it was written by another program with 13.4 in its "
        "field MasterID, which this program cannot hold as an identifier.";
    // Asked twice in one session: the row stays as it is, and is told the same each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        fakes.messageBox().clear();
        fakes.messageBox().answer(platform::MsgAnswer::Yes);  // the cabinet is not empty

        DeleteObjects(state, {{cabinet, "Cabinet", {}, "Home"}}, false);

        ASSERT_EQ(shown().size(), 2);
        EXPECT_EQ(shown().back(), told);
        EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'Home\\'"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectID = ?", {cabinet}), 1);
        EXPECT_EQ(count("SELECT count(*) FROM Object WHERE MasterID = 13.4"), 1);
    }
}

}  // namespace
