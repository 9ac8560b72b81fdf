/*
 * Tests CatalogueFiles::createDB and ValidateDbVersion on real files in a temporary folder, with
 * message boxes captured by FakeServices. createDB must write the five tables and the version row,
 * encrypt the file with DatabasePassword, make the new file current only when no file was current
 * or when it replaces the current one, and report a failure in one box with its reason while
 * leaving nothing behind. VersionCheckTest builds files in older layouts and checks that the
 * version check adds what is missing only once, leaves a different version as it is, and still
 * finishes on its own file if events switch or release the shared connection.
 */
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using engine::Database;
using engine::FieldKind;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

// Returns the names in the order tableDefs gives them, so the comparison below also checks the
// order of the tables.
QStringList tableNames(Database& db) {
    QStringList names;
    for (const auto& table : db.tableDefs())
        names << table.name;
    return names;
}

class CreateDbTest : public ::testing::Test {
  protected:
    // Returns an empty array when the file cannot be opened, so a comparison fails instead of
    // throwing.
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeServices fakes;
    TempFolder folder;
    AppState state;
};

TEST_F(CreateDbTest, NewFileHasTheFiveTablesAndTheVersionRow) {
    const QString path = folder.path("new.vyx");
    EXPECT_TRUE(CatalogueFiles(state).createDB(path));

    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
    // createDB leaves the connection open on the new file, so the checks below read it through
    // state.
    ASSERT_NE(state.CurrentDb, nullptr) << "with none current before, the new file stays current";
    EXPECT_EQ(state.CurrentDbPath, path);
    Database& db = *state.CurrentDb;
    EXPECT_EQ(tableNames(db),
              QStringList({"Object", "Migration", "UserTab", "Annotation", "Custom"}));
    const auto custom = db.openRecordset("SELECT ParamName, ParamValue FROM Custom");
    // Exactly one row: the version row written at creation.
    ASSERT_EQ(custom.recordCount(), 1);
    EXPECT_EQ(custom["ParamName"].toString(), "VersionNo");
    EXPECT_EQ(custom["ParamValue"].toString(), "1.0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM UserTab").toInt(), 0);

    // Nothing of the build is left beside the file.
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files | QDir::Hidden), QStringList({"new.vyx"}));
}

TEST_F(CreateDbTest, NewFileDoesNotOpenWithoutThePassword) {
    const QString path = folder.path("new.vyx");
    CatalogueFiles(state).createDB(path);
    state.CurrentDb.close();
    // Both a null password and a wrong one must fail with Unreadable; only DatabasePassword opens
    // the file (checked below).
    for (const QString& password : {QString(), QStringLiteral("not the one")}) {
        try {
            Database::open(path, password);
            FAIL() << "opened with " << password.toStdString();
        } catch (const engine::DbError& error) {
            EXPECT_EQ(error.number(), engine::errc::Unreadable);
        }
    }
    EXPECT_NO_THROW(Database::open(path, DatabasePassword()));
}

TEST_F(CreateDbTest, CreatingWhileAnotherIsCurrentLeavesThatOneCurrent) {
    const QString a = testing_support::MakeCatalogue(folder.path("a.vyx"));
    // Opening a through GetDatabase makes it current before b is created.
    ASSERT_NE(GetDatabase(state, a), nullptr);
    const QString b = folder.path("b.vyx");
    CatalogueFiles(state).createDB(b);
    EXPECT_EQ(state.CurrentDbPath, a);
    ASSERT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDb->path(), a);
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(CreateDbTest, ErrorIsShownOnceAndLeavesNoFile) {
    const QString path = folder.path("no such folder/new.vyx");
    EXPECT_FALSE(CatalogueFiles(state).createDB(path));
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u)
        << fakes.messageBox().texts().join("\n").toStdString();
    const auto& box = fakes.messageBox().shown().front();
    EXPECT_TRUE(box.text.startsWith("Error # ")) << box.text.toStdString();
    // The number and line fields are left empty around " at line ".
    EXPECT_TRUE(box.text.contains(" at line  . ")) << "no statement number in this box";
    EXPECT_EQ(box.icon, platform::MsgIcon::None);
    EXPECT_FALSE(QFile::exists(path));
    // A failed creation leaves no file current when none was current before.
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
}

