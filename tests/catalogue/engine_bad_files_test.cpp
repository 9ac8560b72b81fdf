// Files that are not catalogues keyed with our password, damaged catalogues and their repair,
// and compact copies.
#include "catalogue/catalogue_repair.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_schema.h"
#include "catalogue/page_reader.h"
#include "session/app_state.h"
#include "session/open_with_login.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/failing_vfs.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

using engine::Database;
using engine::Transaction;
using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::FakeServices;
using testing_support::kCataloguePageSize;
using testing_support::MakeCatalogue;
using testing_support::TempFolder;
using testing_support::WriteFile;
namespace errc = engine::errc;

namespace {

using testing_support::ErrorNumberOf;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Every name in a folder, hidden ones (where files are built) included.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString description(int n) {
    return QString(700, QChar(u'a' + n % 26));
}

// Object rows large enough that each fills a page of its own.
void addRows(const QString& path, int first, int last) {
    auto db = Database::open(path, DatabasePassword());
    Transaction transaction(*db);
    for (int id = first; id <= last; ++id)
        db->insert("Object", {{"ObjectID", id},
                              {"ObjectName", QStringLiteral("Row %1").arg(id)},
                              {"ObjectContainer", "Tray"},
                              {"Description", description(id)}});
    transaction.commit();
}

QList<int> objectIds(Database& db) {
    const auto rows = db.openRecordset("SELECT ObjectID FROM Object ORDER BY ObjectID");
    QList<int> ids;
    for (const auto& row : rows.rows())
        ids << row[0].toInt();
    return ids;
}

class BadFileTest : public ::testing::Test {
  protected:
    QString grownCatalogue(const QString& name) {
        const QString path = MakeCatalogue(folder.path(name));
        addRows(path, 1, 60);
        return path;
    }

    static void cutTo(const QString& path, qint64 size) {
        QFile file(path);
        ASSERT_TRUE(file.resize(size));
    }

    // Copies `base` to `path` and damages the copy; gives its bytes as damaged.
    static QByteArray damagedCopy(const QString& base, const QString& path,
                                  const std::function<void(const QString&)>& damage) {
        if (!QFile::copy(base, path))
            ADD_FAILURE() << "cannot copy " << base.toStdString();
        damage(path);
        return bytesOf(path);
    }

    // Opens `path` as the login window does, the fake answering OK to any question (the
    // repair's among them); the texts of the boxes shown go to `texts`.
    Database* openWithLogin(AppState& state, const QString& path, QStringList& texts) {
        fakes.messageBox().clear();
        Database* db =
            OpenWithLogin(state, path, DbConnectString(), [](AppState&, const QString&) {});
        texts = fakes.messageBox().texts();
        return db;
    }

    FakeServices fakes;
    TempFolder folder;
};

TEST_F(BadFileTest, OpeningAFileThatIsNotOurCatalogueIsUnreadableAndLeavesItAlone) {
    const QString password = DatabasePassword();
    const struct {
        const char* label;
        std::function<QString()> make;
        QString password;
    } cases[] = {
        {"zero-length file", [&] { return WriteFile(folder.path("empty.vyx"), {}); }, password},
        {"plain file",
         [&] {
             const QString path = folder.path("plain.vyx");
             auto db = Database::create(path);
             db->appendTable(CustomTableDef());
             db->insert("Custom", {{"ParamName", "VersionNo"}, {"ParamValue", "1.0"}});
             return path;
         },
         password},
        {"file keyed with another password",
         [&] {
             const QString path = folder.path("other-key.vyx");
             auto db = Database::create(path);
             db->appendTable(ObjectTableDef());
             db->changePassword("other password");
             return path;
         },
         password},
        {"catalogue opened with another password",
         [&] { return MakeCatalogue(folder.path("catalogue.vyx")); }, "not the password"},
        {"catalogue opened without a password",
         [&] { return MakeCatalogue(folder.path("catalogue2.vyx")); }, QString()},
        {"catalogue cut to half its size",
         [&] {
             const QString path = grownCatalogue("half.vyx");
             cutTo(path, QFileInfo(path).size() / 2 / 1024 * 1024);
             return path;
         },
         password},
        {"catalogue cut to a size that is no multiple of 1024",
         [&] {
             const QString path = grownCatalogue("odd.vyx");
             cutTo(path, QFileInfo(path).size() / 2 + 100);
             return path;
         },
         password},
        {"catalogue cut to its first page",
         [&] {
             const QString path = grownCatalogue("first-page.vyx");
             cutTo(path, 1024);
             return path;
         },
         password},
        {"random bytes", [&] { return WriteFile(folder.path("random.vyx"), randomBytes(8192, 7)); },
         password},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = c.make();
        const QByteArray before = bytesOf(path);
        const QStringList entries = entriesOf(folder.root());
        try {
            Database::open(path, c.password);
            ADD_FAILURE() << "the file opened";
        } catch (const engine::DbError& error) {
            EXPECT_EQ(error.number(), errc::Unreadable) << error.what();
        }
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(entriesOf(folder.root()), entries);
    }
}

TEST_F(BadFileTest, OpeningWhatIsNoFileFindsNothingAndCreatesNothing) {
    ASSERT_TRUE(QDir(folder.root()).mkdir("folder.vyx"));
    const QString cases[] = {folder.path("missing.vyx"), folder.path("no-such-folder/missing.vyx"),
                             folder.path("folder.vyx")};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ErrorNumberOf([&] { Database::open(path, DatabasePassword()); }),
                  errc::FileNotFound);
        EXPECT_EQ(entriesOf(folder.root()), QStringList({"folder.vyx"}));
        EXPECT_TRUE(entriesOf(folder.path("folder.vyx")).isEmpty());
    }
}

