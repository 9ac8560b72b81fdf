// Field kinds, sizes, zero-length rules and indexes of the catalogue's tables as the engine
// enforces them, and the table walk that reads the declarations back.
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

using engine::Database;
using engine::FieldDef;
using engine::FieldKind;
using engine::FieldValues;
using engine::IndexDef;
using engine::TableDef;
using engine::Transaction;
using testing_support::FakeServices;
using testing_support::MakeCatalogue;
using testing_support::TempFolder;
namespace errc = engine::errc;

namespace {

using testing_support::ErrorNumberOf;

// Builds the trace line for one case: each field shows as name=value, an invalid QVariant shows as
// Null, and text longer than 12 characters is cut to 12 with its full length added, so the
// 256-character case reads "xxxxxxxxxxxx...(256)".
std::string describe(const FieldValues& values) {
    QStringList parts;
    for (const auto& [name, value] : values) {
        const QString shown = value.isValid() ? value.toString() : QStringLiteral("Null");
        parts << name + QLatin1Char('=') +
                     (shown.size() > 12
                          ? shown.left(12) + QStringLiteral("...(%1)").arg(shown.size())
                          : shown);
    }
    return parts.join(QStringLiteral(", ")).toStdString();
}

// The fields of `base` with `changes` written over them (a field not in `base` is added).
FieldValues with(FieldValues base, const FieldValues& changes) {
    // Field names match exactly, with letter case counting. A changed field keeps its place in the
    // row, and a new one goes at the end, so a case's own fields come after the valid row's
    // fields.
    for (const auto& change : changes) {
        auto found = std::find_if(base.begin(), base.end(),
                                  [&](const auto& field) { return field.first == change.first; });
        if (found != base.end())
            found->second = change.second;
        else
            base.push_back(change);
    }
    // `base` was taken by value, so the constant rows it started from are left as they were.
    return base;
}

// A valid row of each table that the cases below change one rule at a time.
const FieldValues kObjectRow = {{"ObjectID", 2},
                                {"MasterID", 1},
                                {"ObjectType", "Document"},
                                {"ObjectName", "Letter"},
                                {"ObjectContainer", "Tray"},
                                {"Type", "Word"}};
// The cases below expect Type to take a single character: "AB" is refused as too long.
const FieldValues kMigrationRow = {
    {"ObjectID", 1},         {"Version", "1.0"},    {"Type", "A"},      {"Source", "C:/docs/a.doc"},
    {"Destination", "X:/a"}, {"Storetype", "Disk"}, {"Attributes", "R"}};
const FieldValues kCustomRow = {{"ParamName", "Theme"}, {"ParamValue", "Dark"}};
const FieldValues kAnnotationRow = {{"ObjectID", 1}, {"AnnoID", 1}, {"Annotation", "Seen"}};

// Each test gets a new catalogue file in its own temporary folder, opened with the catalogue
// password. Members are destroyed in reverse order, so `db` goes before `path`, `folder` and
// `fakes`.
class CatalogueFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // MakeCatalogue returns the path it wrote, and every test reopens that same path.
        path = MakeCatalogue(folder.path("catalogue.vyx"));
        db = Database::open(path, DatabasePassword());
    }

    FakeServices fakes;
    TempFolder folder;
    QString path;
    std::unique_ptr<Database> db;
};

using FieldRulesTest = CatalogueFileTest;

