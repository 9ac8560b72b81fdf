// Rows that lie on a page failing its check: the cipher hands such a page over as zeros and says
// so only at a later read, so a long text whose last overflow page was damaged would read as
// whole, its tail turned to NUL characters. A read meets it as damage; a repair leaves it out.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_statement.h"
#include "support/object_rows.h"
#include "support/row_pages.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using engine::Database;
namespace errc = engine::errc;

namespace {

constexpr int kLongText = 5000;

QString longText() {
    QString text;
    for (int i = 0; i < kLongText; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

class DamagedRowsTest : public ::testing::Test {
  protected:
    // Annotations 1 to 3 of item 1, the second one long enough to run on over five overflow
    // pages; one byte of its last overflow page is flipped.
    QString damagedCatalogue(const QString& name) {
        const QString path = testing_support::MakeCatalogue(folder.path(name));
        {
            auto db = Database::open(path, DatabasePassword());
            for (int id = 1; id <= 3; ++id)
                db->insert("Annotation", {{"ObjectID", 1},
                                          {"AnnoID", id},
                                          {"Annotation", id == 2 ? longText() : "short"}});
        }
        const auto pages =
            testing_support::RowPagesOfTables(path, DatabasePassword()).at("Annotation");
        const std::vector<qint64>& longRow = pages.at(2);
        EXPECT_GE(longRow.size(), 5u);
        EXPECT_EQ(pages.at(1).size(), 1u);
        testing_support::FlipByte(path, (longRow.back() - 1) * 1024 + 200);
        return path;
    }

    testing_support::TempFolder folder;
};

TEST_F(DamagedRowsTest, EveryReadThatMeetsARowOnAPageFailingItsCheckMeetsDamage) {
    const QString path = damagedCatalogue("reads.vyx");
    const struct {
        const char* label;
        std::function<void(Database&)> read;
    } reads[] = {
        {"all rows", [](Database& db) { db.openRecordset("SELECT * FROM Annotation"); }},
        {"the row alone",
         [](Database& db) {
             db.scalar("SELECT Annotation FROM Annotation WHERE AnnoID = ?", {2});
         }},
        {"row by row",
         [](Database& db) {
             db.forEachRow("SELECT AnnoID, Annotation FROM Annotation", {},
                           [](const engine::Statement&) {});
         }},
        // The text is read to be tested, never handed over: a row left out by the test.
        {"a search that finds nothing",
         [](Database& db) {
             db.openRecordset("SELECT AnnoID FROM Annotation WHERE Annotation LIKE '%#%'");
         }},
        {"a count",
         [](Database& db) {
             db.scalar("SELECT count(*) FROM Annotation WHERE length(Annotation) > 10");
         }},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.label);
        auto db = Database::open(path, DatabasePassword());
        EXPECT_EQ(testing_support::ErrorNumberOf([&] { read.read(*db); }), errc::Unreadable);
        EXPECT_TRUE(db->damageFound());
        // The rows on sound pages read as they are, on the same connection.
        EXPECT_EQ(db->scalar("SELECT Annotation FROM Annotation WHERE AnnoID = ?", {3}),
                  QVariant("short"));
    }
}

TEST_F(DamagedRowsTest, ARepairLeavesOutARowThatLayInPartOnAPageFailingItsCheck) {
    const QString path = damagedCatalogue("repair.vyx");
    const engine::RepairReport report = Database::repair(path, DatabasePassword());
    auto db = Database::open(path, DatabasePassword());
    const engine::RowSet rows =
        db->openRecordset("SELECT AnnoID, Annotation FROM Annotation ORDER BY AnnoID");
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.rows()[0][0].toInt(), 1);
    EXPECT_EQ(rows.rows()[1][0].toInt(), 3);
    EXPECT_EQ(rows.rows()[1][1].toString(), "short");
    const auto kept = std::find_if(report.rowsKept.begin(), report.rowsKept.end(),
                                   [](const auto& table) { return table.first == "Annotation"; });
    ASSERT_NE(kept, report.rowsKept.end());
    EXPECT_EQ(kept->second, 2);
    EXPECT_EQ(report.rowsCut,
              (std::vector<std::pair<QString, int>>{{QStringLiteral("Annotation"), 1}}));
}

}  // namespace