// A catalogue this user may not read is said to be one, neither blamed on its folder nor on an
// engine that could not open a file; nothing is offered to repair and the file stays as it was.
TEST_F(BadFileTest, ACatalogueThatCannotBeReadIsSaidSo) {
    const QString path = MakeCatalogue(folder.path("locked.vyx"));
    const QByteArray before = bytesOf(path);
    ASSERT_TRUE(QFile::setPermissions(folder.root(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    AppState state;
    testing_support::RunAsAnotherUser([&] {
        EXPECT_EQ(ErrorNumberOf([&] { Database::open(path, DatabasePassword()); }), errc::ReadOnly);
        EXPECT_EQ(GetDatabase(state, path), nullptr);
    });
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const QString told = fakes.messageBox().shown()[0].text;
    EXPECT_TRUE(told.contains("The file '" + path + "' cannot be read")) << told.toStdString();
    EXPECT_FALSE(told.contains("read-only")) << told.toStdString();
    EXPECT_FALSE(told.contains("unable to open")) << told.toStdString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(BadFileTest, RepairSalvagesTheRowsAroundADamagedPageAndKeepsTheOriginal) {
    // Two sessions of writing: the rows of the first lie wholly before the page damaged later.
    const QString path = MakeCatalogue(folder.path("catalogue.vyx"));
    addRows(path, 1, 40);
    const qint64 firstSize = QFileInfo(path).size();
    addRows(path, 41, 120);
    const qint64 pageSize =
        Database::open(path, DatabasePassword())->scalar("PRAGMA page_size").toLongLong();
    const qint64 pages = QFileInfo(path).size() / pageSize;
    const qint64 damagedPage = (firstSize / pageSize + pages) / 2;  // counted from 0
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(damagedPage * pageSize));
        ASSERT_EQ(file.write(randomBytes(int(pageSize), 11)), pageSize);
    }
    {
        auto damaged = Database::open(path, DatabasePassword());
        ASSERT_NE(ErrorNumberOf([&] {
                      damaged->scalar("SELECT sum(length(Description)) FROM Object NOT INDEXED");
                  }),
                  0)
            << "the damage must fall on a page of Object's rows";
    }
    const QByteArray damagedBytes = bytesOf(path);

    const QString kept = Database::repair(path, DatabasePassword()).keptPath;

    EXPECT_NE(QFileInfo(kept).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(bytesOf(kept), damagedBytes);
    EXPECT_EQ(entriesOf(folder.root()),
              QStringList({QFileInfo(path).fileName(), QFileInfo(kept).fileName()}));

    auto repaired = Database::open(path, DatabasePassword());
    QStringList tables;
    for (const auto& table : repaired->tableDefs())
        tables << table.name;
    EXPECT_EQ(tables, QStringList({"Object", "Migration", "UserTab", "Annotation", "Custom"}));
    EXPECT_EQ(
        repaired->scalar("SELECT ParamValue FROM Custom WHERE ParamName = 'VersionNo'").toString(),
        "1.0");
    const QList<int> ids = objectIds(*repaired);
    for (int id = 1; id <= 40; ++id)
        EXPECT_TRUE(ids.contains(id)) << "row " << id << " before the damage was lost";
    // Salvage goes on past the damage, and loses no more than that page's rows.
    EXPECT_TRUE(ids.contains(119) && ids.contains(120)) << "the last rows were lost";
    EXPECT_GE(ids.size(), 115) << "rows beside the damaged page were lost";
    const auto rows =
        repaired->openRecordset("SELECT ObjectID, ObjectName, Description FROM Object");
    for (const auto& row : rows.rows()) {
        EXPECT_EQ(row[1].toString(), QStringLiteral("Row %1").arg(row[0].toInt()));
        EXPECT_EQ(row[2].toString(), description(row[0].toInt()));
    }
    // The repaired file takes writes, and its unique index still holds.
    EXPECT_EQ(ErrorNumberOf([&] {
                  repaired->insert("Object", {{"ObjectID", 1}});
              }),
              errc::DuplicateKey);
    EXPECT_NO_THROW(repaired->insert("Object", {{"ObjectID", 500}}));
}

// The pages of a file's schema table: every page up to the last root page that is no table's or
// index's root. In a file written in one go the rows come after all of them.
QList<qint64> schemaPages(const QString& path) {
    auto db = Database::open(path, DatabasePassword());
    const auto rows = db->openRecordset("SELECT rootpage FROM sqlite_master");
    QList<qint64> roots;
    for (const auto& row : rows.rows())
        roots << row[0].toLongLong();
    QList<qint64> pages;
    for (qint64 page = 1; page <= *std::max_element(roots.begin(), roots.end()); ++page) {
        if (!roots.contains(page))
            pages << page;
    }
    return pages;
}

// Damaged catalogues opened as the program opens them: each is offered the repair, and the
// repair tells how many rows of each table it kept and where the original is.
TEST_F(BadFileTest, DamagedCatalogueIsOfferedTheRepairAndToldWhatWasKept) {
    constexpr int kRows = 20000;
    const QString base = testing_support::MakeForeignCatalogue(folder.path("base.vyx"), kRows);
    const qint64 pages = QFileInfo(base).size() / kCataloguePageSize;
    const QList<qint64> schema = schemaPages(base);
    ASSERT_GT(schema.size(), 1) << "the schema must reach over more than its first page";

    const struct {
        const char* label;
        std::function<void(const QString&)> damage;
        int leastObjectRows;
        int mostObjectRows;
    } cases[] = {
        {"cut to half its size",
         [&](const QString& path) { cutTo(path, pages / 2 * kCataloguePageSize); }, kRows * 2 / 5,
         kRows * 3 / 5},
        // A file of another tool has none of the speed indexes yet: building them at opening
        // reads the whole table and meets the damage.
        {"four pages in the middle overwritten",
         [&](const QString& path) { testing_support::OverwritePages(path, pages / 2, 4); },
         kRows * 99 / 100, kRows - 1},
        {"the last page of its schema overwritten",
         [&](const QString& path) { testing_support::OverwritePages(path, schema.last() - 1, 1); },
         kRows, kRows},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder.path(QStringLiteral("damaged%1.vyx").arg(++n));
        const QByteArray damaged = damagedCopy(base, path, c.damage);
        fakes.messageBox().clear();
        AppState state;

        Database* db = GetDatabase(state, path);  // the fake answers OK

        const QString texts = fakes.messageBox().texts().join("\n");
        ASSERT_NE(db, nullptr) << texts.toStdString();
        const auto& shown = fakes.messageBox().shown();
        ASSERT_EQ(shown.size(), 2u) << texts.toStdString();
        EXPECT_EQ(shown[0].text, RepairQuestionText(path));
        EXPECT_EQ(shown[0].buttons, MsgButtons::OKCancel);
        // The counts told are the rows that the repaired file holds.
        QStringList kept;
        for (const auto& table : db->tableDefs())
            kept << table.name + " " +
                        db->scalar("SELECT count(*) FROM " + engine::QuoteIdentifier(table.name))
                            .toString();
        EXPECT_EQ(shown[1].text, "The database was repaired.\r\nRows kept: " + kept.join(", ") +
                                     ".\r\nThe damaged original was kept as " + path + ".damaged.");
        EXPECT_EQ(shown[1].icon, MsgIcon::Information);
        EXPECT_EQ(shown[1].buttons, MsgButtons::OK);
        const int objects = db->scalar("SELECT count(*) FROM Object").toInt();
        EXPECT_GE(objects, c.leastObjectRows);
        EXPECT_LE(objects, c.mostObjectRows);
        EXPECT_EQ(bytesOf(path + ".damaged"), damaged);
        EXPECT_EQ(state.CurrentDbPath, path);
    }
}

TEST_F(BadFileTest, RepairOfWhatCannotBeReadFailsAndLeavesTheFileAsItWas) {
    const struct {
        const char* label;
        std::function<QString()> make;
    } cases[] = {
        {"random bytes",
         [&] { return WriteFile(folder.path("random.vyx"), randomBytes(8192, 3)); }},
        {"zero-length file", [&] { return WriteFile(folder.path("empty.vyx"), {}); }},
        {"catalogue keyed with another password",
         [&] {
             const QString path = MakeCatalogue(folder.path("other-key.vyx"));
             Database::open(path, DatabasePassword())->changePassword("other password");
             return path;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = c.make();
        const QByteArray before = bytesOf(path);
        const QStringList entries = entriesOf(folder.root());
        EXPECT_EQ(ErrorNumberOf([&] { Database::repair(path, DatabasePassword()); }),
                  errc::RepairFailed);
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(entriesOf(folder.root()), entries);
    }
}

// Opened as the program opens them, the repair question is asked only of a file that can be
// repaired as a catalogue. A file of which nothing can be read with the database password is
// said to be so, not called damaged; one whose Object table is lost is not "repaired" into a
// file that fails at every later open: both are left as they were, with nothing beside them.
TEST_F(BadFileTest, WhatCannotBeRepairedAsACatalogueIsSaidSoAndLeftAsItWas) {
    const struct {
        const char* label;
        std::function<QString()> make;
        QStringList shown;  // "?" stands for the repair question
        const char* error;  // the beginning of the error box's description, if one is shown
    } cases[] = {
        {"catalogue keyed with another password",
         [&] {
             const QString path = MakeCatalogue(folder.path("other-key.vyx"));
             Database::open(path, DatabasePassword())->changePassword("other password");
             return path;
         },
         {"unreadable"},
         nullptr},
        {"random bytes",
         [&] { return WriteFile(folder.path("random.vyx"), randomBytes(8192, 3)); },
         {"unreadable"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = c.make();
        const QByteArray before = bytesOf(path);
        const QStringList entries = entriesOf(folder.root());
        fakes.messageBox().clear();
        AppState state;

        EXPECT_EQ(GetDatabase(state, path), nullptr);  // the fake answers OK

        QStringList kinds;
        for (const auto& box : fakes.messageBox().shown()) {
            if (box.text == RepairQuestionText(path))
                kinds << "?";
            else if (box.text == UnreadableFileText(path))
                kinds << "unreadable";
            else if (box.text.startsWith("Error #"))
                kinds << "error";
            else
                kinds << box.text;
        }
        EXPECT_EQ(kinds, c.shown);
        if (c.error) {
            EXPECT_TRUE(fakes.messageBox().texts().join("\n").contains(QString(c.error).arg(path)))
                << fakes.messageBox().texts().join("\n").toStdString();
        }
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(entriesOf(folder.root()), entries);
        EXPECT_EQ(state.CurrentDbPath, "");
    }
}

// Rows salvaged from a file whose cabinet and folder rows were lost (here the containers were
// written last, and the file lost its second half) are made reachable again: the cabinet and
// folders of their paths are made anew, and the report counts them.
TEST_F(BadFileTest, ARepairMakesAgainTheCabinetsAndFoldersThatSalvagedRowsLieIn) {
    const QString path = MakeCatalogue(folder.path("lost-containers.vyx"));
    {
        auto db = Database::open(path, DatabasePassword());
        Transaction transaction(*db);
        for (int id = 1; id <= 300; ++id)
            testing_support::AddObjectRow(*db, id, "Memo", QStringLiteral("Note %1").arg(id),
                                          id % 2 ? "Cab\\Sub\\Deep\\" : "Cab\\",
                                          {{"Type", "Notes"}, {"Description", description(id)}});
        testing_support::AddObjectRow(*db, 301, "Folder", "Deep", "Cab\\Sub\\");
        testing_support::AddObjectRow(*db, 302, "Folder", "Sub", "Cab\\");
        testing_support::AddObjectRow(*db, 303, "Cabinet", "Cab", {});
        transaction.commit();
    }
    cutTo(path, QFileInfo(path).size() / 2 / kCataloguePageSize * kCataloguePageSize);
    AppState state;

    Database* db = GetDatabase(state, path);  // the fake answers OK

    const QStringList texts = fakes.messageBox().texts();
    ASSERT_NE(db, nullptr) << texts.join("\n").toStdString();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts[1].contains(
        ".\r\nCabinets and folders made again for items whose own were lost: 3.\r\n"))
        << texts[1].toStdString();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE ObjectType = 'Cabinet' AND "
                         "ObjectName = 'Cab' AND ObjectContainer IS NULL")
                  .toInt(),
              1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE ObjectType = 'Folder' AND "
                         "((ObjectName = 'Sub' AND ObjectContainer = 'Cab\\') OR "
                         "(ObjectName = 'Deep' AND ObjectContainer = 'Cab\\Sub\\'))")
                  .toInt(),
              2);
    const int salvagedNotes =
        db->scalar("SELECT count(*) FROM Object WHERE Type = 'Notes'").toInt();
    EXPECT_GT(salvagedNotes, 50);
    EXPECT_LT(salvagedNotes, 300);
}

TEST_F(BadFileTest, CompactCopyOpensWithThePasswordAndHoldsTheSameRows) {
    const QString source = MakeCatalogue(folder.path("source.vyx"));
    addRows(source, 1, 30);
    {
        auto db = Database::open(source, DatabasePassword());
        db->execute("DELETE FROM Object WHERE ObjectID > ?", {10});
    }
    const QByteArray sourceBytes = bytesOf(source);
    // One target is new; the other is a catalogue with rows of its own that the copy replaces.
    const QString fresh = folder.path("fresh.vyx");
    const QString existing = MakeCatalogue(folder.path("existing.vyx"));
    addRows(existing, 100, 105);

    for (const QString& target : {fresh, existing}) {
        SCOPED_TRACE(target.toStdString());
        Database::compact(source, DatabasePassword(), target, DatabasePassword());
        auto copy = Database::open(target, DatabasePassword());
        QList<int> expected;
        for (int id = 1; id <= 10; ++id)
            expected << id;
        EXPECT_EQ(objectIds(*copy), expected);
        EXPECT_EQ(copy->scalar("SELECT Description FROM Object WHERE ObjectID = 7").toString(),
                  description(7));
        EXPECT_EQ(copy->tableCount(), 5);
        EXPECT_EQ(ErrorNumberOf([&] { Database::open(target, QString()); }), errc::Unreadable);
    }
    EXPECT_LT(QFileInfo(fresh).size(), QFileInfo(source).size()) << "the copy is not compact";
    EXPECT_EQ(bytesOf(source), sourceBytes);
    EXPECT_EQ(entriesOf(folder.root()), QStringList({"existing.vyx", "fresh.vyx", "source.vyx"}));
}

TEST_F(BadFileTest, PasswordChangeOfAnOpenedFileKeysItWithTheNewPasswordOnly) {
    const QString path = folder.path("keys.vyx");
    {
        auto db = Database::create(path);
        db->appendTable(CustomTableDef());
        db->insert("Custom", {{"ParamName", "VersionNo"}, {"ParamValue", "1.0"}});
    }
    // From no password, to another, and back to none: both ways of rewriting the key.
    const QString steps[] = {DatabasePassword(), "other password", QString()};
    QString current;
    for (const QString& next : steps) {
        SCOPED_TRACE(("to '" + next + "'").toStdString());
        Database::open(path, current)->changePassword(next);
        EXPECT_EQ(ErrorNumberOf([&] { Database::open(path, current); }), errc::Unreadable);
        auto db = Database::open(path, next);
        EXPECT_EQ(db->scalar("SELECT ParamValue FROM Custom").toString(), "1.0");
        EXPECT_EQ(entriesOf(folder.root()), QStringList({"keys.vyx"}));
        current = next;
    }
}

TEST_F(BadFileTest, CompactIntoTheSourceItselfIsRefused) {
    const QString source = MakeCatalogue(folder.path("source.vyx"));
    addRows(source, 1, 5);
    ASSERT_TRUE(QDir(folder.root()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(source, folder.path("link.vyx")));
    const QByteArray before = bytesOf(source);
    const QStringList entries = entriesOf(folder.root());

    const struct {
        QString from;
        QString to;
    } cases[] = {
        {source, source},
        {source, folder.path("link.vyx")},
        {folder.path("link.vyx"), source},
        {source, folder.path("sub/../source.vyx")},
        {source, folder.root() + "//source.vyx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + " -> " + c.to).toStdString());
        EXPECT_NE(ErrorNumberOf([&] {
                      Database::compact(c.from, DatabasePassword(), c.to, DatabasePassword());
                  }),
                  0);
        EXPECT_EQ(bytesOf(source), before);
        EXPECT_EQ(entriesOf(folder.root()), entries);
        EXPECT_TRUE(QFileInfo(folder.path("link.vyx")).isSymLink());
    }
    auto db = Database::open(source, DatabasePassword());
    EXPECT_EQ(objectIds(*db), QList<int>({1, 2, 3, 4, 5}));
}

}  // namespace

namespace {

// A catalogue the program has opened once (so that it holds the speed indexes as well), with
// `rows` items in one cabinet.
QString openedCatalogue(const QString& path, int rows) {
    MakeCatalogue(path);
    {
        auto db = Database::open(path, DatabasePassword());
        Transaction transaction(*db);
        testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", {});
        for (int id = 2; id <= rows; ++id)
            testing_support::AddObjectRow(*db, id, "Memo", QStringLiteral("Note %1").arg(id),
                                          "Cab\\",
                                          {{"Type", "Notes"}, {"Description", description(id)}});
        transaction.commit();
    }
    AppState state;
    GetDatabase(state, path);
    return path;
}

// Changes the file's own schema as a tool that writes it with the checks off would.
void editSchema(const QString& path, const QString& sql) {
    auto db = Database::open(path, DatabasePassword());
    db->execute("PRAGMA writable_schema = ON");
    db->execute(sql);
}

qint64 rootPageOf(const QString& path, const QString& name) {
    return Database::open(path, DatabasePassword())
        ->scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {name})
        .toLongLong();
}

QStringList tableNames(Database& db) {
    QStringList names;
    for (const auto& table : db.tableDefs())
        names << table.name;
    names.sort();
    return names;
}

}  // namespace

// Damage that the engine reports at the opening or at the first reads, in whatever words, is
// offered the repair; where only a table's definition was lost, the repair makes it from the
// catalogue's own schema and keeps the rows, whose pages are whole; the file then holds every
// table of the schema.
TEST_F(BadFileTest, EveryDamageMetAtOpeningOrFirstReadsIsOfferedARepairThatKeepsTheRows) {
    constexpr int kRows = 60;
    const struct {
        const char* label;
        std::function<void(const QString&)> damage;
        int leastObjectRows;
        QString lost;  // the report's line on tables made again empty
    } cases[] = {
        {"the definition of Object damaged",
         [](const QString& path) {
             editSchema(path,
                        "UPDATE sqlite_master SET sql = 'CREATE TABLE Object (\x01\x02' "
                        "WHERE name = 'Object'");
         },
         kRows,
         {}},
        {"the pages that hold the rest of Object's definition overwritten",
         [](const QString& path) {
             // The definition runs on from the first page into the next ones.
             testing_support::OverwritePages(path, 2, rootPageOf(path, "Migration") - 4);
         },
         kRows,
         {}},
        {"the definition of Migration damaged",
         [](const QString& path) {
             editSchema(path,
                        "UPDATE sqlite_master SET sql = 'CREATE TABLE Migration ((' WHERE "
                        "name = 'Migration'");
         },
         kRows,
         {}},
        {"the version row's page overwritten",
         [](const QString& path) {
             testing_support::OverwritePages(path, rootPageOf(path, "Custom") - 1, 1);
         },
         kRows,
         {}},
        {"the entry of Annotation lost with Object's definition",
         [](const QString& path) {
             editSchema(path,
                        "DELETE FROM sqlite_master WHERE name = 'Annotation' OR "
                        "tbl_name = 'Annotation'");
             editSchema(path,
                        "UPDATE sqlite_master SET sql = 'CREATE TABLE Object (\x01\x02' "
                        "WHERE name = 'Object'");
         },
         kRows, "Tables lost and made again empty: Annotation"},
    };
    const QString base = openedCatalogue(folder.path("base.vyx"), kRows);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder.path(QStringLiteral("d%1.vyx").arg(++n));
        const QByteArray damaged = damagedCopy(base, path, c.damage);
        AppState state;
        QStringList texts;

        Database* db = openWithLogin(state, path, texts);

        ASSERT_NE(db, nullptr) << texts.join(" | ").toStdString();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts[0], RepairQuestionText(path));
        EXPECT_TRUE(texts[1].startsWith("The database was repaired.")) << texts[1].toStdString();
        EXPECT_EQ(c.lost.isEmpty(), !texts[1].contains("made again empty"))
            << texts[1].toStdString();
        if (!c.lost.isEmpty()) {
            EXPECT_TRUE(texts[1].contains(c.lost)) << texts[1].toStdString();
        }
        EXPECT_GE(db->scalar("SELECT count(*) FROM Object").toInt(), c.leastObjectRows);
        EXPECT_EQ(tableNames(*db),
                  QStringList({"Annotation", "Custom", "Migration", "Object", "UserTab"}));
        EXPECT_EQ(tableNames(*db).size(), 5);
        EXPECT_EQ(db->tableDef("Annotation").fields.size(), AnnotationTableDef().fields.size());
        EXPECT_EQ(db->tableDef("Object").indexes.size(), ObjectTableDef().indexes.size());
        EXPECT_EQ(
            db->scalar("SELECT ParamValue FROM Custom WHERE ParamName = 'VersionNo'").toString(),
            "1.0");
        EXPECT_EQ(bytesOf(path + ".damaged"), damaged);
        state.CurrentDb.close();
    }
}

namespace {

// The page of the schema that holds the entry of table `name`, found by the entry's own bytes.
qint64 schemaPageNaming(const QString& path, const QString& name) {
    engine::PageReader reader(path, DatabasePassword().toUtf8());
    const QByteArray entry = "table" + name.toUtf8() + name.toUtf8();
    for (qint64 page = 1; page <= reader.pageCount(); ++page) {
        if (reader.page(page).contains(entry))
            return page;
    }
    return 0;
}

// Every row of a table, each as one text, in rowid order.
QStringList rowsOf(Database& db, const QString& table) {
    QStringList rows;
    const auto all = db.openRecordset("SELECT rowid, * FROM " + engine::QuoteIdentifier(table) +
                                      " ORDER BY rowid");
    for (const auto& row : all.rows()) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        rows << fields.join('|');
    }
    return rows;
}

}  // namespace

