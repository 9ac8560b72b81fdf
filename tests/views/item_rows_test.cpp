#include "views/item_rows.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/engine_statement.h"
#include "catalogue/text_length.h"
#include "catalogue/tree_nodes.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/search_query.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace {

class CatalogueRowsTest : public ::testing::Test {
  protected:
    CatalogueRowsTest()
        : db(engine::Database::open(testing_support::MakeCatalogue(folder.path("c.vyx")),
                                    DatabasePassword())) {}

    int add(const QString& type, const QString& name, const QVariant& container,
            engine::FieldValues more = {}) {
        testing_support::AddObjectRow(*db, ++lastId, type, name, container, more);
        return lastId;
    }

    QStringList names(const std::vector<ItemRow>& rows) {
        QStringList result;
        for (const auto& row : rows)
            result << row.name();
        return result;
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    std::unique_ptr<engine::Database> db;
    int lastId = 0;
};

TEST_F(CatalogueRowsTest, FoldersAndItemsInBothOrders) {
    add("Cabinet", "Cab", {});
    add("Folder", "Zulu", "Cab\\");
    add("Folder", "Alpha", "Cab\\");
    add("Memo", "Yankee", "Cab\\", {{"Type", "Notes"}});
    add("Internet Links", "Beta", "Cab\\");
    add("Memo", "Deep", "Cab\\Alpha\\", {{"Type", "Notes"}});
    add("Memo", "Other", "Cab2\\", {{"Type", "Notes"}});

    EXPECT_EQ(names(ReadContainerRows(*db, "Cab\\", false, {})),
              QStringList({"Alpha", "Zulu", "Beta", "Yankee"}));
    EXPECT_EQ(names(ReadContainerRows(*db, "Cab\\", true, {})),
              QStringList({"Yankee", "Beta", "Zulu", "Alpha"}));
    EXPECT_TRUE(ReadContainerRows(*db, "Empty\\", false, {}).empty());

    // Listed by row numbers, as a large file is while its container index is being built: the
    // same rows in the same orders, of the container only and of those numbers only.
    std::vector<qint64> numbers;
    db->forEachRow("SELECT rowid FROM Object", {},
                   [&](const engine::Statement& row) { numbers.push_back(row.integer(0)); });
    EXPECT_EQ(names(ReadContainerRows(*db, "Cab\\", false, {}, &numbers)),
              QStringList({"Alpha", "Zulu", "Beta", "Yankee"}));
    EXPECT_EQ(names(ReadContainerRows(*db, "Cab\\", true, {}, &numbers)),
              QStringList({"Yankee", "Beta", "Zulu", "Alpha"}));
    const std::vector<qint64> some{numbers[1], numbers[3]};  // Zulu and Yankee
    EXPECT_EQ(names(ReadContainerRows(*db, "Cab\\", false, {}, &some)),
              QStringList({"Zulu", "Yankee"}));
    const std::vector<qint64> none;
    EXPECT_TRUE(ReadContainerRows(*db, "Cab\\", false, {}, &none).empty());
}

// A container of many folders, alone or with an item or a row no list shows among them: each
// listed row is there, folders first, whatever else lies beside them.
TEST_F(CatalogueRowsTest, AContainerOfManyFoldersListsTheItemsBesideThem) {
    constexpr int kFolders = 1200;
    const struct {
        const char* name;
        const char* otherType;  // a row beside the folders, or none
        bool listed;
    } cases[] = {
        {"folders alone", nullptr, false},
        {"with a note", "Memo", true},
        {"with a row of an unknown type", "Scroll", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("%1\\").arg(QLatin1String(c.name));
        add("Cabinet", c.name, {});
        {
            engine::Transaction transaction(*db);
            for (int i = 0; i < kFolders; ++i)
                add("Folder", QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')), key);
            if (c.otherType)
                add(c.otherType, "A beside", key, {{"Type", "Notes"}});
            transaction.commit();
        }
        const std::vector<ItemRow> rows = ReadContainerRows(*db, key, false, {});
        ASSERT_EQ(rows.size(), size_t(kFolders + (c.listed ? 1 : 0)));
        EXPECT_EQ(rows.front().name(), "F0000");
        EXPECT_EQ(rows.back().name(), c.listed ? "A beside" : "F1199");
    }
}

// The statements run on the connection, as the engine ran them (with their values), that read
// a container's folders.
int keepFolderReads(unsigned, void* context, void* statement, void*) {
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const QString text = QString::fromUtf8(sql);
    sqlite3_free(sql);
    if (text.contains("ObjectType = 'Folder'") && text.contains("ObjectContainer = "))
        *static_cast<QStringList*>(context) << text;
    return 0;
}

// A list reads a container's folders from the index that holds folders alone, in both orders;
// a file without that index (made by an older version, or by another tool) lists the same rows
// in the same order.
TEST_F(CatalogueRowsTest, AContainersFoldersAreReadFromTheFoldersIndex) {
    add("Cabinet", "Cab", {});
    add("Cabinet", "Only folders", {});
    for (const char* name : {"b", "A", "a", "A", "c"})  // one name twice, names of two cases
        add("Folder", name, "Cab\\");
    for (const char* name : {"B note", "a note", "A note"})
        add("Memo", name, "Cab\\", {{"Type", "Notes"}});
    add("Memo", "deeper", "Cab\\A\\", {{"Type", "Notes"}});
    add("Folder", "inner", "Cab\\A\\");
    for (const char* name : {"y", "x", "z"})
        add("Folder", name, "Only folders\\");
    EnsureSpeedIndexes(*db);
    ASSERT_EQ(MissingSpeedIndexes(*db), 0);

    const QStringList containers{"Cab\\", "Only folders\\", "Cab\\A\\", "Empty\\"};
    const auto listAll = [&] {
        std::vector<std::vector<std::int32_t>> lists;
        for (const QString& key : containers) {
            for (const bool descending : {false, true}) {
                std::vector<std::int32_t> ids;
                for (const ItemRow& row : ReadContainerRows(*db, key, descending, {}))
                    ids.push_back(row.objectId());
                lists.push_back(std::move(ids));
            }
        }
        return lists;
    };

    QStringList folderReads;
    sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT, keepFolderReads, &folderReads);
    const auto indexed = listAll();
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
    ASSERT_EQ(folderReads.size(), containers.size() * 2);
    const QString index = StoredSpeedIndexName("Object", "ContainerFolders");
    for (const QString& sql : folderReads) {
        QStringList plan;
        db->forEachRow("EXPLAIN QUERY PLAN " + sql, {},
                       [&](const engine::Statement& row) { plan << row.column(3).toString(); });
        EXPECT_TRUE(plan.join('\n').contains(index)) << plan.join('\n').toStdString();
    }

    db->execute("DROP INDEX " + engine::QuoteIdentifier(index));
    ASSERT_EQ(MissingSpeedIndexes(*db), 1);
    EXPECT_EQ(listAll(), indexed);
}

TEST_F(CatalogueRowsTest, CopiesShowTheirMastersDataUnderTheirOwnKey) {
    const QDateTime modified(QDate(2026, 5, 1), QTime(10, 0));
    const int master = add("Electronic Files", "report.doc", "A\\",
                           {{"Type", "Word"},
                            {"Status", 14},
                            {"Published", "Yes"},
                            {"Restored", "No"},
                            {"FilePath", "\\\\PC\\/x/report.doc"},
                            {"Modified", modified},
                            {"Description", "master text"}});
    const int copy = add("Electronic Files", "zz copy name", "B\\",
                         {{"MasterID", master}, {"Type", "Own type"}, {"Description", "own"}});
    const int orphan =
        add("Memo", "orphan", "B\\", {{"MasterID", 999}, {"Type", "ToDo"}, {"FilePath", "Active"}});
    add("Memo", "bare", "B\\");  // no Type, no dates, no description

    QStringList asked;
    const auto rows = ReadContainerRows(*db, "B\\", false, [&](const QString& path) {
        asked << path;
        return true;
    });
    ASSERT_EQ(rows.size(), 3u);
    const ItemRow& bare = rows[0];
    EXPECT_EQ(bare.type(), "Memo");
    EXPECT_EQ(bare.shown.date, kNoListDate);
    EXPECT_EQ(bare.description(), "");

    const ItemRow& orphaned = rows[1];
    EXPECT_EQ(orphaned.objectId(), orphan);
    EXPECT_EQ(orphaned.name(), "orphan") << "a copy without master shows its own fields";
    EXPECT_EQ(orphaned.status(), "Active");
    EXPECT_EQ(orphaned.type(), "ToDo");

    const ItemRow& shown = rows[2];
    EXPECT_EQ(shown.objectId(), copy);
    EXPECT_EQ(shown.name(), "report.doc");
    EXPECT_EQ(shown.description(), "master text");
    EXPECT_EQ(shown.type(), "Own type");
    EXPECT_EQ(shown.shown.date, ListDateOf(modified.date(), modified.time()));
    EXPECT_EQ(shown.status(), "AMR(No)P");
    EXPECT_EQ(asked, QStringList({"\\\\PC\\/x/report.doc"}));
}

TEST_F(CatalogueRowsTest, EachRowShowsTheOneDateItsOwnTypeNames) {
    const QDateTime registered(QDate(2026, 1, 2), QTime(8, 0));
    const QDateTime modified(QDate(2026, 2, 3), QTime(9, 30));
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 45));
    const engine::FieldValues dates = {
        {"RegisteredOn", registered}, {"Modified", modified}, {"ObjDate1", start}};
    const auto with = [&](engine::FieldValues more) {
        more.insert(more.end(), dates.begin(), dates.end());
        return more;
    };
    const int master = add("Memo", "master", "M\\", with({{"Type", "Reminder"}}));
    const struct {
        const char* name;
        const char* type;
        engine::FieldValues more;
        QDateTime shown;
    } cases[] = {
        {"a file", "Electronic Files", with({{"Type", "Word"}}), modified},
        {"b note", "Memo", with({{"Type", "Notes"}}), registered},
        {"c reminder", "Memo", with({{"Type", "Reminder"}}), start},
        {"d to-do", "Memo", with({{"Type", "ToDo"}}), start},
        {"e reminder in other case", "Memo", with({{"Type", "reminder"}}), registered},
        {"f link", "Internet Links", with({}), registered},
        {"g copy as a note", "Memo", {{"MasterID", master}, {"Type", "Notes"}}, registered},
        {"h copy as a reminder", "Memo", {{"MasterID", master}, {"Type", "ToDo"}}, start},
    };
    for (const auto& c : cases)
        add(c.type, c.name, "B\\", c.more);
    add("Memo", "i undated", "B\\", {{"Type", "Reminder"}});