// Each case writes its changes over the valid row of one table, inserts the result, and expects
// either that error number or a read-back equal to what was written.
TEST_F(FieldRulesTest, EachFieldRefusesWhatItsKindSizeAndRuleDoNotAllow) {
    struct Case {
        const char* table;
        FieldValues changes;  // over the table's valid row
        int error;            // 0: the row is stored and reads back as written
    };
    // These are the bounds of a signed 32-bit value. The cases try each bound and one step past
    // it.
    const qint64 longMax = 2147483647;
    const qint64 longMin = -longMax - 1;
    // This text is accepted while 256 plain characters are refused, so the 255 limit counts
    // characters and not bytes: 255 × 2 = 510 bytes still passes.
    const QString text255(255, QChar(0xE9));  // 255 characters of two bytes each
    const QString text256(256, QLatin1Char('x'));
    // The duplicate cases rest on rows that already exist. ObjectID 1 and the unchanged Migration
    // row are inserted just below, and a "VersionNo" row is already present in Custom. Status and
    // VersionNo only fit the 16-bit range from -32768 to 32767. Migrated holds at most four
    // characters.
    std::vector<Case> cases = {
        {"Object", {{"ObjectType", ""}}, errc::ZeroLength},
        {"Object", {{"ObjectName", ""}}, errc::ZeroLength},
        {"Object", {{"ObjectContainer", ""}}, errc::ZeroLength},
        {"Object", {{"Type", ""}}, errc::ZeroLength},
        // A cabinet stands in no container.
        {"Object", {{"ObjectType", "Cabinet"}, {"ObjectContainer", QVariant()}}, 0},
        {"Object", {{"Keywords", ""}, {"Description", ""}, {"Creator", ""}}, 0},
        {"Object", {{"Migrated", "abcd"}}, 0},
        {"Object", {{"Migrated", "abcde"}}, errc::TooLong},
        {"Object", {{"VolName", QString(21, QLatin1Char('v'))}}, errc::TooLong},
        {"Object", {{"ObjectID", 1}}, errc::DuplicateKey},
        {"Object", {{"ObjectID", QVariant()}}, errc::NullKey},
        {"Object", {{"ObjectID", longMax}}, 0},
        {"Object", {{"ObjectID", longMax + 1}}, errc::OutOfRange},
        {"Object", {{"ObjectID", longMin}}, 0},
        {"Object", {{"ObjectID", longMin - 1}}, errc::OutOfRange},
        {"Object", {{"MasterID", longMax + 1}}, errc::OutOfRange},
        {"Object", {{"ObjectID", 2.5}}, errc::TypeMismatch},
        {"Object", {{"Status", 32767}}, 0},
        {"Object", {{"Status", 32768}}, errc::OutOfRange},
        {"Object", {{"Status", -32768}}, 0},
        {"Object", {{"Status", -32769}}, errc::OutOfRange},
        {"Object", {{"VersionNo", 40000}}, errc::OutOfRange},
        {"Object", {{"Status", "many"}}, errc::TypeMismatch},
        {"Object", {{"CheckedOut", true}}, 0},
        {"Object", {{"CheckedOut", 2}}, errc::TypeMismatch},
        {"Object", {{"RegisteredOn", "5 March 2024"}}, errc::TypeMismatch},
        // (Version, ObjectID, Type) is unique; text compares without regard to letter case.
        {"Migration", {}, errc::DuplicateKey},
        {"Migration", {{"Type", "a"}}, errc::DuplicateKey},
        {"Migration", {{"Version", "1.1"}}, 0},
        {"Migration", {{"ObjectID", 2}}, 0},
        {"Migration", {{"Type", "B"}}, 0},
        {"Migration", {{"Version", "1.1"}, {"Type", "AB"}}, errc::TooLong},
        {"Migration", {{"Version", "1.1"}, {"Source", ""}}, errc::ZeroLength},
        {"Migration", {{"Version", "1.1"}, {"Label", ""}}, 0},
        {"Custom", {{"ParamName", "VersionNo"}}, errc::DuplicateKey},
        {"Custom", {{"ParamName", "versionno"}}, errc::DuplicateKey},
        {"Custom", {{"ParamName", ""}}, errc::ZeroLength},
        {"Custom", {{"ParamValue", ""}}, errc::ZeroLength},
        {"Custom", {}, 0},
        {"Annotation", {{"Annotation", ""}}, errc::ZeroLength},
        {"UserTab", {{"LoginName", ""}, {"LoginPassword", ""}}, 0},
    };
    // Each of these text fields gets both sides of its 255-character limit.
    for (const char* field : {"ObjectName", "Restored", "FilePath", "AddressTo", "AddressedBy"}) {
        cases.push_back({"Object", {{field, text255}}, 0});
        cases.push_back({"Object", {{field, text256}}, errc::TooLong});
    }

    // This insert comes before the loop and outside any case's transaction, so it stays.
    // kObjectRow keeps ObjectID 2 so that it does not clash with this row.
    db->insert("Object", with(kObjectRow, {{"ObjectID", 1}}));
    // With this row stored, the Migration case with no changes repeats the whole unique key
    // (Version, ObjectID, Type).
    db->insert("Migration", kMigrationRow);
    // UserTab has an empty valid row, so its one case inserts only the two empty login fields.
    const std::map<QString, FieldValues> valid = {{"Object", kObjectRow},
                                                  {"Migration", kMigrationRow},
                                                  {"Custom", kCustomRow},
                                                  {"Annotation", kAnnotationRow},
                                                  {"UserTab", {}}};
    for (const Case& c : cases) {
        const FieldValues row = with(valid.at(c.table), c.changes);
        SCOPED_TRACE(std::string(c.table) + ": " + describe(row));
        // The transaction object lives for a single pass of the loop, so it ends both at
        // `continue` and at the normal end of the pass.
        Transaction undone(*db);  // every case starts from the same rows
        try {
            db->insert(c.table, row);
            EXPECT_EQ(c.error, 0) << "the row was stored";
        } catch (const engine::DbError& error) {
            // If a case expected 0 but the insert threw, this check fails, and it names the
            // engine's message.
            EXPECT_EQ(error.number(), c.error) << error.what();
            // The message names the field whose rule refused the value.
            if (c.error == errc::ZeroLength || c.error == errc::TooLong ||
                c.error == errc::OutOfRange || c.error == errc::TypeMismatch) {
                // The last changed field is the one that breaks the rule. For {Version "1.1", Type
                // "AB"}, "Type" must appear in the description. Key errors are not checked here.
                EXPECT_TRUE(error.description().contains(c.changes.back().first)) << error.what();
            }
            // A refused row has nothing to read back.
            continue;
        }
        // last_insert_rowid() picks out the row this connection just inserted.
        const auto stored = db->openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE rowid = last_insert_rowid()").arg(c.table));
        ASSERT_EQ(stored.recordCount(), 1);
        for (const auto& [name, value] : row) {
            const QVariant got = stored.value(name);
            // A field written as Null must read back as Null. Other values are compared as text,
            // so the stored kind only has to print the same way.
            if (!value.isValid())
                EXPECT_FALSE(got.isValid()) << name.toStdString();
            else
                EXPECT_EQ(got.toString(), value.toString()) << name.toStdString();
        }
    }

    // A row that leaves the key out altogether.
    EXPECT_EQ(ErrorNumberOf([&] { db->insert("Object", {{"ObjectName", "No key"}}); }), errc::NullKey);
    // Only the ObjectID 1 row from before the loop is left. This shows that every case's insert
    // was undone and that the keyless row was refused.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 1);
}