// Where the root page of a table, or the schema's page that names it, is lost, the pages of its
// rows are whole but nothing leads to them: the repair finds them, tells by their rows which
// table each belongs to, and keeps those rows, while pages of rows deleted long ago (on the
// freelist, not wiped) stay deleted.
TEST_F(BadFileTest, ARepairKeepsTheRowsOfATableWhoseRootPageOrEntryWasLost) {
    constexpr int kRows = 60;
    const QString base = openedCatalogue(folder.path("base.vyx"), kRows);
    {
        auto db = Database::open(base, DatabasePassword());
        Transaction transaction(*db);
        for (int id = 1; id <= 30; ++id)
            db->insert(
                "Annotation",
                {{"ObjectID", 2 + id % 7}, {"AnnoID", id}, {"Annotation", description(id + 3)}});
        transaction.commit();
    }
    addRows(base, 1001, 1020);
    {
        auto db = Database::open(base, DatabasePassword());
        db->execute("PRAGMA secure_delete = OFF");
        db->execute("DELETE FROM Object WHERE ObjectID > 1000");
        ASSERT_GT(db->scalar("PRAGMA freelist_count").toInt(), 20);
    }
    QStringList objects, annotations;
    {
        auto db = Database::open(base, DatabasePassword());
        objects = rowsOf(*db, "Object");
        annotations = rowsOf(*db, "Annotation");
    }
    ASSERT_EQ(objects.size(), kRows);
    const qint64 objectRoot = rootPageOf(base, "Object");
    const qint64 annotationRoot = rootPageOf(base, "Annotation");
    const qint64 namingObject = schemaPageNaming(base, "Object");
    ASSERT_GT(namingObject, 1) << "the entry must lie past the page that holds the key's salt";

    const struct {
        const char* label;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"the root page of Object overwritten",
         [&](const QString& path) { testing_support::OverwritePages(path, objectRoot - 1, 1); }},
        {"the schema's page naming Object overwritten",
         [&](const QString& path) { testing_support::OverwritePages(path, namingObject - 1, 1); }},
        {"the root pages of Object and of Annotation overwritten",
         [&](const QString& path) {
             testing_support::OverwritePages(path, objectRoot - 1, 1);
             testing_support::OverwritePages(path, annotationRoot - 1, 1, 2);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder.path(QStringLiteral("lost%1.vyx").arg(++n));
        const QByteArray damaged = damagedCopy(base, path, c.damage);
        AppState state;
        QStringList texts;

        Database* db = openWithLogin(state, path, texts);

        ASSERT_NE(db, nullptr) << texts.join(" | ").toStdString();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts[0], RepairQuestionText(path));
        EXPECT_TRUE(texts[1].contains("Object 60") && texts[1].contains("Annotation 30"))
            << texts[1].toStdString();
        EXPECT_EQ(rowsOf(*db, "Object"), objects);
        EXPECT_EQ(rowsOf(*db, "Annotation"), annotations);
        EXPECT_EQ(tableNames(*db),
                  QStringList({"Annotation", "Custom", "Migration", "Object", "UserTab"}));
        EXPECT_EQ(bytesOf(path + ".damaged"), damaged);
        state.CurrentDb.close();
    }
}