// The file is built under a temporary name beside it: whatever name a catalogue may have (the
// file system's limit less room for the journal beside it), the temporary one fits too; a name
// longer than that, or a folder that is not there, is named as the reason.
TEST_F(CreateDbTest, EveryNameTheFileSystemTakesCanBeMadeAndAFailureSaysWhy) {
    const QString names[] = {QString(243, 'n') + ".vyx",             // 247 bytes
                             QString(121, QChar(0x0444)) + ".vyx"};  // 246 bytes, 125 characters
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        EXPECT_TRUE(CatalogueFiles(state).createDB(folder.path(name)));
        EXPECT_TRUE(fakes.messageBox().shown().empty())
            << fakes.messageBox().texts().join("\n").toStdString();
        EXPECT_TRUE(QFile::exists(folder.path(name)));
        // An empty path releases the shared connection, so each round starts with no file current.
        GetDatabase(state, "");
    }

    const struct {
        QString path;
        QString reason;
    } failures[] = {
        {folder.path(QString(244, 'n') + ".vyx"),
         "its name is longer than the 247 bytes a catalogue's name may take on this disk."},
        {folder.path("none/new.vyx"), "the folder '" + folder.path("none") + "' does not exist."},
    };
    // The box log is cleared for each case, so exactly one text belongs to that failure.
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.reason.toStdString());
        fakes.messageBox().clear();
        EXPECT_FALSE(CatalogueFiles(state).createDB(failure.path));
        ASSERT_EQ(fakes.messageBox().texts().size(), 1);
        // The text names the full path and the reason for the failure.
        EXPECT_TRUE(fakes.messageBox().texts()[0].contains(
            "The catalogue file '" + failure.path + "' could not be created: " + failure.reason))
            << fakes.messageBox().texts()[0].toStdString();
    }
}

// A file that could not be removed before (the folder cannot be written) stays at the path: the
// caller learns that no new file was made, and the box says why.
TEST_F(CreateDbTest, CreatingInAReadOnlyFolderFailsSaysWhyAndLeavesTheOldFile) {
    // Runs as an unprivileged user, so the folder's permissions apply; a user who can write anyway
    // skips the test.
    testing_support::RunUnprivileged(folder.root(), [&] {
        const QString sub = folder.path("locked");
        ASSERT_TRUE(QDir().mkdir(sub));
        const QString path = testing_support::MakeCatalogue(sub + "/old.vyx");
        const QByteArray before = bytesOf(path);
        const testing_support::ReadOnlyFolder readOnly(sub);
        if (readOnly.writableAnyway())
            GTEST_SKIP() << "this user writes into any folder";

        EXPECT_FALSE(CatalogueFiles(state).createDB(path));
        // The box carries error number 3051, the read-only folder as the reason and the engine as
        // the source.
        EXPECT_EQ(
            fakes.messageBox().texts(),
            QStringList({"Error # 3051 at line  . The database can't be written: the folder '" +
                         sub + "' is read-only. . reported by Engine.DBEngine"}));
        // The old catalogue must stay byte for byte as it was.
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(state.CurrentDb, nullptr);
    });
}

TEST_F(CreateDbTest, CreatingOverTheCurrentFileReplacesItAndKeepsItCurrent) {
    const QString path = testing_support::MakeCatalogue(folder.path("cur.vyx"));
    Database* db = GetDatabase(state, path);
    ASSERT_NE(db, nullptr);
    // The row gives the old file content, so the replacement shows as an empty Object table.
    db->insert(
        "Object",
        {{"ObjectID", 1}, {"MasterID", 1}, {"ObjectType", "Cabinet"}, {"ObjectName", "Old"}});

    CatalogueFiles(state).createDB(path);
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
    ASSERT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, path);
    // No rows are left, so the file was rebuilt, and it is still the current one.
    EXPECT_EQ(state.CurrentDb->scalar("SELECT count(*) FROM Object").toInt(), 0);
}

// Files made by older versions of the program: no Custom table, UserTab with one field.
class VersionCheckTest : public CreateDbTest {
  protected:
    // Builds an old layout: Object and UserTab, optionally without UserTab's last field, one admin
    // row, and a Custom table with a version row only when version is not null; the password is
    // set last.
    QString makeOldFile(const QString& name, bool withLoginPassword, const char* version) {
        const QString path = folder.path(name);
        auto db = Database::create(path);
        db->appendTable(ObjectTableDef());
        engine::TableDef userTab = UserTabTableDef();
        if (!withLoginPassword)
            userTab.fields.pop_back();
        db->appendTable(userTab);
        db->insert("UserTab", {{"LoginName", "admin"}});
        if (version) {
            db->appendTable(CustomTableDef());
            db->insert("Custom", {{"ParamName", "VersionNo"}, {"ParamValue", version}});
        }
        db->changePassword(DatabasePassword());
        return path;
    }