// The insert, update and select each spell the table and its fields in different letter cases.
TEST_F(CatalogueFileTest, TableAndFieldNamesMatchInAnyLetterCase) {
    db->insert(
        "object",
        {{"objectid", 5}, {"MASTERID", 4}, {"objectName", "Note"}, {"OBJECTCONTAINER", "Tray"}});
    // update() returns the number of rows it changed, so 1 means the mixed-case WHERE found the
    // row.
    EXPECT_EQ(db->update("OBJECT", {{"objectname", "Memo"}}, "objectID = ?", {5}), 1);

    const auto chosen = db->openRecordset(
        "SELECT objectID, objectcontainer, OBJECTNAME FROM oBjEcT WHERE masterID = ?", {4});
    ASSERT_EQ(chosen.recordCount(), 1);
    // Results can be looked up under the declared spelling even though the SELECT used other
    // spellings.
    EXPECT_EQ(chosen.value("ObjectID").toInt(), 5);
    EXPECT_EQ(chosen.value("ObjectContainer").toString(), "Tray");
    // Indexing with [] looks names up without regard to case as well.
    EXPECT_EQ(chosen["objectname"].toString(), "Memo");

    const auto all = db->openRecordset("SELECT * FROM Object");
    ASSERT_EQ(all.recordCount(), 1);
    EXPECT_EQ(all.value("masterid").toInt(), 4);
    EXPECT_EQ(all.value("OBJECTCONTAINER").toString(), "Tray");

    // Text values compare without regard to letter case as well.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE ObjectContainer = ?", {"TRAY"}).toInt(),
              1);
    // The definition comes back under its declared spelling, whatever spelling was asked for.
    EXPECT_EQ(db->tableDef("objECT").name, "Object");
}