// Damage that a listing meets after the file opened well is offered the repair at the next use
// of the catalogue, as damage found at the opening is.
TEST_F(BadFileTest, DamageFoundByALaterReadIsOfferedTheRepairAtTheNextUse) {
    const QString base = openedCatalogue(folder.path("base.vyx"), 60);
    const QString path = folder.path("later.vyx");
    // The first page of items, past the table's first rows, whose damage the opening does not
    // meet but a read of the whole table does.
    bool found = false;
    for (qint64 page = 3; !found && page < QFileInfo(base).size() / kCataloguePageSize; ++page) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(base, path));
        testing_support::OverwritePages(path, page, 1);
        try {
            auto db = Database::open(path, DatabasePassword());
            found = ErrorNumberOf([&] { db->openRecordset("SELECT * FROM Object NOT INDEXED"); }) ==
                    errc::Unreadable;
        } catch (const engine::DbError&) {
        }
    }
    ASSERT_TRUE(found);
    fakes.messageBox().answer(platform::MsgAnswer::OK);
    AppState state;
    Database* db = GetDatabase(state, path);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(fakes.messageBox().shown().empty());
    ASSERT_EQ(ErrorNumberOf([&] { db->openRecordset("SELECT * FROM Object NOT INDEXED"); }),
              errc::Unreadable);

    db = GetDatabase(state, path);

    const QStringList texts = fakes.messageBox().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[0], RepairQuestionText(path));
    ASSERT_NE(db, nullptr);
    EXPECT_GT(db->openRecordset("SELECT * FROM Object NOT INDEXED").recordCount(), 50);
    EXPECT_EQ(state.CurrentDbPath, path);
}

