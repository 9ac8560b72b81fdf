// The tables of a new catalogue file as they are stored, and the file as another SQLCipher
// client sees it.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

using engine::Database;
using engine::FieldKind;
using testing_support::FakeServices;
using testing_support::MakeCatalogue;
using testing_support::TempFolder;

namespace {

// Compared member by member, in order, with the engine's field info in the test below; the helpers
// under it fill the members a kind does not use, so a size of 0 is expected from effectiveSize()
// for every kind but Text.
struct ExpectedField {
    const char* name;
    FieldKind kind;
    int size;         // Text only
    bool zeroLength;  // Text and Memo only; the other kinds have no such rule
};

// The field names are compared as one QStringList, so their order in a compound key counts:
// Migration's index must list Version, ObjectID and Type in that order.
struct ExpectedIndex {
    const char* name;
    QStringList fields;
    bool unique;
};

// Tables, fields and indexes are all matched by position against tableDefs(), not looked up by
// name, so the order written here is part of what the test checks.
struct ExpectedTable {
    const char* name;
    std::vector<ExpectedField> fields;
    std::vector<ExpectedIndex> indexes;
};

// Read as the zeroLength column of the table below.
constexpr bool yes = true;
constexpr bool no = false;
ExpectedField text(const char* name, int size, bool zeroLength) {
    return {name, FieldKind::Text, size, zeroLength};
}
ExpectedField memo(const char* name, bool zeroLength) {
    return {name, FieldKind::Memo, 0, zeroLength};
}
// Every kind other than Text and Memo is expected with size 0 and with zeroLengthAllowed()
// reporting true.
ExpectedField of(const char* name, FieldKind kind) {
    return {name, kind, 0, true};
}

// Short names so that each row of the table reads like a declaration.
const FieldKind Long = FieldKind::Long;
const FieldKind Integer = FieldKind::Integer;
const FieldKind Date = FieldKind::DateTime;
const FieldKind YesNo = FieldKind::YesNo;

// clang-format off
const std::vector<ExpectedTable>& expectedTables() {
    // Built once, on the first call. Object is expected to carry two unique indexes on the same
    // ObjectID field.
    static const std::vector<ExpectedTable> tables = {
        {"Object",
         {of("ObjectID", Long),
          of("MasterID", Long),
          text("ObjectType", 255, no),
          text("ObjectName", 255, no),
          text("ObjectContainer", 255, no),
          of("RegisteredOn", Date),
          text("Keywords", 255, yes),
          memo("Description", yes),
          text("Creator", 50, yes),
          text("Password", 50, yes),
          text("Migrated", 4, yes),
          of("Status", Integer),
          text("Archived", 4, yes),
          text("Restored", 255, yes),
          text("Published", 4, yes),
          text("Favourite", 4, yes),
          of("Modified", Date),
          of("LastAccessed", Date),
          text("FilePath", 255, yes),
          text("Type", 255, no),
          text("Arguments", 255, yes),
          text("VolName", 20, yes),
          text("Label", 255, yes),
          text("StoreType", 50, yes),
          of("VersionNo", Integer),
          of("CheckedOut", YesNo),
          text("CheckedToWhom", 50, yes),
          text("AddressTo", 255, yes),
          text("AddressedBy", 255, yes),
          of("ObjDate1", Date),
          of("ObjDate2", Date)},
         {{"ObjectID", {"ObjectID"}, true},
          {"UniqIndex", {"ObjectID"}, true}}},
        {"Migration",
         {of("ObjectID", Long),
          text("Source", 255, no),
          text("Destination", 255, no),
          of("ArchMigDate", Date),
          text("Label", 100, yes),
          text("Storetype", 50, no),
          text("Attributes", 50, no),
          text("UniqueName", 50, yes),
          of("Status", Integer),
          text("VolName", 50, yes),
          text("Version", 255, yes),
          text("Comment", 255, yes),
          text("Type", 1, no)},
         {{"NewIndex", {"Version", "ObjectID", "Type"}, true}}},
        {"UserTab",
         {text("LoginName", 20, yes),
          text("LoginPassword", 20, yes)},
         {}},
        {"Annotation",
         {of("ObjectID", Long),
          of("AnnoID", Long),
          of("AnnoCreation", Date),
          of("AnnoModification", Date),
          memo("Annotation", no)},
         {}},
        {"Custom",
         {text("ParamName", 255, no),
          text("ParamValue", 255, no)},
         {{"ParamName", {"ParamName"}, true}}},
    };
    return tables;
}
// clang-format on

class CatalogueSchemaTest : public ::testing::Test {
  protected:
    // Each test gets a new catalogue in a folder of its own.
    void SetUp() override { path = MakeCatalogue(folder.path("catalogue.vyx")); }