// What the walk must show of a field: everything a definition can say about it.
void expectSameFields(const std::vector<FieldDef>& walked, const std::vector<FieldDef>& declared) {
    // ASSERT here returns from this helper only, and the field-by-field checks assume both lists
    // are in the same order.
    ASSERT_EQ(walked.size(), declared.size());
    for (size_t i = 0; i < declared.size(); ++i) {
        SCOPED_TRACE(declared[i].name.toStdString());
        EXPECT_EQ(walked[i].name, declared[i].name);
        EXPECT_EQ(walked[i].kind, declared[i].kind);
        // Fields are compared through the derived effectiveSize() and zeroLengthAllowed(), so the
        // two sides only have to agree on these results.
        EXPECT_EQ(walked[i].effectiveSize(), declared[i].effectiveSize());
        EXPECT_EQ(walked[i].zeroLengthAllowed(), declared[i].zeroLengthAllowed());
    }
}

// The tables are built in one scope and walked from a fresh open of the same file, so the walk
// reads what was written to disk.
TEST(TableWalkTest, ShowsDeclaredFieldsAndIndexesButNotTheSpeedIndexes) {
    TempFolder folder;
    const QString path = folder.path("walk.db");
    const std::vector<TableDef> declared = {ObjectTableDef(), MigrationTableDef(),
                                            UserTabTableDef(), AnnotationTableDef(),
                                            CustomTableDef()};
    {
        // Leaving the inner block destroys the creating handle before the file is opened again.
        auto db = Database::create(path);
        for (const TableDef& table : declared)
            db->appendTable(table);
        // The ASSERT makes sure at least two "speed."-named indexes really exist, so their absence
        // from the walk below means something.
        EnsureSpeedIndexes(*db);
        // An index added after the table was created must show up in the walk after the table's
        // declared indexes.
        db->appendIndex("Annotation", IndexDef{"ByAnno", {"AnnoID", "ObjectID"}, false, false});
        ASSERT_GE(db->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                             "name LIKE 'speed.%'")
                      .toInt(),
                  2);
    }
    // The file was created without a password, so it is opened with an empty one.
    auto db = Database::open(path, QString());
    const auto walked = db->tableDefs();
    // The walk is expected to return tables in the order they were appended.
    ASSERT_EQ(walked.size(), declared.size());
    EXPECT_EQ(db->tableCount(), int(declared.size()));
    for (size_t t = 0; t < declared.size(); ++t) {
        SCOPED_TRACE(declared[t].name.toStdString());
        EXPECT_EQ(walked[t].name, declared[t].name);
        expectSameFields(walked[t].fields, declared[t].fields);

        // The expected indexes are the declared ones, plus ByAnno for Annotation.
        std::vector<IndexDef> indexes = declared[t].indexes;
        if (declared[t].name == "Annotation")
            indexes.push_back(IndexDef{"ByAnno", {"AnnoID", "ObjectID"}, false, false});
        ASSERT_EQ(walked[t].indexes.size(), indexes.size());
        for (size_t i = 0; i < indexes.size(); ++i) {
            EXPECT_EQ(walked[t].indexes[i].name, indexes[i].name);
            EXPECT_EQ(walked[t].indexes[i].fields, indexes[i].fields);
            // A primary index walks back as unique even when its unique flag was left false.
            EXPECT_EQ(walked[t].indexes[i].unique, indexes[i].unique || indexes[i].primary);
        }
    }
}