// Damage that a read met after the opening, its repair declined: the file is closed with the
// windows that showed what was read of it, as a vanished file is, rather than left on screen;
// what asks for the file while the question is up gets nothing, not the question again.
TEST_F(BadFileTest, DamageFoundLaterWhoseRepairIsDeclinedClosesTheFileAndIsAskedOnce) {
    const QString base = openedCatalogue(folder.path("base.vyx"), 60);
    const QString path = folder.path("later.vyx");
    bool found = false;
    for (qint64 page = 3; !found && page < QFileInfo(base).size() / kCataloguePageSize; ++page) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(base, path));
        testing_support::OverwritePages(path, page, 1);
        try {
            auto db = Database::open(path, DatabasePassword());
            found = ErrorNumberOf([&] { db->openRecordset("SELECT * FROM Object NOT INDEXED"); }) ==
                    errc::Unreadable;
        } catch (const engine::DbError&) {
        }
    }
    ASSERT_TRUE(found);
    AppState state;
    int explorerClosed = 0;
    state.hooks.closeExplorer = [&] { ++explorerClosed; };
    Database* db = GetDatabase(state, path);
    ASSERT_NE(db, nullptr);
    state.OpenWindows = open_window::Explorer;
    ASSERT_EQ(ErrorNumberOf([&] { db->openRecordset("SELECT * FROM Object NOT INDEXED"); }),
              errc::Unreadable);
    fakes.messageBox().answer(platform::MsgAnswer::Cancel);
    Database* meanwhile = db;
    fakes.messageBox().whileNextShown([&] { meanwhile = GetDatabase(state, path); });

    EXPECT_EQ(GetDatabase(state, path), nullptr);

    EXPECT_EQ(meanwhile, nullptr);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({RepairQuestionText(path)}));
    EXPECT_EQ(explorerClosed, 1);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
}

