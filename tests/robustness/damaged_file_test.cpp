// A corpus of damaged catalogues run through opening and repair as the program does them: no
// crash, no hang, the damaged file left alone unless the user lets it be repaired (and then kept
// beside the repaired one), and a file that opens shows every row it had, never fewer.
#include "catalogue/catalogue_repair.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/login_rows.h"
#include "robustness/harness.h"
#include "session/app_state.h"
#include "session/open_with_login.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/row_pages.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using platform::MsgAnswer;
using testing_support::DamagedFile;

// Ends the whole run when one file takes longer than the limit: a hang is a fault, and a test
// that never returns tells nothing.
class HangGuard {
  public:
    explicit HangGuard(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void begin(const QString& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (round_ > 0 && now - started_ > std::chrono::seconds(1))
            std::fprintf(
                stderr, "slow: %s took %lld ms\n", what_.c_str(),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count()));
        started_ = now;
        what_ = what.toStdString();
        ++round_;
        wake_.notify_all();
    }

  private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            const long round = round_;
            if (!wake_.wait_for(lock, limit_, [&] { return stop_ || round_ != round; })) {
                std::fprintf(stderr, "hang: %s took more than %lld s\n", what_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::abort();
            }
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    long round_ = 0;
    std::string what_;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSet<QString> objectRows(engine::Database& db) {
    QSet<QString> rows;
    const engine::RowSet all = db.openRecordset("SELECT * FROM Object");
    for (const auto& row : all.rows()) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        rows.insert(fields.join(QLatin1Char('|')));
    }
    return rows;
}

// The rows of a repaired file that the original never had, beside the cabinets and folders
// that the repair makes again for items whose own were lost.
int rowsNeverHad(const QSet<QString>& salvaged, const QSet<QString>& original) {
    int foreign = 0;
    for (const QString& row : salvaged - original)
        foreign += !row.contains("|Cabinet|") && !row.contains("|Folder|");
    return foreign;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Object rows large enough that each fills a page of its own, so that damage to a page takes a
// row with it.
QString makeCatalogue(const QString& path, int rows) {
    testing_support::MakeCatalogue(path);
    auto db = engine::Database::open(path, DatabasePassword());
    engine::Transaction transaction(*db);
    testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", {});
    for (int id = 2; id <= rows; ++id)
        testing_support::AddObjectRow(
            *db, id, "Memo", QStringLiteral("Note %1").arg(id), "Cab\\",
            {{"Type", "Notes"}, {"Description", QString(700, QChar(u'a' + id % 26))}});
    transaction.commit();
    return path;
}

class DamagedCorpusTest : public ::testing::Test {
  protected:
    // Opens the file as the program's connect step does, with the repair question answered.
    engine::Database* connect(AppState& state, const QString& path, MsgAnswer repairAnswer) {
        fakes.messageBox().clear();
        fakes.messageBox().clearAnswers();
        fakes.messageBox().answer(repairAnswer);
        // A file whose login rows cannot be read asks for a login: the user gives up at the
        // first "try again" (the boxes after the question only inform).
        for (int i = 0; i < 8; ++i)
            fakes.messageBox().answer(MsgAnswer::Cancel);
        state.CurrentDb.close();
        state.CurrentDbPath.clear();
        return OpenWithLogin(state, path, DbConnectString(), [](AppState&, const QString&) {});
    }
    bool askedToRepair(const QString& path) {
        return fakes.messageBox().texts().contains(RepairQuestionText(path));
    }

    // Runs every file of the corpus; returns the number of files tried.
    int runCorpus(const std::vector<DamagedFile>& corpus, const QSet<QString>& originalRows,
                  int& repaired, int& opened, int& losses) {
        HangGuard guard(std::chrono::seconds(qEnvironmentVariableIntValue("VYX_HANG_LIMIT") > 0
                                                 ? qEnvironmentVariableIntValue("VYX_HANG_LIMIT")
                                                 : 30));
        int tried = 0;
        for (const DamagedFile& file : corpus) {
            SCOPED_TRACE(file.how.toStdString());
            ++tried;
            const QByteArray damaged = bytesOf(file.path);
            const QStringList entriesBefore = entriesOf(QFileInfo(file.path).path());
            {
                // Declined: nothing may change, and what opens shows all its rows.
                guard.begin(file.how + " (declined)");
                AppState state;
                engine::Database* db = connect(state, file.path, MsgAnswer::Cancel);
                if (db) {
                    ++opened;
                    try {
                        const QSet<QString> rows = objectRows(*db);
                        EXPECT_EQ(rows, originalRows) << "opened as if fine, with other rows";
                        losses += rows != originalRows;
                    } catch (const engine::DbError&) {
                        // A read that fails is shown in the common error box, not as fewer rows.
                    }
                } else {
                    EXPECT_FALSE(fakes.messageBox().shown().empty()) << "refused without a word";
                    losses += fakes.messageBox().shown().empty();
                }
                state.CurrentDb.close();
                EXPECT_EQ(bytesOf(file.path), damaged) << "the declined file was changed";
                EXPECT_EQ(entriesOf(QFileInfo(file.path).path()), entriesBefore);
                losses += bytesOf(file.path) != damaged;
                if (!db && !askedToRepair(file.path))
                    continue;
            }
            {
                // Repair accepted: the damaged file is kept as it was, beside a sound catalogue
                // that holds nothing the original did not.
                guard.begin(file.how + " (repaired)");
                AppState state;
                engine::Database* db = connect(state, file.path, MsgAnswer::OK);
                const QString kept = file.path + ".damaged";
                if (QFileInfo::exists(kept)) {
                    ++repaired;
                    EXPECT_EQ(bytesOf(kept), damaged) << "the kept original differs";
                    losses += bytesOf(kept) != damaged;
                    state.CurrentDb.close();
                    const QString rows = testing_support::CatalogueRows(file.path);
                    EXPECT_FALSE(rows.isEmpty()) << "the repaired file is not sound";
                    try {
                        auto repairedDb = engine::Database::open(file.path, DatabasePassword());
                        const QSet<QString> salvaged = objectRows(*repairedDb);
                        EXPECT_EQ(rowsNeverHad(salvaged, originalRows), 0)
                            << "rows the original never had";
                    } catch (const engine::DbError& error) {
                        // A table whose entry in the schema was damaged is lost, and the
                        // report of what was kept does not name it.
                        const bool named =
                            fakes.messageBox().texts().join('\n').contains("Rows kept: Object");
                        EXPECT_TRUE(error.number() == engine::errc::NoSuchTable && !named)
                            << error.what();
                    }
                    QFile::remove(kept);
                } else if (!db) {
                    // Nothing could be salvaged: the file stays as it was, nothing beside it.
                    EXPECT_EQ(bytesOf(file.path), damaged);
                    EXPECT_EQ(entriesOf(QFileInfo(file.path).path()), entriesBefore);
                    losses += bytesOf(file.path) != damaged;
                }
                state.CurrentDb.close();
            }
            QFile::remove(file.path);
        }
        return tried;
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
};

// Every page of a small catalogue that the program has opened once (so that it holds the speed
// indexes too, and its schema reaches over several pages) overwritten in turn, the first one
// (which holds the key's salt) aside: each file opens whole, or the opening or the first read
// that meets the damage leads to the repair question, and the repair keeps what can be read:
// a catalogue with every table of the schema and every row but the one whose page was lost.
TEST_F(DamagedCorpusTest, EveryPageOverwrittenInTurnOpensWholeOrIsRepairedKeepingWhatCanBeRead) {
    const QString original = makeCatalogue(folder.path("pages.vyx"), 12);
    QSet<QString> rows;
    qint64 lastRoot = 0;
    qint64 firstSpeedRoot = 0;
    {
        AppState state;
        engine::Database* db = GetDatabase(state, original);
        ASSERT_NE(db, nullptr);
        rows = objectRows(*db);
        lastRoot = db->scalar("SELECT max(rootpage) FROM sqlite_master").toLongLong();
        firstSpeedRoot = db->scalar(
                               "SELECT min(rootpage) FROM sqlite_master WHERE name LIKE "
                               "'speed.%'")
                             .toLongLong();
    }
    const qint64 pages = QFileInfo(original).size() / testing_support::kCataloguePageSize;
    ASSERT_GT(lastRoot, 30) << "the schema and the speed indexes must take pages of their own";
    // The short run takes the pages of the schema and of the tables (their rows were written
    // before the speed indexes), the long one every page.
    const qint64 tried = testing_support::LongRun() ? pages : firstSpeedRoot + 1;
    HangGuard guard(std::chrono::seconds(30));
    int openedWhole = 0, repaired = 0, foundLater = 0, refused = 0, losses = 0;
    for (qint64 page = 1; page < tried; ++page) {
        const QString how = QStringLiteral("page %1 overwritten").arg(page + 1);
        SCOPED_TRACE(how.toStdString());
        const QString path = folder.path(QStringLiteral("page%1.vyx").arg(page + 1));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(original, path));
        testing_support::OverwritePages(path, page, 1, quint32(page));
        const QByteArray damaged = bytesOf(path);

        guard.begin(how + " (declined)");
        bool asked = false;
        {
            AppState state;
            engine::Database* db = connect(state, path, MsgAnswer::Cancel);
            asked = askedToRepair(path);
            if (db) {
                try {
                    const QSet<QString> read = objectRows(*db);
                    EXPECT_EQ(read, rows) << "opened as if fine, with other rows";
                    losses += read != rows;
                    openedWhole += read == rows;
                } catch (const engine::DbError& error) {
                    if (qEnvironmentVariableIsSet("VYX_PAGE_REPORT"))
                        std::fprintf(stderr, "%s: read failed: %s\n", how.toUtf8().constData(),
                                     error.what());
                    // Damage that a read meets leads to the repair at the next use.
                    fakes.messageBox().clear();
                    fakes.messageBox().answer(MsgAnswer::Cancel);
                    EXPECT_EQ(GetDatabase(state, path), nullptr);
                    asked = askedToRepair(path);
                    EXPECT_TRUE(asked) << "damage found by a read offers no repair";
                    losses += !asked;
                    foundLater += asked;
                }
            } else {
                EXPECT_TRUE(asked) << "refused with no way in: "
                                   << fakes.messageBox().texts().join(" | ").toStdString();
                losses += !asked;
            }
            EXPECT_FALSE(fakes.messageBox().texts().contains(
                QStringLiteral("Invalid Database Version. - ") + path));
            state.CurrentDb.close();
        }
        EXPECT_EQ(bytesOf(path), damaged) << "the declined file was changed";
        if (!asked) {
            QFile::remove(path);
            continue;
        }

        guard.begin(how + " (repaired)");
        {
            AppState state;
            engine::Database* db = connect(state, path, MsgAnswer::OK);
            if (db && !QFileInfo::exists(path + ".damaged")) {
                // Opened, the damage is met by the first read of the rows.
                EXPECT_THROW(objectRows(*db), engine::DbError);
                fakes.messageBox().clearAnswers();
                fakes.messageBox().answer(MsgAnswer::OK);
                db = GetDatabase(state, path);
            }
            const QString texts = fakes.messageBox().texts().join(" | ");
            if (!db && texts.contains("could not be repaired: its table Object")) {
                // Each row fills a page of its own, so that no single page takes them all: even
                // where the root page of Object, or the schema's page naming it, is lost, the
                // pages of its rows are found. A refusal still leaves the file as it was.
                ADD_FAILURE() << "refused, though the rows' pages are whole: "
                              << texts.toStdString();
                ++losses;
                EXPECT_EQ(bytesOf(path), damaged);
                EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
                ++refused;
                QFile::remove(path);
                continue;
            }
            EXPECT_NE(db, nullptr) << "the repair kept nothing: " << texts.toStdString();
            EXPECT_EQ(bytesOf(path + ".damaged"), damaged) << "the kept original differs";
            if (db) {
                ++repaired;
                QStringList tables;
                for (const auto& table : db->tableDefs())
                    tables << table.name;
                tables.sort();
                EXPECT_EQ(tables,
                          QStringList({"Annotation", "Custom", "Migration", "Object", "UserTab"}));
                const QSet<QString> salvaged = objectRows(*db);
                EXPECT_FALSE(salvaged.isEmpty()) << texts.toStdString();
                const int foreign = rowsNeverHad(salvaged, rows);
                EXPECT_EQ(foreign, 0) << "rows the original never had";
                // One page holds one row at most.
                EXPECT_GE(salvaged.size(), rows.size() - 1) << "rows of whole pages were lost";
                losses += salvaged.size() < rows.size() - 1 || foreign > 0;
                if (qEnvironmentVariableIsSet("VYX_PAGE_REPORT"))  // to look at each repair
                    std::fprintf(stderr, "%s: %d of %d rows kept; %s\n", how.toUtf8().constData(),
                                 int(salvaged.size()), int(rows.size()),
                                 texts.toUtf8().constData());
            } else {
                ++losses;
            }
            state.CurrentDb.close();
        }
        QFile::remove(path);
        QFile::remove(path + ".damaged");
    }
    testing_support::PrintFigures(
        "damaged pages",
        {QString("%1 of %2 pages overwritten").arg(tried - 1).arg(pages),
         QString("%1 opened whole").arg(openedWhole),
         QString("%1 found by a later read").arg(foundLater), QString("%1 repaired").arg(repaired),
         QString("%1 refused, left as they were").arg(refused),
         QString("%1 losses found").arg(losses)});
}

TEST_F(DamagedCorpusTest, EveryDamagedFileOpensWholeOrLeadsToARepairThatKeepsTheOriginal) {
    const bool longRun = testing_support::LongRun();
    int tried = 0, repaired = 0, opened = 0, losses = 0;

    // A small catalogue, cut at each of its page boundaries.
    {
        const QString small = makeCatalogue(folder.path("small.vyx"), 12);
        auto db = engine::Database::open(small, DatabasePassword());
        const QSet<QString> rows = objectRows(*db);
        db.reset();
        QDir().mkpath(folder.path("small"));
        tried += runCorpus(testing_support::MakeDamagedCorpus(small, folder.path("small"), 0, 0, 0),
                           rows, repaired, opened, losses);
    }
    // A catalogue of more than 100 pages: pages overwritten, bytes flipped in the first 100.
    {
        const QString large = makeCatalogue(folder.path("large.vyx"), 110);
        auto db = engine::Database::open(large, DatabasePassword());
        const QSet<QString> rows = objectRows(*db);
        db.reset();
        QDir().mkpath(folder.path("large"));
        auto corpus = testing_support::MakeDamagedCorpus(large, folder.path("large"),
                                                         longRun ? 300 : 20, 100, longRun ? 5 : 1);
        // Cutting is left to the small catalogue.
        corpus.erase(std::remove_if(corpus.begin(), corpus.end(),
                                    [](const DamagedFile& file) {
                                        if (!file.how.startsWith("cut to "))
                                            return false;
                                        QFile::remove(file.path);
                                        return true;
                                    }),
                     corpus.end());
        tried += runCorpus(corpus, rows, repaired, opened, losses);
    }
    testing_support::PrintFigures(
        "damaged files",
        {QString("%1 files tried").arg(tried), QString("%1 opened whole").arg(opened),
         QString("%1 repaired").arg(repaired), QString("%1 losses found").arg(losses)});
}

// Every row of every table of a catalogue, by table and engine row number, as one text.
std::map<QString, std::map<qint64, QString>> rowsOfTables(const QString& path) {
    std::map<QString, std::map<qint64, QString>> result;
    auto db = engine::Database::open(path, DatabasePassword());
    for (const engine::TableInfo& table : db->tableDefs()) {
        std::map<qint64, QString>& rows = result[table.name];
        const engine::RowSet all =
            db->openRecordset(QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table.name));
        for (const auto& row : all.rows()) {
            QStringList fields;
            for (size_t i = 1; i < row.size(); ++i)
                fields << (row[i].isNull() ? QStringLiteral("<null>") : row[i].toString());
            rows[row[0].toLongLong()] = fields.join(QLatin1Char('|'));
        }
    }
    return result;
}

// A row the repair makes itself: a cabinet or folder for items whose own row was lost, and the
// catalogue's version row.
bool madeByTheRepair(const QString& table, const QString& row) {
    return (table == "Object" && (row.contains("|Cabinet|") || row.contains("|Folder|"))) ||
           (table == "Custom" && row.startsWith(QString::fromLatin1(kVersionParam) + "|"));
}

// A catalogue the program has opened once, with `items` items in one cabinet, an annotation on
// every `annotationEvery`th of them (every tenth of those long enough to run on over several
// overflow pages) and a login.
QString annotatedCatalogue(const QString& path, int items, int annotationEvery) {
    testing_support::MakeCatalogue(path);
    {
        auto db = engine::Database::open(path, DatabasePassword());
        engine::Transaction transaction(*db);
        testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", {});
        int annotations = 0;
        for (int id = 2; id <= items; ++id) {
            testing_support::AddObjectRow(
                *db, id, "Memo", QStringLiteral("Note %1").arg(id), "Cab\\",
                {{"Type", "Notes"},
                 {"Description", QString(60 + id % 200, QChar(u'a' + id % 26))}});
            if (id % annotationEvery != 0)
                continue;
            ++annotations;
            const int length = annotations % 10 == 0 ? 3000 + 97 * (annotations % 31) : 200;
            db->insert("Annotation", {{"ObjectID", id},
                                      {"AnnoID", annotations},
                                      {"Annotation", QString(length, QChar(u'A' + id % 26))}});
        }
        StoreOnlyLogin(*db, "keeper", "secret");
        transaction.commit();
    }
    AppState state;
    GetDatabase(state, path);
    return path;
}

// One kind of damage, made on a copy of the file with a seed: the pages whose bytes it changed
// or took away are the damaged ones.
struct DamageKind {
    QString name;
    std::function<void(const QString& path, qint64 pages, QRandomGenerator& random)> make;
};

std::vector<DamageKind> damageKinds() {
    const auto noise = [](int count) {
        return [count](const QString& path, qint64 pages, QRandomGenerator& random) {
            for (int i = 0; i < count; ++i)
                testing_support::OverwritePages(path, random.bounded(pages), 1, random.generate());
        };
    };
    const auto zeroed = [](int count) {
        return [count](const QString& path, qint64 pages, QRandomGenerator& random) {
            QFile file(path);
            const qint64 first = random.bounded(std::max<qint64>(1, pages - count));
            if (file.open(QIODevice::ReadWrite) &&
                file.seek(first * testing_support::kCataloguePageSize))
                file.write(QByteArray(int(std::min<qint64>(count, pages - first) *
                                          testing_support::kCataloguePageSize),
                                      '\0'));
        };
    };
    const auto flipped = [](int count) {
        return [count](const QString& path, qint64 pages, QRandomGenerator& random) {
            for (int i = 0; i < count; ++i)
                testing_support::FlipByte(
                    path, random.bounded(pages * testing_support::kCataloguePageSize));
        };
    };
    return {
        {"2 pages of noise", noise(2)},
        {"5 pages of noise", noise(5)},
        {"20 pages of noise", noise(20)},
        {"8 pages zeroed", zeroed(8)},
        {"64 pages zeroed", zeroed(64)},
        {"512 pages zeroed", zeroed(512)},
        {"1 byte flipped", flipped(1)},
        {"10 bytes flipped", flipped(10)},
        {"100 bytes flipped", flipped(100)},
        {"cut short",
         [](const QString& path, qint64 pages, QRandomGenerator& random) {
             QFile(path).resize((pages / 2 + random.bounded(pages / 2)) *
                                testing_support::kCataloguePageSize);
         }},
        {"zeros appended",
         [](const QString& path, qint64, QRandomGenerator& random) {
             QFile file(path);
             if (file.open(QIODevice::Append))
                 file.write(QByteArray(
                     int((1 + random.bounded(8)) * testing_support::kCataloguePageSize), '\0'));
         }},
    };
}

// The pages of `damaged` that differ from those of `original` or that it lacks (counted from
// 1); every page when the salt of the key, in the first bytes, was changed.
QSet<qint64> damagedPages(const QByteArray& original, const QByteArray& damaged) {
    const qint64 size = testing_support::kCataloguePageSize;
    const qint64 pages = original.size() / size;
    QSet<qint64> result;
    const bool saltLost = damaged.left(16) != original.left(16);
    for (qint64 page = 0; page < pages; ++page) {
        if (saltLost || damaged.mid(page * size, size) != original.mid(page * size, size))
            result.insert(page + 1);
    }
    return result;
}

// Damaged copies of annotated catalogues, each kind of damage made with several seeds and each
// copy repaired as the program repairs it: every row the repaired file holds is a row of the
// original (or one the repair makes itself), so that no row that lay in part on a damaged page
// comes back as if whole; the figures count, for each kind, the rows kept against the rows that
// lay on undamaged pages alone; and where the login row was lost, the report says so.
TEST_F(DamagedCorpusTest, EachKindOfDamageKeepsOnlyWholeRowsAndCountsThemAgainstTheSoundPages) {
    const bool longRun = testing_support::LongRun();
    struct Catalogue {
        QString path;
        int items;
    };
    std::vector<Catalogue> catalogues{
        {annotatedCatalogue(folder.path("thousand.vyx"), 1000, 3), 1000}};
    if (longRun)
        catalogues.push_back(
            {annotatedCatalogue(folder.path("hundred-thousand.vyx"), 100000, 333), 100000});
    const int seeds = longRun ? 6 : 4;
    HangGuard guard(std::chrono::seconds(longRun ? 600 : 60));
    QStringList figures;
    int wrongTotal = 0;
    for (const DamageKind& kind : damageKinds()) {
        qint64 onSound = 0, keptSound = 0, onDamaged = 0, wrong = 0;
        int files = 0, refused = 0;
        for (const Catalogue& catalogue : catalogues) {
            const QByteArray original = bytesOf(catalogue.path);
            const auto before = rowsOfTables(catalogue.path);
            const auto pagesOf =
                testing_support::RowPagesOfTables(catalogue.path, DatabasePassword());
            const qint64 pages = original.size() / testing_support::kCataloguePageSize;
            for (int seed = 1; seed <= seeds; ++seed) {
                const QString how = QStringLiteral("%1, %2 items, seed %3")
                                        .arg(kind.name)
                                        .arg(catalogue.items)
                                        .arg(seed);
                SCOPED_TRACE(how.toStdString());
                guard.begin(how);
                const QString path = folder.path("damaged.vyx");
                QFile::remove(path);
                QFile::remove(path + ".damaged");
                ASSERT_TRUE(QFile::copy(catalogue.path, path));
                QRandomGenerator random(quint32(seed * 7919 + catalogue.items));
                kind.make(path, pages, random);
                const QSet<qint64> damaged = damagedPages(original, bytesOf(path));
                ++files;
                std::optional<CatalogueRepairReport> report;
                try {
                    report =
                        RepairCatalogue(path, DatabasePassword(), QDateTime::currentDateTime());
                } catch (const engine::DbError& error) {
                    ++refused;
                    if (qEnvironmentVariableIsSet("VYX_PAGE_REPORT"))
                        std::fprintf(stderr, "%s: refused: %s\n", how.toUtf8().constData(),
                                     error.what());
                }
                const auto after =
                    report ? rowsOfTables(path) : std::map<QString, std::map<qint64, QString>>();
                bool loginLost = false;
                for (const auto& [table, rows] : before) {
                    const auto repaired = after.find(table);
                    const auto pagesOfTable = pagesOf.find(table);
                    for (const auto& [rowid, row] : rows) {
                        bool sound =
                            pagesOfTable != pagesOf.end() && pagesOfTable->second.count(rowid) > 0;
                        if (sound) {
                            for (const qint64 page : pagesOfTable->second.at(rowid))
                                sound = sound && !damaged.contains(page);
                        }
                        const bool kept = repaired != after.end() &&
                                          repaired->second.count(rowid) > 0 &&
                                          repaired->second.at(rowid) == row;
                        (sound ? onSound : onDamaged) += 1;
                        keptSound += sound && kept;
                        if (sound && !kept && qEnvironmentVariableIsSet("VYX_PAGE_REPORT"))
                            std::fprintf(stderr, "%s: lost from a sound page: %s %lld\n",
                                         how.toUtf8().constData(), table.toUtf8().constData(),
                                         static_cast<long long>(rowid));
                        loginLost = loginLost || (table == "UserTab" && !kept);
                    }
                    if (repaired == after.end())
                        continue;
                    for (const auto& [rowid, row] : repaired->second) {
                        const auto was = rows.find(rowid);
                        if ((was == rows.end() || was->second != row) &&
                            !madeByTheRepair(table, row)) {
                            ++wrong;
                            ADD_FAILURE() << "a row the original never had: " << table.toStdString()
                                          << " " << rowid << ": " << row.left(80).toStdString();
                        }
                    }
                }
                if (report && loginLost) {
                    EXPECT_TRUE(report->loginLost) << "the login was lost without a word";
                }
            }
        }
        wrongTotal += int(wrong);
        figures << QStringLiteral(
                       "%1: %2 files, %3 refused, %4 of %5 rows on sound pages kept, "
                       "%6 rows on damaged pages, %7 wrong rows kept")
                       .arg(kind.name)
                       .arg(files)
                       .arg(refused)
                       .arg(keptSound)
                       .arg(onSound)
                       .arg(onDamaged)
                       .arg(wrong);
    }
    figures << QStringLiteral("%1 wrong rows kept in all").arg(wrongTotal);
    testing_support::PrintFigures("damage kinds", figures);
}

}  // namespace
