/*
 * Tests the checks on new cabinet and folder names, and the catalogue rows that hold containers.
 * The name tests call plain functions and need no catalogue. The fixture builds a fresh catalogue
 * file in a temporary folder and reaches it through the session state. The row tests seed Object
 * rows and then check how container keys are looked up and how new rows get their identifiers. A
 * second connection plays another program that changes the catalogue between the dialog's check
 * and the write.
 */
#include "registration/container_rows.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/object_rules.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using testing_support::AddObjectRow;

TEST(ContainerNameTest, BlankOrBackslashNamesAreRefused) {
    EXPECT_TRUE(IsUsableContainerName("Home"));
    EXPECT_TRUE(IsUsableContainerName(" Tax 2002 "));
    EXPECT_FALSE(IsUsableContainerName(""));
    EXPECT_FALSE(IsUsableContainerName("   "));
    EXPECT_FALSE(IsUsableContainerName("\t"));
    EXPECT_FALSE(IsUsableContainerName("A\\B"));
    EXPECT_FALSE(IsUsableContainerName("A\\"));
}

// The cabinet page and the folder page refuse a name by the same words, before the catalogue is
// asked.
TEST(ContainerNameTest, BothPagesRefuseANameAlike) {
    // A 240-character parent takes a 14-character name but refuses 15 (240 + 15 = 255), and a bare
    // 255-character name is refused too, so 255 characters of parent and name already count as too
    // long.
    const QString deep = QString("D\\").repeated(120);  // 240 characters of path
    const struct {
        QString parent;
        QString name;
        QString refusal;
    } cases[] = {
        {"", "Home", ""},
        {"Home\\", " Tax 2002 ", ""},
        {"", "   ", "\"   \" is not a valid name: a name may not be blank or contain a backslash."},
        {"Home\\", "A\\B",
         "\"A\\B\" is not a valid name: a name may not be blank or contain a backslash."},
        {deep, QString(14, 'x'), ""},
        {deep, QString(15, 'x'),
         QString(15, 'x') + " cannot be added: its path would be longer than 255 characters."},
        {"", QString(255, 'c'),
         QString(255, 'c') + " cannot be added: its path would be longer than 255 characters."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewContainerNameRefusal(c.parent, c.name), c.refusal)
            << c.parent.size() << " " << c.name.toStdString();
    // The expected text has two spaces before "already", and the comparison is exact.
    EXPECT_EQ(ContainerNameTakenText("Home"), "Home  already exists.");
}

class ContainerRowsTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so folder exists before path is made from
    // it.
    ContainerRowsTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {}
    engine::Database& db() { return *GetDatabase(state, path); }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    QString path;
    AppState state;
};

TEST_F(ContainerRowsTest, OnlyAnExactlySpelledContainerExists) {
    AddObjectRow(db(), 1, "Cabinet", "Cab", {});
    AddObjectRow(db(), 2, "Folder", "Sub", "Cab\\");
    AddObjectRow(db(), 3, "Memo", "Note", "Cab\\", {{"Type", "Notes"}});
    // A name that holds a backslash is still found by its full key, spelled exactly.
    AddObjectRow(db(), 4, "Cabinet", "Old\\Name", {});  // as an older catalogue let it be
    const struct {
        const char* key;
        bool exists;
    } cases[] = {{"Cab\\", true},        {"Cab\\Sub\\", true},  {"cab\\", false},
                 {"Cab\\sub\\", false},  {"Old\\Name\\", true}, {"old\\Name\\", false},
                 {"Cab\\Note\\", false}, {"Sub\\", false},      {"Cab\\Missing\\", false},
                 {"Cab", false},         {"\\", false},         {"", false}};
    // Lookups are case-sensitive, need the closing backslash, and match only cabinet or folder
    // rows under their own parent, so a memo key or a folder key without its parent is not found.
    for (const auto& c : cases)
        EXPECT_EQ(ContainerRowExists(db(), c.key), c.exists) << c.key;
}

TEST_F(ContainerRowsTest, IdentifierIsTakenAtTheInsertAndTheLastCabinetIsTheNewest) {
    EXPECT_EQ(LastCabinetKey(db()), "");
    const ContainerEntry entry{"Zeta", "", "", "alice", QDate(2026, 6, 1)};
    // On an empty table the first cabinet gets identifier 1.
    EXPECT_EQ(AddCabinetRow(db(), entry), 1);
    AddObjectRow(db(), 2, "Cabinet", "Alpha", {});
    // A row written since the dialog last looked does not make the next add collide.
    EXPECT_EQ(AddFolderRow(db(), "Zeta\\", {"Inner", "", "", "alice", QDate(2026, 6, 1)}), 3);
    EXPECT_EQ(LastCabinetKey(db()), "Alpha\\");
    // Unlike the key lookups above, the name-taken checks ignore letter case.
    EXPECT_TRUE(CabinetNameTaken(db(), "ZETA"));
    EXPECT_TRUE(FolderNameTaken(db(), "Zeta\\", "inner"));
    EXPECT_FALSE(FolderNameTaken(db(), "Alpha\\", "Inner"));
}

// The folder's container is looked at inside the transaction that writes the folder: one that
// another program deleted after the dialog checked it takes no row.
TEST_F(ContainerRowsTest, AFolderIsNotWrittenIntoAContainerThatIsGone) {
    AddObjectRow(db(), 1, "Cabinet", "Race", {});
    auto other = engine::Database::open(path, DatabasePassword());
    other->execute("DELETE FROM Object WHERE ObjectID = 1");
    // A return of 0 means no row was written, and the count below confirms the table stays empty.
    EXPECT_EQ(AddFolderRow(db(), "Race\\", {"F1", "", "", "alice", QDate(2026, 6, 1)}), 0);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Object").toInt(), 0);
}

}  // namespace
