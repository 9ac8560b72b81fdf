/*
 * Exercises the login-row helpers on a newly made catalogue whose UserTab is emptied for each
 * test. The tests cover adding the admin row twice, replacing a single stored login, matching
 * names and passwords, and changing or removing a password. They also check that a table already
 * holding two rows is left alone.
 */
#include "catalogue/login_rows.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class LoginRowsTest : public ::testing::Test {
  protected:
    LoginRowsTest()
        : db(engine::Database::open(testing_support::MakeCatalogue(folder.path("c.vyx")),
                                    DatabasePassword())) {
        // Emptied so each test starts from a table without rows, whatever rows the new catalogue
        // was made with.
        db->execute("DELETE FROM UserTab");
    }

    // Counts the rows by reading every row of the table.
    qint64 rows() { return db->openRecordset("SELECT * FROM UserTab").recordCount(); }

    // Members are destroyed in reverse order, so db is closed before the temporary folder holding
    // its file is removed.
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    std::unique_ptr<engine::Database> db;
};

TEST_F(LoginRowsTest, AnEmptyTableGetsOneLoginFreeRow) {
    EXPECT_FALSE(FirstLoginName(*db));
    EXPECT_FALSE(LoginNeeded(*db));
    AddAdminLoginRow(*db);
    AddAdminLoginRow(*db);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(FirstLoginName(*db).value_or(""), "admin");
    EXPECT_FALSE(LoginNeeded(*db)) << "the admin row has no password";
}

TEST_F(LoginRowsTest, StoredLoginIsCheckedChangedAndRemoved) {
    StoreOnlyLogin(*db, "ann", "first");
    StoreOnlyLogin(*db, "bob", "secret");
    EXPECT_EQ(rows(), 1) << "the one row is replaced, not joined by another";
    EXPECT_TRUE(LoginNeeded(*db));
    const struct {
        const char* name;
        const char* password;
        bool matches;
    } checks[] = {{"bob", "secret", true},
                  {"bob", "Secret", false},
                  {"ann", "first", false},
                  {"bob", "", false}};
    for (const auto& c : checks)
        EXPECT_EQ(LoginMatches(*db, c.name, c.password), c.matches) << c.name << c.password;

    // A wrong old password makes the call return false. The next line confirms that the stored
    // password still matches.
    EXPECT_FALSE(ChangeLoginPassword(*db, "bob", "wrong", "new"));
    EXPECT_TRUE(LoginMatches(*db, "bob", "secret")) << "a wrong old password changes nothing";
    EXPECT_TRUE(ChangeLoginPassword(*db, "bob", "secret", "new"));
    EXPECT_TRUE(LoginMatches(*db, "bob", "new"));
    // An empty new password still reports success, but it deletes the row. So the table is empty
    // and no login is needed.
    EXPECT_TRUE(ChangeLoginPassword(*db, "bob", "new", ""));
    EXPECT_EQ(rows(), 0) << "an empty new password removes the login";
    EXPECT_FALSE(LoginNeeded(*db));
}

TEST_F(LoginRowsTest, SeveralRowsWrittenElsewhereAreLeftAsTheyAre) {
    // Two rows are written directly, without the helpers. With more than one row present,
    // StoreOnlyLogin leaves the table unchanged, so z/pw never matches.
    db->insert("UserTab", {{"LoginName", "x"}, {"LoginPassword", "1"}});
    db->insert("UserTab", {{"LoginName", "y"}, {"LoginPassword", "2"}});
    StoreOnlyLogin(*db, "z", "pw");
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(LoginMatches(*db, "z", "pw"));
}

}  // namespace