    const auto rows = ReadContainerRows(*db, "B\\", false, {});
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(rows[i].shown.date, ListDateOf(cases[i].shown.date(), cases[i].shown.time()));
    }
    EXPECT_EQ(rows.back().shown.date, kNoListDate);
}

TEST_F(CatalogueRowsTest, TreeKeepsExactKeysAndSkipsRepeatedOnes) {
    add("Cabinet", "Taxes", {});
    add("Cabinet", "  Spaced ", {});
    add("Folder", "In spaced", "  Spaced \\");
    add("Folder", "Deeper", "  Spaced \\In spaced\\");
    add("Folder", "2002", "Taxes\\");
    add("Folder", "2002", "Taxes\\");  // damaged: the same folder twice
    add("Folder", "Receipts", "Taxes\\2002\\");
    add("Folder", "[a-z]*", "Taxes\\");
    add("Folder", "Stray", "Nowhere\\");

    // Read from the tree's indexes, and in one pass over the table while the file lacks them.
    const auto readKeys = [this] {
        QStringList keys;
        for (const auto& node : ReadTreeNodes(*db))
            keys << node.key;
        return keys;
    };
    const QStringList expected({"  Spaced \\", "  Spaced \\In spaced\\",
                                "  Spaced \\In spaced\\Deeper\\", "Taxes\\", "Taxes\\2002\\",
                                "Taxes\\2002\\Receipts\\", "Taxes\\[a-z]*\\"});
    EnsureSpeedIndexes(*db);
    ASSERT_TRUE(HasTreeIndexes(*db));
    EXPECT_EQ(readKeys(), expected);
    db->execute("DROP INDEX \"speed.Object.Folders\"");
    ASSERT_FALSE(HasTreeIndexes(*db));
    EXPECT_EQ(readKeys(), expected);
}

