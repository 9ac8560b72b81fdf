// Rows that lie on a page failing its check: the cipher hands such a page over as zeros and says
// so only at a later read, so a long text whose last overflow page was damaged would read as
// whole, its tail turned to NUL characters. A read meets it as damage; a repair leaves it out.
#include "catalogue/catalogue_repair.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_statement.h"
#include "catalogue/login_rows.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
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

// The repaired file holds annotations 1 and 3 but not the long one, and the report says so.
void expectLongRowLeftOut(const QString& path, const engine::RepairReport& report);

QString longText() {
    QString text;
    for (int i = 0; i < kLongText; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

class DamagedRowsTest : public ::testing::Test {
  protected:
    // Annotations 1 to 3 of item 1, the second one long enough to run on over five overflow
    // pages; its last overflow page is damaged by `damage` (by default one byte flipped in it).
    QString damagedCatalogue(const QString& name,
                             const std::function<void(const QString&, qint64)>& damage = {}) {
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
        if (damage)
            damage(path, longRow.back());
        else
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

// Whether the page fails its check or was zeroed (which the engine hands over as zeros without
// a word), the row is left out, and the report names it.
TEST_F(DamagedRowsTest, ARepairLeavesOutARowThatLayInPartOnAPageThatCannotBeRead) {
    const struct {
        const char* label;
        std::function<void(const QString&, qint64)> damage;
    } damages[] = {
        {"a byte flipped",
         [](const QString& path, qint64 page) {
             testing_support::FlipByte(path, (page - 1) * 1024 + 200);
         }},
        {"zeroed",
         [](const QString& path, qint64 page) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek((page - 1) * 1024));
             file.write(QByteArray(1024, '\0'));
         }},
    };
    int n = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.label);
        const QString path = damagedCatalogue(QString("repair%1.vyx").arg(++n), damage.damage);
        const engine::RepairReport report = Database::repair(path, DatabasePassword());
        expectLongRowLeftOut(path, report);
    }
}

// A repair that cannot read the login rows says that the catalogue now opens without a login;
// one that keeps them says nothing of the login.
TEST_F(DamagedRowsTest, ARepairThatCannotKeepTheLoginSaysSo) {
    for (const bool loginPageDamaged : {true, false}) {
        SCOPED_TRACE(loginPageDamaged ? "login page damaged" : "annotation page damaged");
        const QString path = testing_support::MakeCatalogue(
            folder.path(QString("login%1.vyx").arg(loginPageDamaged)));
        {
            auto db = Database::open(path, DatabasePassword());
            testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", {});
            db->insert("Annotation", {{"ObjectID", 1}, {"AnnoID", 1}, {"Annotation", longText()}});
            StoreOnlyLogin(*db, "keeper", "secret");
        }
        const auto pages = testing_support::RowPagesOfTables(path, DatabasePassword());
        const qint64 page = loginPageDamaged ? pages.at("UserTab").begin()->second.front()
                                             : pages.at("Annotation").at(1).back();
        testing_support::FlipByte(path, (page - 1) * 1024 + 300);
        const CatalogueRepairReport report =
            RepairCatalogue(path, DatabasePassword(), QDateTime::currentDateTime());
        EXPECT_EQ(report.loginLost, loginPageDamaged);
        const QString text = RepairReportText(report.kept, report.containersMade, report.loginLost);
        EXPECT_EQ(text.contains("now opens without asking for one"), loginPageDamaged)
            << text.toStdString();
        auto db = Database::open(path, DatabasePassword());
        EXPECT_EQ(LoginNeeded(*db), !loginPageDamaged);
    }
}

// The first page holds the schema and the file's header, and its first bytes the salt of the
// key, in the clear: where only the rest of it fails its check, every other page can still be
// read, and the repair keeps the rows of all of them. Where the salt itself was damaged,
// nothing can be read and the file is left as it was.
TEST_F(DamagedRowsTest, ACatalogueWhoseFirstPageFailsItsCheckIsRepairedFromItsOtherPages) {
    const QString path = testing_support::MakeCatalogue(folder.path("first.vyx"));
    QStringList rows;
    {
        auto db = Database::open(path, DatabasePassword());
        engine::Transaction transaction(*db);
        testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", {});
        for (int id = 2; id <= 40; ++id)
            testing_support::AddObjectRow(*db, id, "Memo", QString("Note %1").arg(id), "Cab\\",
                                          {{"Description", QString(300, QChar(u'a' + id % 26))}});
        db->insert("Annotation", {{"ObjectID", 2}, {"AnnoID", 1}, {"Annotation", longText()}});
        transaction.commit();
        rows = testing_support::AllObjectRowsText(*db);
    }
    {
        // Opened once by the program, the file gains its speed indexes, and its schema then
        // runs on beyond the first page.
        AppState state;
        ASSERT_NE(GetDatabase(state, path), nullptr);
    }
    const QString saltLost = folder.path("salt.vyx");
    ASSERT_TRUE(QFile::copy(path, saltLost));
    testing_support::FlipByte(path, 500);
    testing_support::FlipByte(saltLost, 5);
    EXPECT_EQ(testing_support::ErrorNumberOf([&] { Database::open(path, DatabasePassword()); }),
              errc::Unreadable);

    EXPECT_FALSE(Database::canSalvage(saltLost, DatabasePassword()));
    EXPECT_EQ(testing_support::ErrorNumberOf([&] {
                  RepairCatalogue(saltLost, DatabasePassword(), QDateTime::currentDateTime());
              }),
              errc::RepairFailed);
    EXPECT_FALSE(QFile::exists(saltLost + ".damaged"));

    ASSERT_TRUE(Database::canSalvage(path, DatabasePassword()));
    RepairCatalogue(path, DatabasePassword(), QDateTime::currentDateTime());
    auto db = Database::open(path, DatabasePassword());
    EXPECT_EQ(testing_support::AllObjectRowsText(*db), rows);
    EXPECT_EQ(db->scalar("SELECT Annotation FROM Annotation WHERE AnnoID = 1"),
              QVariant(longText()));
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
}

}  // namespace

namespace {

void expectLongRowLeftOut(const QString& path, const engine::RepairReport& report) {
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
    EXPECT_TRUE(RepairReportText(report).contains(
        "Rows left out because only part of them could be read: Annotation 1"))
        << RepairReportText(report).toStdString();
}

}  // namespace