// A repair that would keep no item of a table that held them (its one page, root and leaf at
// once, lost) is refused and leaves the file as it was; an empty catalogue's repair keeps it,
// empty.
TEST_F(BadFileTest, ARepairThatWouldKeepNoItemOfAFileThatHadThemIsRefused) {
    const struct {
        const char* label;
        int rows;
        const char* damagedRoot;
        bool refused;
    } cases[] = {
        {"the one page of the items overwritten", 3, "Object", true},
        {"empty catalogue, Migration's root page overwritten", 0, "Migration", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder.path(QStringLiteral("r%1.vyx").arg(++n));
        if (c.rows > 0)
            testing_support::MakeForeignCatalogue(path, c.rows);
        else
            MakeCatalogue(path);
        testing_support::OverwritePages(path, rootPageOf(path, c.damagedRoot) - 1, 1);
        const QByteArray before = bytesOf(path);
        const QStringList entries = entriesOf(folder.root());
        fakes.messageBox().clear();
        AppState state;

        Database* db = GetDatabase(state, path);  // the fake answers OK

        const QStringList texts = fakes.messageBox().texts();
        ASSERT_GE(texts.size(), 1);
        EXPECT_EQ(texts[0], RepairQuestionText(path));
        if (c.refused) {
            EXPECT_EQ(db, nullptr);
            EXPECT_TRUE(texts.join("\n").contains("could not be repaired: its table Object"))
                << texts.join(" | ").toStdString();
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(entriesOf(folder.root()), entries);
        } else {
            ASSERT_NE(db, nullptr) << texts.join(" | ").toStdString();
            EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 0);
            QFile::remove(path + ".damaged");
        }
        state.CurrentDb.close();
    }
}