TEST_F(CatalogueFileTest, AppendedFieldKeepsTheRowsAndTakesItsRules) {
    db->insert("Object", kObjectRow);
    db->insert("Object", with(kObjectRow, {{"ObjectID", 3}, {"ObjectName", "Reply"}}));
    // Reopening means the field is appended to a file that already holds rows, not to one still
    // being built.
    db.reset();
    db = Database::open(path, DatabasePassword());

    // The cases below show the rules this field takes: at most 10 characters ("Ultramarine" has
    // 11), and no zero-length text.
    const FieldDef colour{"Colour", FieldKind::Text, 10, false};
    db->appendField("Object", colour);

    const auto rows = db->openRecordset(
        "SELECT ObjectID, ObjectName, Colour FROM Object "
        "ORDER BY ObjectID");
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.rows()[0][1].toString(), "Letter");
    EXPECT_EQ(rows.rows()[1][1].toString(), "Reply");
    // Rows stored before the field was added read Null in it.
    EXPECT_FALSE(rows.rows()[0][2].isValid());
    EXPECT_FALSE(rows.rows()[1][2].isValid());

    const auto fields = db->tableDef("Object").fields;
    // The new field is placed after all of the declared Object fields.
    ASSERT_EQ(fields.size(), ObjectTableDef().fields.size() + 1);
    expectSameFields({fields.back()}, {colour});

    const QString where = "ObjectID = 2";
    EXPECT_EQ(ErrorNumberOf([&] { db->update("Object", {{"Colour", ""}}, where); }), errc::ZeroLength);
    EXPECT_EQ(ErrorNumberOf([&] {
                  db->update("Object", {{"Colour", "Ultramarine"}}, where);
              }),
              errc::TooLong);
    EXPECT_EQ(db->update("Object", {{"Colour", "Blue"}}, where), 1);
    // A name that differs only in letter case counts as the same field, even when the kind asked
    // for is different.
    EXPECT_EQ(ErrorNumberOf([&] {
                  db->appendField("Object", {"colour", FieldKind::Memo, 0, std::nullopt});
              }),
              errc::FieldExists);
}

TEST_F(CatalogueFileTest, AppendingATableUnderAUsedNameFailsAndChangesNothing) {
    db->insert("Object", kObjectRow);
    // A refused name can be a case variant of the same table or the name of another existing
    // table.
    for (const char* name : {"Object", "OBJECT", "custom"}) {
        SCOPED_TRACE(name);
        TableDef table = UserTabTableDef();
        table.name = name;
        EXPECT_EQ(ErrorNumberOf([&] { db->appendTable(table); }), errc::TableExists);
    }
    // All five catalogue tables are still there, and Object's fields are as declared.
    EXPECT_EQ(db->tableCount(), 5);
    expectSameFields(db->tableDef("Object").fields, ObjectTableDef().fields);

    // No transaction is left open by the failures: a write now is in the file at once.
    db->insert("Object", with(kObjectRow, {{"ObjectID", 3}}));
    // A second handle sees both rows, which shows the insert was committed straight away.
    auto other = Database::open(path, DatabasePassword());
    EXPECT_EQ(other->scalar("SELECT count(*) FROM Object").toInt(), 2);
}

}  // namespace