    bool check(const QString& path) {
        // Checks against version "1.0"; on success the file becomes current (the tests then read
        // state.CurrentDb).
        return CatalogueFiles(state).ValidateDbVersion(path, DbConnectString(), "1.0");
    }
};

TEST_F(VersionCheckTest, UserTabGainsLoginPasswordAndKeepsItsRows) {
    const QString path = makeOldFile("old.vyx", false, "1.0");
    ASSERT_TRUE(check(path));
    Database& db = *state.CurrentDb;
    const auto fields = db.tableDef("UserTab").fields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1].name, "LoginPassword");
    EXPECT_EQ(fields[1].kind, FieldKind::Text);
    // The added field is Text of size 20 and allows zero length; the existing admin row gets null
    // in it.
    EXPECT_EQ(fields[1].effectiveSize(), 20);
    EXPECT_TRUE(fields[1].zeroLengthAllowed());
    const auto rows = db.openRecordset("SELECT * FROM UserTab");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["LoginName"].toString(), "admin");
    EXPECT_TRUE(rows["LoginPassword"].isNull());

    // A second check must not add the field again: there are still two fields.
    ASSERT_TRUE(check(path));
    EXPECT_EQ(state.CurrentDb->tableDef("UserTab").fields.size(), 2u);
}

TEST_F(VersionCheckTest, FileWithoutCustomGetsTheTableIndexAndRow) {
    const QString path = makeOldFile("old.vyx", true, nullptr);
    ASSERT_TRUE(check(path));
    Database& db = *state.CurrentDb;
    const auto custom = db.tableDef("Custom");
    // Custom is created with one unique index, ParamName, and a "1.0" row; a second check leaves
    // one row.
    ASSERT_EQ(custom.indexes.size(), 1u);
    EXPECT_EQ(custom.indexes[0].name, "ParamName");
    EXPECT_TRUE(custom.indexes[0].unique);
    const auto rows = db.openRecordset("SELECT ParamName, ParamValue FROM Custom");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["ParamValue"].toString(), "1.0");
    ASSERT_TRUE(check(path));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Custom").toInt(), 1);
}

TEST_F(VersionCheckTest, OtherVersionAnswersTrueAndChangesNothing) {
    const QString path = makeOldFile("other.vyx", true, "2.5");
    // Version "2.5" differs from the expected "1.0", yet the answer is true and the stored value
    // stays.
    EXPECT_TRUE(check(path));
    const auto rows = state.CurrentDb->openRecordset("SELECT ParamValue FROM Custom");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["ParamValue"].toString(), "2.5");
}

// The check lets events run before it appends Custom; what runs there may switch the shared
// connection to another file or release it, which frees the handle the check began with.
TEST_F(VersionCheckTest, ConnectionSwitchedWhileTheCheckLetsEventsRunIsAskedForAgain) {
    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    const struct {
        const char* label;
        QString switchTo;
    } cases[] = {{"switched to another file", other}, {"released", QString()}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = makeOldFile(QStringLiteral("old%1.vyx").arg(++n), true, nullptr);
        // Queued, so it runs only when the check lets events run; an empty switchTo releases the
        // connection.
        QMetaObject::invokeMethod(
            qApp, [&] { GetDatabase(state, c.switchTo); }, Qt::QueuedConnection);

        EXPECT_TRUE(check(path));

        ASSERT_NE(state.CurrentDb, nullptr);
        // Even after the switch, the check finishes on its own file and writes the version row
        // into it.
        EXPECT_EQ(state.CurrentDb->path(), path);
        EXPECT_EQ(state.CurrentDbPath, path);
        EXPECT_EQ(Database::open(path, DatabasePassword())
                      ->scalar("SELECT ParamValue FROM Custom WHERE ParamName = 'VersionNo'")
                      .toString(),
                  "1.0");
        EXPECT_TRUE(fakes.messageBox().shown().empty())
            << fakes.messageBox().texts().join("\n").toStdString();
    }
}

TEST_F(VersionCheckTest, FileThatCannotBeOpenedAnswersFalse) {
    const QString path = folder.path("missing.vyx");
    // A missing file gives false, shows one box and is not created by the check.
    EXPECT_FALSE(check(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(fakes.messageBox().shown().size(), 1u);
}

}  // namespace