// The repair reads the damaged original as it lies: a journal left beside it by a write that
// was cut off is not played back into it, and the original is kept byte for byte.
TEST_F(BadFileTest, RepairKeepsTheOriginalByteForByteWithoutPlayingItsJournalIntoIt) {
    const QString source = openedCatalogue(folder.path("source.vyx"), 60);
    const QString path = folder.path("hot.vyx");
    {
        // A write caught half way: its pages partly in the file, the journal beside it.
        auto db = Database::open(source, DatabasePassword());
        db->execute("PRAGMA cache_size = 1");
        db->execute("BEGIN");
        db->execute("UPDATE Object SET Description = ? ", {QString(900, QChar(u'z'))});
        ASSERT_TRUE(QFileInfo::exists(source + "-journal"));
        ASSERT_TRUE(QFile::copy(source, path));
        ASSERT_TRUE(QFile::copy(source + "-journal", path + "-journal"));
        db->execute("ROLLBACK");
    }
    const QByteArray before = bytesOf(path);
    const QByteArray journal = bytesOf(path + "-journal");

    const CatalogueRepairReport report =
        RepairCatalogue(path, DatabasePassword(), QDateTime::currentDateTime());

    EXPECT_EQ(bytesOf(report.kept.keptPath), before);
    EXPECT_EQ(bytesOf(report.kept.keptPath + "-journal"), journal);
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

// A write cut off half way left its journal beside the file, on a disk with no room for the
// copy that the journal is first played back into: nothing tells whether the file is sound,
// so the opening leaves the file and its journal byte for byte as they lie and says that the
// disk is full. With room again, the opening goes on as it would have: the journal is played
// back into a sound file, and a damaged one is asked about its repair.
TEST_F(BadFileTest, AHotJournalOnAFullDiskIsLeftAsItLiesAndTheDiskIsSaidToBeFull) {
    const QString base = openedCatalogue(folder.path("base.vyx"), 200);
    const QList<qint64> schema = schemaPages(base);
    int n = 0;
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged besides" : "sound");
        const QString path = folder.path(QStringLiteral("full%1.vyx").arg(++n));
        const QString journal = path + "-journal";
        {
            const QString work = folder.path(QStringLiteral("fullwork%1.vyx").arg(n));
            ASSERT_TRUE(QFile::copy(base, work));
            auto db = Database::open(work, DatabasePassword());
            db->execute("PRAGMA cache_size = 1");
            db->execute("BEGIN");
            db->execute("UPDATE Object SET Description = ?", {QString(900, QChar(u'z'))});
            ASSERT_TRUE(QFile::copy(work, path));
            ASSERT_TRUE(QFile::copy(work + "-journal", journal));
            db->execute("ROLLBACK");
        }
        if (damaged)
            testing_support::OverwritePages(path, schema.last() - 1, 1);
        const QByteArray before = bytesOf(path);
        const QByteArray journalBefore = bytesOf(journal);
        const QStringList entries = entriesOf(folder.root());
        fakes.messageBox().clear();
        AppState state;
        {
            testing_support::FailingFileLayer layer;
            layer.arm(testing_support::FileFault::DiskFull, 1, true);

            EXPECT_EQ(GetDatabase(state, path), nullptr);
        }

        EXPECT_EQ(fakes.messageBox().texts(), QStringList({OpeningDiskFullText(path)}));
        EXPECT_EQ(OpeningDiskFullText(path),
                  "The disk that holds the catalogue is full, so the database " + path +
                      " could not be opened.\r\nA write to it that was cut off left its "
                      "journal beside it, and there is no room to check the file with the "
                      "journal played back. The file and its journal have been left as they "
                      "were; it opens once there is room on that disk.");
        EXPECT_TRUE(bytesOf(path) == before) << "the file was changed";
        EXPECT_TRUE(bytesOf(journal) == journalBefore) << "the journal was changed";
        EXPECT_EQ(entriesOf(folder.root()), entries);

        fakes.messageBox().clear();
        fakes.messageBox().clearAnswers();
        fakes.messageBox().answer(platform::MsgAnswer::Cancel);
        Database* db = GetDatabase(state, path);
        if (damaged) {
            EXPECT_EQ(db, nullptr);
            EXPECT_EQ(fakes.messageBox().texts(), QStringList({RepairQuestionText(path)}));
            EXPECT_TRUE(bytesOf(journal) == journalBefore) << "the journal was changed";
        } else {
            ASSERT_NE(db, nullptr) << fakes.messageBox().texts().join(" | ").toStdString();
            EXPECT_FALSE(QFileInfo::exists(journal)) << "the journal was not played back";
        }
        state.CurrentDb.close();
    }
}