    FakeServices fakes;
    TempFolder folder;
    QString path;
};

TEST_F(CatalogueSchemaTest, NewCatalogueDeclaresExactlyTheseFieldsAndIndexes) {
    auto db = Database::open(path, DatabasePassword());
    const auto tables = db->tableDefs();
    const auto& expected = expectedTables();
    // The ASSERTs on sizes stop the test before tables[t], fields[f] or indexes[i] could be read
    // past the end of a shorter list.
    ASSERT_EQ(tables.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
        const ExpectedTable& want = expected[t];
        const engine::TableInfo& got = tables[t];
        // The traces put the table's and then the field's or index's name into any failure
        // message.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.name, want.name);
        ASSERT_EQ(got.fields.size(), want.fields.size());
        for (size_t f = 0; f < want.fields.size(); ++f) {
            SCOPED_TRACE(want.fields[f].name);
            EXPECT_EQ(got.fields[f].name, want.fields[f].name);
            EXPECT_EQ(got.fields[f].kind, want.fields[f].kind);
            EXPECT_EQ(got.fields[f].effectiveSize(), want.fields[f].size);
            EXPECT_EQ(got.fields[f].zeroLengthAllowed(), want.fields[f].zeroLength);
        }
        ASSERT_EQ(got.indexes.size(), want.indexes.size());
        for (size_t i = 0; i < want.indexes.size(); ++i) {
            SCOPED_TRACE(want.indexes[i].name);
            EXPECT_EQ(got.indexes[i].name, want.indexes[i].name);
            EXPECT_EQ(got.indexes[i].fields, want.indexes[i].fields);
            EXPECT_EQ(got.indexes[i].unique, want.indexes[i].unique);
        }
    }
}

// Runs the sqlcipher shell on the file with `script` on its standard input, so that no
// password ever stands on a command line.
struct ShellRun {
    // exitCode stays -1 when the shell did not start within 30 seconds, did not finish within 60,
    // or did not exit normally, so a check for 0 fails in all three cases.
    int exitCode = -1;
    QString out;
    QString err;
};
ShellRun runShell(const QString& path, const QString& script) {
    QProcess shell;
    shell.start("/usr/bin/sqlcipher", {path});
    ShellRun run;
    if (!shell.waitForStarted(30000))
        return run;
    shell.write(script.toUtf8());
    // Closing the write channel gives the shell end of input, so it exits after the script's last
    // line instead of waiting for more.
    shell.closeWriteChannel();
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
        return run;
    }
    // A crash is reported as -1 whatever exitCode() holds.
    run.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    run.out = QString::fromUtf8(shell.readAllStandardOutput());
    run.err = QString::fromUtf8(shell.readAllStandardError());
    return run;
}

// Doubling each single quote keeps any password one SQL string literal: it's becomes 'it''s'.
QString keyStatement(const QString& password) {
    QString quoted = password;
    quoted.replace("'", "''");
    return "PRAGMA key = '" + quoted + "';\n";
}

TEST_F(CatalogueSchemaTest, SqlcipherShellReadsTheFileWithTheKeyOnly) {
    if (!QFileInfo(QStringLiteral("/usr/bin/sqlcipher")).isExecutable())
        GTEST_SKIP() << "no sqlcipher shell";
    {
        // Rows are written in a block of their own, so the engine's connection is out of scope
        // before the shell opens the file.
        auto db = Database::open(path, DatabasePassword());
        for (int id = 1; id <= 3; ++id)
            db->insert("Object", {{"ObjectID", id}, {"ObjectName", "Row"}});
    }
    // The count is printed first and .tables prints the names after it; splitting the output on
    // whitespace then gives "3" as the first word and the five table names, sorted, as the rest.
    const QString queries = "SELECT count(*) FROM Object;\n.tables\n";

    const ShellRun keyed = runShell(path, keyStatement(DatabasePassword()) + queries);
    ASSERT_EQ(keyed.exitCode, 0) << keyed.err.toStdString();
    QStringList words = keyed.out.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    ASSERT_FALSE(words.isEmpty()) << keyed.out.toStdString();
    EXPECT_EQ(words.takeFirst(), "3");
    words.sort();
    EXPECT_EQ(words, QStringList({"Annotation", "Custom", "Migration", "Object", "UserTab"}));

    // Once with no key at all and once with a wrong one: both must fail, report "not a database",
    // and print no table name.
    for (const QString& script : {queries, keyStatement("not the password") + queries}) {
        SCOPED_TRACE(script.toStdString());
        const ShellRun refused = runShell(path, script);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.err.contains("not a database")) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains("Object")) << refused.out.toStdString();
    }
}

}  // namespace