// A description of megabytes (another program puts no limit on it) is read only as far as a
// cell shows it: the list, a single row's refresh and a search each get its first characters,
// cut between characters whether the text holds characters of two UTF-16 units or was stored
// as bytes (which the engine would cut by the byte, in the middle of a character).
TEST_F(CatalogueRowsTest, ALongDescriptionIsReadAsFarAsACellShowsIt) {
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const QString twoBytes = QString::fromUtf8("a\xc3\xa9");
    const struct {
        const char* what;
        QString text;
        bool asBytes;
    } cases[] = {
        {"plain text", QString(3'000'000, QLatin1Char('d')) + QStringLiteral("tail"), false},
        {"characters beyond 16 bits", emoji.repeated(700'000), false},
        {"bytes", twoBytes.repeated(1'000'000), true}};
    add("Cabinet", "A", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("F%1\\").arg(lastId);
        const int folderId = add("Folder", folder.chopped(1), "A\\");
        const int master = add("Memo", "needle", "A\\" + folder, {{"Type", "Notes"}});
        const int copy = add("Memo", "copy", "A\\" + folder, {{"MasterID", master}});
        for (const int id : {folderId, master}) {
            db->execute(
                c.asBytes ? QStringLiteral("UPDATE Object SET Description = CAST(? AS BLOB) "
                                           "WHERE ObjectID = ?")
                          : QStringLiteral("UPDATE Object SET Description = ? WHERE ObjectID = ?"),
                {c.text, id});
        }
        const QString shown = CatalogueLeft(c.text, kShownTextLength);
        ASSERT_LT(shown.size(), 2 * kShownTextLength + 1);

        const auto inFolder = ReadContainerRows(*db, "A\\" + folder, false, {});
        ASSERT_EQ(inFolder.size(), 2u);
        for (const ItemRow& row : inFolder)
            EXPECT_EQ(row.description(), shown) << row.name().toStdString();
        const auto inCabinet = ReadContainerRows(*db, "A\\", false, {});
        const auto listed =
            std::find_if(inCabinet.begin(), inCabinet.end(),
                         [&](const ItemRow& row) { return row.objectId() == folderId; });
        ASSERT_NE(listed, inCabinet.end());
        EXPECT_EQ(listed->description(), shown);
        const auto refreshed = ReadItemRow(*db, copy, {});
        ASSERT_TRUE(refreshed.has_value());
        EXPECT_EQ(refreshed->description(), shown);

        const SearchResult found = SearchByText(*db, "objectname", "needle", "All", "A\\" + folder);
        ASSERT_EQ(found.hits.size(), 1u);
        EXPECT_EQ(found.hits.front().description, shown);
        // The search itself still looks at the whole text.
        if (!c.asBytes && c.text.endsWith(QStringLiteral("tail"))) {
            EXPECT_EQ(SearchByText(*db, "Description", "tail", "All", "A\\" + folder).hits.size(),
                      1u);
        }
    }
}

}  // namespace

// Another program, with the schema's checks off, writes rows whose identifiers are no 32-bit
// whole numbers beside the rows their 32-bit readings would name (99999999999 wraps to
// 1215752191; 12.6 rounds to 13). The lists leave the odd rows out, so that nothing the user
// does on a list row reaches the row that the reading would name.
TEST_F(CatalogueRowsTest, RowsWhoseIdentifierIsNoThirtyTwoBitWholeNumberAreNotListed) {
    add("Cabinet", "Cab", {});
    add("Cabinet", "Other", {});
    auto other = engine::Database::open(db->path(), DatabasePassword());
    other->execute("PRAGMA ignore_check_constraints = ON");
    const struct {
        const char* oddFolder;
        const char* oddMemo;
        const char* victim;
    } cases[] = {{"99999999999", "104294967295", "1215752191"}, {"12.6", "12.7", "13"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.victim);
        for (const auto& [id, type] : {std::pair{c.oddFolder, "Folder"}, {c.oddMemo, "Memo"}})
            other->execute(QString("INSERT INTO Object (ObjectID, MasterID, ObjectType, "
                                   "ObjectName, ObjectContainer, Type) VALUES (%1, %1, '%2', "
                                   "'odd', 'Cab\\', 'Notes')")
                               .arg(id, type));
        other->execute(QString("INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                               "ObjectContainer, Type) VALUES (%1, %1, 'Memo', 'VICTIM row', "
                               "'Other\\', 'Notes')")
                           .arg(c.victim));
        EXPECT_TRUE(ReadContainerRows(*db, "Cab\\", false, {}).empty());
        const std::vector<ItemRow> victims = ReadContainerRows(*db, "Other\\", false, {});
        ASSERT_EQ(victims.size(), 1u);
        EXPECT_EQ(QString::number(victims[0].objectId()), c.victim);
        const SearchResult found = SearchByText(*db, "objectname", "*", "All", "");
        for (const SearchHit& hit : found.hits)
            EXPECT_NE(hit.name, "odd");
        other->execute("DELETE FROM Object WHERE ObjectName IN ('odd', 'VICTIM row')");
    }
}

// Rows another tool wrote while the file is open, with the unique indexes dropped: a second
// row under a copy's master's identifier, and two copies that name each other as master. A copy
// shows one master, the first written of the rows that are their own masters under its
// MasterID; a row that is its own master, and each row of a cycle, shows itself; a list holds
// exactly its folder's rows, as does a row's refresh.
TEST_F(CatalogueRowsTest, ACopyShowsOneMasterAndARowThatIsNoCopyShowsItself) {
    auto other = engine::Database::open(db->path(), DatabasePassword());
    other->execute("PRAGMA ignore_check_constraints = ON");
    other->execute("DROP INDEX \"Object.ObjectID\"");
    other->execute("DROP INDEX \"Object.UniqIndex\"");
    const QString insert =
        "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
        "ObjectContainer, Type, Description) VALUES ";
    other->execute(insert +
                   "(8, 8, 'Memo', 'Where the receipts are', 'Taxes\\2002\\', 'Notes', 'eight'), "
                   "(14, 8, 'Memo', 'Where the receipts are', 'Taxes\\Tax1\\', 'Notes', 'own'), "
                   "(8, 8, 'Memo', 'Twin note', 'Taxes\\Tax1\\', 'Notes', 'twin'), "
                   "(303, 304, 'Memo', 'cycle a', 'Home\\', 'Notes', 'a'), "
                   "(304, 303, 'Memo', 'cycle b', 'Home\\', 'Notes', 'b')");
    const auto shown = [](const std::vector<ItemRow>& rows) {
        QStringList texts;
        for (const ItemRow& row : rows)
            texts << QString::number(row.objectId()) + " " + row.name() + " " + row.description();
        return texts;
    };
    const struct {
        const char* folder;
        QStringList rows;  // ascending
    } cases[] = {
        {"Taxes\\Tax1\\", {"8 Twin note twin", "14 Where the receipts are eight"}},
        {"Taxes\\2002\\", {"8 Where the receipts are eight"}},
        {"Home\\", {"303 cycle a a", "304 cycle b b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(shown(ReadContainerRows(*db, c.folder, false, {})), c.rows);
        QStringList descending = c.rows;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(shown(ReadContainerRows(*db, c.folder, true, {})), descending);
    }
    for (const auto& [id, row] : {std::pair{14, "14 Where the receipts are eight"},
                                  {303, "303 cycle a a"},
                                  {304, "304 cycle b b"}}) {
        const std::optional<ItemRow> refreshed = ReadItemRow(*db, id, {});
        ASSERT_TRUE(refreshed);
        EXPECT_EQ(shown({*refreshed}), QStringList({row}));
    }
}

// A container read by its rows' numbers in steps: the rows, their order and their places by
// name are those of one reading, in both directions, whatever the names hold (letter case,
// accents, digits, signs, a copy ordered by its own name while it shows its master's, a Null
// name and one stored as bytes by another tool); a stop between steps hands nothing over.
TEST_F(CatalogueRowsTest, ARowsNumbersReadInStepsListAsOneReadingDoes) {
    add("Cabinet", "Cab", {});
    const QStringList pool = {"alpha", "ALPHA-", "ÄPFEL",  "äpfel-", "émile", "Zebra",  "zz",
                              "10",    "9",      "_under", "~tilde", "ß",     "Straße", "STRASSE-",
                              "a b",   "a-b",    "[x]",    "x%",     "日本",  "😀",      "Ωmega"};
    int master = 0;
    {
        engine::Transaction transaction(*db);
        for (int i = 0; i < 2600; ++i) {
            const QString name = pool[i % pool.size()] + QString::number(i);
            switch (i % 4) {
                case 0:
                    add("Folder", name, "Cab\\");
                    break;
                case 1:
                    master = add("Memo", name, "Cab\\", {{"Type", "Notes"}});
                    break;
                case 2:
                    // A copy: shown with its master's name, ordered by its own.
                    add("Memo", name, "Cab\\", {{"Type", "Notes"}, {"MasterID", master}});
                    break;
                default:
                    add("Internet Links", name, "Cab\\");
                    break;
            }
        }
        add("Memo", "elsewhere", "Other\\", {{"Type", "Notes"}});
        transaction.commit();
    }
    auto other = engine::Database::open(db->path(), DatabasePassword());
    other->execute("PRAGMA ignore_check_constraints = ON");
    other->execute(
        "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
        "ObjectContainer, Type) VALUES (9001, 9001, 'Memo', NULL, 'Cab\\', 'Notes'), "
        "(9002, 9002, 'Folder', CAST('bytes' AS BLOB), 'Cab\\', NULL)");
    std::vector<qint64> numbers;
    db->forEachRow("SELECT rowid FROM Object WHERE ObjectContainer = 'Cab\\' ORDER BY random()", {},
                   [&](const engine::Statement& row) { numbers.push_back(row.integer(0)); });
    numbers.push_back(99999);  // a row number no row has

    const auto ids = [](const std::vector<ItemRow>& rows) {
        std::vector<std::pair<std::int32_t, std::int32_t>> result;
        for (const ItemRow& row : rows)
            result.emplace_back(row.objectId(), row.shown.nameRank);
        return result;
    };
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        const std::vector<ItemRow> once = ReadContainerRows(*db, "Cab\\", descending, {});
        ASSERT_EQ(once.size(), 2602u);
        int steps = 0;
        std::vector<ItemRow> stepped;
        ASSERT_TRUE(ForEachContainerRowInSteps(
            *db, "Cab\\", descending, {}, numbers,
            [&](ItemRow&& row) { stepped.push_back(std::move(row)); },
            [&] { return ++steps > 0; }));
        EXPECT_GE(steps, 2) << "the rows are read in steps";
        EXPECT_EQ(ids(stepped), ids(once));
        EXPECT_EQ(names(stepped), names(once));
    }
    bool handed = false;
    EXPECT_FALSE(ForEachContainerRowInSteps(
        *db, "Cab\\", false, {}, numbers, [&](ItemRow&&) { handed = true; }, [] { return false; }));
    EXPECT_FALSE(handed);
}