// The opening's version check makes a table of the catalogue's schema that the file lacks
// again, empty and whole, so that deleting an item does not fail later for want of it.
TEST_F(BadFileTest, TheOpeningMakesAgainATableOfTheSchemaThatTheFileLacks) {
    const QString path = openedCatalogue(folder.path("no-annotation.vyx"), 3);
    editSchema(path, "DELETE FROM sqlite_master WHERE tbl_name IN ('Annotation', 'Migration')");
    AppState state;
    QStringList texts;

    Database* db = openWithLogin(state, path, texts);

    ASSERT_NE(db, nullptr) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(tableNames(*db),
              QStringList({"Annotation", "Custom", "Migration", "Object", "UserTab"}));
    EXPECT_EQ(db->tableDef("Migration").indexes.size(), MigrationTableDef().indexes.size());
    EXPECT_NO_THROW(db->execute("DELETE FROM Annotation WHERE ObjectID = 2"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 3);
}

// A write cut off half way left its journal beside a file that is damaged besides: the opening
// finds the damage before the engine plays the journal back, so that the file and its journal
// stay as they lie until the repair is accepted, and are both kept by it; the repair salvages
// the file as its last committed write left it. Without damage the journal is played back.
TEST_F(BadFileTest, AHotJournalStaysBesideADamagedFileUntilItsRepairAndIsKeptWithIt) {
    constexpr int kRows = 300;
    const QString base = openedCatalogue(folder.path("base.vyx"), kRows);
    const QList<qint64> schema = schemaPages(base);
    // The first page of items that the opening does not read but a read of every row does.
    qint64 itemsPage = 0;
    const QString probe = folder.path("probe.vyx");
    for (qint64 page = 3; !itemsPage && page < QFileInfo(base).size() / kCataloguePageSize;
         ++page) {
        QFile::remove(probe);
        ASSERT_TRUE(QFile::copy(base, probe));
        testing_support::OverwritePages(probe, page, 1);
        try {
            auto db = Database::open(probe, DatabasePassword());
            if (ErrorNumberOf([&] { db->openRecordset("SELECT * FROM Object NOT INDEXED"); }) ==
                errc::Unreadable)
                itemsPage = page;
        } catch (const engine::DbError&) {
        }
    }
    ASSERT_GT(itemsPage, 0);
    const QString uncommitted(900, QChar(u'z'));

    const struct {
        const char* label;
        std::function<void(const QString&)> damage;
        int leastRows;
    } cases[] = {
        {"not damaged", [](const QString&) {}, kRows},
        {"a page of its schema overwritten",
         [&](const QString& path) { testing_support::OverwritePages(path, schema.last() - 1, 1); },
         kRows},
        {"a page of items that the opening does not read overwritten",
         [&](const QString& path) { testing_support::OverwritePages(path, itemsPage, 1); },
         kRows - 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const auto answer : {platform::MsgAnswer::Cancel, platform::MsgAnswer::OK}) {
            SCOPED_TRACE(QString("%1, answered %2").arg(c.label).arg(int(answer)).toStdString());
            const QString path = folder.path(QStringLiteral("hot%1.vyx").arg(++n));
            const QString journal = path + "-journal";
            {
                // Copied while another program writes the last rows, its pages spilled into
                // the file.
                const QString work = folder.path(QStringLiteral("work%1.vyx").arg(n));
                ASSERT_TRUE(QFile::copy(base, work));
                auto db = Database::open(work, DatabasePassword());
                db->execute("PRAGMA cache_size = 1");
                db->execute("BEGIN");
                db->execute("UPDATE Object SET Description = ? WHERE ObjectID > ?",
                            {uncommitted, kRows - 20});
                ASSERT_TRUE(QFile::copy(work, path));
                ASSERT_TRUE(QFile::copy(work + "-journal", journal));
                db->execute("ROLLBACK");
            }
            c.damage(path);
            const QByteArray before = bytesOf(path);
            const QByteArray journalBefore = bytesOf(journal);
            ASSERT_FALSE(journalBefore.isEmpty());
            fakes.messageBox().clear();
            fakes.messageBox().clearAnswers();
            fakes.messageBox().answer(answer);
            AppState state;

            Database* db = GetDatabase(state, path);

            const QStringList texts = fakes.messageBox().texts();
            const bool damaged = n > 2;
            if (!damaged) {
                ASSERT_NE(db, nullptr) << texts.join(" | ").toStdString();
                EXPECT_TRUE(texts.isEmpty()) << texts.join(" | ").toStdString();
                EXPECT_FALSE(QFileInfo::exists(journal)) << "the journal was played back";
            } else if (answer == platform::MsgAnswer::Cancel) {
                EXPECT_EQ(db, nullptr);
                EXPECT_EQ(texts, QStringList({RepairQuestionText(path)}));
                EXPECT_TRUE(bytesOf(path) == before) << "the file was changed";
                EXPECT_TRUE(bytesOf(journal) == journalBefore) << "the journal was changed";
                continue;
            } else {
                ASSERT_NE(db, nullptr) << texts.join(" | ").toStdString();
                ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
                EXPECT_EQ(texts[0], RepairQuestionText(path));
                EXPECT_TRUE(bytesOf(path + ".damaged") == before) << "not the file as it was";
                EXPECT_TRUE(bytesOf(path + ".damaged-journal") == journalBefore)
                    << "not the journal as it was";
                EXPECT_FALSE(QFileInfo::exists(journal));
            }
            EXPECT_GE(db->scalar("SELECT count(*) FROM Object").toInt(), c.leastRows);
            EXPECT_EQ(db->scalar("SELECT count(*) FROM Object WHERE Description = ?", {uncommitted})
                          .toInt(),
                      0)
                << "what the cut-off write left is not kept";
            EXPECT_TRUE(entriesOf(folder.root()).filter(".tmp").isEmpty())
                << entriesOf(folder.root()).join(" ").toStdString();
        }
    }
}
