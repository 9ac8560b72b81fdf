/*
 * Creates catalogue files through dbclass::createDB and checks what results: the five tables in
 * their order, one version row in Custom and an empty UserTab, no other file left in the folder, a
 * file that opens only with the database password, and the current database left as it was when
 * one was already current.
 */
#include "app/app_state.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/dbclass.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using engine::Database;
using engine::FieldKind;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

// Names in the order tableDefs() gives them, which the first test compares in full.
QStringList tableNames(Database& db) {
    QStringList names;
    for (const auto& table : db.tableDefs())
        names << table.name;
    return names;
}

class CreateDbTest : public ::testing::Test {
  protected:
    FakeServices fakes;
    TempFolder folder;
    AppState state;
};

TEST_F(CreateDbTest, NewFileHasTheFiveTablesAndTheVersionRow) {
    const QString path = folder.path("new.vyx");
    dbclass(state).createDB(path);

    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
    ASSERT_NE(state.CurrentDb, nullptr) << "with none current before, the new file stays current";
    EXPECT_EQ(state.CurrentDbPath, path);
    Database& db = *state.CurrentDb;
    EXPECT_EQ(tableNames(db),
              QStringList({"Object", "Migration", "UserTab", "Annotation", "Custom"}));
    const auto custom = db.openRecordset("SELECT ParamName, ParamValue FROM Custom");
    ASSERT_EQ(custom.recordCount(), 1);
    EXPECT_EQ(custom["ParamName"].toString(), "VersionNo");
    EXPECT_EQ(custom["ParamValue"].toString(), "1.0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM UserTab").toInt(), 0);

    // Nothing of the build is left beside the file.
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files | QDir::Hidden), QStringList({"new.vyx"}));
}

TEST_F(CreateDbTest, NewFileDoesNotOpenWithoutThePassword) {
    const QString path = folder.path("new.vyx");
    dbclass(state).createDB(path);
    // Drops the connection that createDB left current, before the file is opened directly below.
    state.CurrentDb.reset();
    for (const QString& password : {QString(), QStringLiteral("not the one")}) {
        try {
            Database::open(path, password);
            FAIL() << "opened with " << password.toStdString();
        } catch (const engine::DbError& error) {
            // An empty password and a wrong one must both report Unreadable.
            EXPECT_EQ(error.number(), engine::errc::Unreadable);
        }
    }
    EXPECT_NO_THROW(Database::open(path, DatabasePassword()));
}

TEST_F(CreateDbTest, CreatingWhileAnotherIsCurrentLeavesThatOneCurrent) {
    // Opening a through GetDatabase makes it current before b is created.
    const QString a = testing_support::makeCatalogue(folder.path("a.vyx"));
    ASSERT_NE(GetDatabase(state, a), nullptr);
    const QString b = folder.path("b.vyx");
    dbclass(state).createDB(b);
    EXPECT_EQ(state.CurrentDbPath, a);
    ASSERT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDb->path(), a);
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

}  // namespace
