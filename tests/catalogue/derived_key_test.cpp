// The key derived for a file's salt, which the engine keeps for the run, is the key the engine
// derives from the passphrase itself: a file keyed with the passphrase reads under it, and
// only under the key of its own salt.
#include "catalogue/derived_key.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/temp_folder.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Whether a bare connection keyed with `key` as given reads the file's schema.
bool readsUnder(const QString& path, const QByteArray& key) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_key(db, key.constData(), int(key.size()));
    const int rc =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

TEST(DerivedKeyTest, IsTheKeyOfTheFilesOwnSaltAndOpensItsCopies) {
    testing_support::TempFolder folder;
    const QString first = testing_support::MakeCatalogue(folder.path("first.vyx"));
    const QString second = testing_support::MakeCatalogue(folder.path("second.vyx"));
    const QByteArray passphrase = DatabasePassword().toUtf8();
    const QByteArray salt = engine::FileSalt(first);
    ASSERT_EQ(salt.size(), 16);
    ASSERT_NE(salt, engine::FileSalt(second));

    EXPECT_TRUE(readsUnder(first, passphrase));
    EXPECT_TRUE(readsUnder(first, engine::RawKeyText(engine::DerivedKey(passphrase, salt))));
    EXPECT_FALSE(readsUnder(
        first, engine::RawKeyText(engine::DerivedKey(passphrase, engine::FileSalt(second)))));
    EXPECT_FALSE(readsUnder(first, engine::RawKeyText(engine::DerivedKey("other", salt))));

    // A copy keeps the salt, and so the key; a file shorter than a salt has none.
    ASSERT_TRUE(QFile::copy(first, folder.path("copy.vyx")));
    EXPECT_NO_THROW(engine::Database::open(folder.path("copy.vyx"), DatabasePassword()));
    testing_support::WriteFile(folder.path("short.vyx"), "SQLite");
    EXPECT_TRUE(engine::FileSalt(folder.path("short.vyx")).isEmpty());
    EXPECT_TRUE(engine::DerivedKey(passphrase, QByteArray()).isEmpty());
}

}  // namespace
