// Speed of the catalogue engine on a generated catalogue of 100,000 items in 1,000 folders of
// 100 items each, spread over 10 cabinets. The file is made once per process with the
// program's own file creation and filled through the engine, then every benchmark works on it.

#include "catalogue/date_value.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/object_row.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int kCabinets = 10;
constexpr int kFoldersPerCabinet = 100;
constexpr int kFolders = kCabinets * kFoldersPerCabinet;
constexpr int kItemsPerFolder = 100;
constexpr int kItems = kFolders * kItemsPerFolder;
// Every hundredth item carries the search word, in its name, keywords or description in turn.
constexpr int kSearchWordEvery = 100;
constexpr int kExpectedMatches = kItems / kSearchWordEvery;
constexpr int kRowsAdded = 10000;

const char* const kExtensions[] = {".doc", ".xls", ".pdf", ".txt", ".htm"};
// None of these words contains the search word, so only the planted rows match it.
const char* const kNames[] = {"report",   "invoice", "minutes",  "budget",   "letter", "summary",
                              "contract", "agenda",  "proposal", "schedule", "memo",   "notes"};
const char* const kWords[] = {"finance",  "quarterly", "customer", "project", "audit",
                              "meeting",  "sales",     "planning", "legal",   "staff",
                              "supplier", "review",    "archive",  "draft",   "approved"};

template <typename T, size_t N>
const T& pick(const T (&list)[N], std::mt19937& random) {
    return list[random() % N];
}

QString words(std::mt19937& random, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QLatin1String(pick(kWords, random));
    }
    return text;
}

QString containerOf(int folder) {
    return QStringLiteral("Cabinet %1\\Folder %2\\")
        .arg(folder / kFoldersPerCabinet + 1)
        .arg(folder % kFoldersPerCabinet + 1);
}

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "catalogue_bench: %s\n", qPrintable(what));
    std::abort();
}

// One item row. `term` 0 leaves the search word out; 1, 2 and 3 put it in the name, the
// keywords or the description.
engine::FieldValues itemRow(int id, int folder, int term, std::mt19937& random,
                            const QDateTime& when) {
    static const QString itemTypes[] = {object_type::ElectronicFiles, object_type::Memo,
                                        object_type::InternetLinks};
    QString name = QStringLiteral("%1 %2%3")
                       .arg(QLatin1String(pick(kNames, random)))
                       .arg(id)
                       .arg(QLatin1String(pick(kExtensions, random)));
    QString keywords = words(random, 3);
    QString description = QStringLiteral("%1 for the %2 of %3, filed by the %4 office.")
                              .arg(words(random, 4), words(random, 2), words(random, 3),
                                   QLatin1String(pick(kWords, random)));
    if (term == 1)
        name = QStringLiteral("long term ") + name;
    else if (term == 2)
        keywords += QStringLiteral(" Term");
    else if (term == 3)
        description += QStringLiteral(" See the term sheet.");
    return {
        {QStringLiteral("ObjectID"), id},
        {QStringLiteral("MasterID"), id},
        {QStringLiteral("ObjectType"), itemTypes[size_t(id % 3)]},
        {QStringLiteral("ObjectName"), name},
        {QStringLiteral("ObjectContainer"), containerOf(folder)},
        {QStringLiteral("RegisteredOn"), when},
        {QStringLiteral("Keywords"), keywords},
        {QStringLiteral("Description"), description},
        {QStringLiteral("Creator"), QStringLiteral("admin")},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("Modified"), when.addSecs(3600)},
        {QStringLiteral("VersionNo"), 1},
        {QStringLiteral("CheckedOut"), false},
    };
}

// The generated catalogue, made on first use and removed when the process ends.
class Catalogue {
  public:
    static Catalogue& instance() {
        static Catalogue catalogue;
        return catalogue;
    }

    const QString& path() const { return path_; }
    engine::Database& db() { return *db_; }

  private:
    Catalogue() {
        if (!dir_.isValid())
            fail(QStringLiteral("no temporary folder"));
        path_ = dir_.filePath(QStringLiteral("catalogue.vyx"));
        {
            AppState state;
            CatalogueFiles(state).createDB(path_);
            // createDB leaves the file open as the shared connection.
            state.CurrentDb.close();
        }
        if (!QFileInfo(path_).isFile())
            fail(QStringLiteral("the catalogue file was not made"));
        QElapsedTimer timer;
        timer.start();
        try {
            db_ = engine::Database::open(path_, DatabasePassword());
            fill();
        } catch (const engine::DbError& error) {
            fail(QStringLiteral("filling the catalogue: %1").arg(error.description()));
        }
        std::fprintf(stderr, "catalogue: %d rows, %.1f MiB, filled in %.1f s\n",
                     kCabinets + kFolders + kItems,
                     double(QFileInfo(path_).size()) / (1024.0 * 1024.0),
                     double(timer.elapsed()) / 1000.0);
    }

    void fill() {
        std::mt19937 random(12345);
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        int id = 0;
        int item = 0;
        engine::Transaction transaction(*db_);
        for (int cabinet = 1; cabinet <= kCabinets; ++cabinet) {
            ++id;
            db_->insert(QStringLiteral("Object"),
                        {{QStringLiteral("ObjectID"), id},
                         {QStringLiteral("MasterID"), id},
                         {QStringLiteral("ObjectType"), object_type::Cabinet},
                         {QStringLiteral("ObjectName"), QStringLiteral("Cabinet %1").arg(cabinet)},
                         {QStringLiteral("ObjectContainer"), QVariant()},
                         {QStringLiteral("RegisteredOn"), start}});
        }
        for (int folder = 0; folder < kFolders; ++folder) {
            ++id;
            db_->insert(QStringLiteral("Object"),
                        {{QStringLiteral("ObjectID"), id},
                         {QStringLiteral("MasterID"), id},
                         {QStringLiteral("ObjectType"), object_type::Folder},
                         {QStringLiteral("ObjectName"),
                          QStringLiteral("Folder %1").arg(folder % kFoldersPerCabinet + 1)},
                         {QStringLiteral("ObjectContainer"),
                          QStringLiteral("Cabinet %1\\").arg(folder / kFoldersPerCabinet + 1)},
                         {QStringLiteral("RegisteredOn"), start}});
        }
        // Items are filed over time into folders in turn, as a catalogue grows in use, so the
        // rows of one folder lie spread over the file.
        for (int round = 0; round < kItemsPerFolder; ++round) {
            for (int folder = 0; folder < kFolders; ++folder) {
                ++id;
                const int term =
                    item % kSearchWordEvery == 0 ? 1 + (item / kSearchWordEvery) % 3 : 0;
                db_->insert(QStringLiteral("Object"),
                            itemRow(id, folder, term, random, start.addSecs(qint64(item) * 60)));
                ++item;
            }
        }
        transaction.commit();
        const int rows = db_->scalar(QStringLiteral("SELECT count(*) FROM Object")).toInt();
        if (rows != kCabinets + kFolders + kItems)
            fail(QStringLiteral("the catalogue has %1 rows").arg(rows));
    }

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<engine::Database> db_;
};

// (a) Adding rows the way the program numbers them: each takes the largest identifier plus
// one, read just before its insert, all inside one transaction. The transaction is rolled back
// outside the timed part, so the catalogue keeps its 100,000 items.
void BM_AddRowsLargestPlusOne(benchmark::State& state) {
    Catalogue& catalogue = Catalogue::instance();
    engine::Database& db = catalogue.db();
    std::mt19937 random(777);
    const QDateTime when(QDate(2024, 6, 1), QTime(9, 30));
    for (auto _ : state) {
        std::optional<engine::Transaction> transaction(std::in_place, db);
        for (int i = 0; i < kRowsAdded; ++i) {
            const int id = NextObjectID(db);
            db.insert(QStringLiteral("Object"),
                      itemRow(id, int(random() % kFolders), 0, random, when));
        }
        state.PauseTiming();
        transaction.reset();  // rolls back
        state.ResumeTiming();
    }
    state.counters["rows"] =
        benchmark::Counter(double(state.iterations()) * kRowsAdded, benchmark::Counter::kIsRate);
    const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM Object")).toInt();
    if (rows != kCabinets + kFolders + kItems)
        state.SkipWithError("the rollback did not restore the catalogue");
}
BENCHMARK(BM_AddRowsLargestPlusOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) The rows of one folder, as the explorer lists them; each iteration takes another folder.
void BM_ReadFolder(benchmark::State& state) {
    engine::Database& db = Catalogue::instance().db();
    std::vector<QString> containers;
    containers.reserve(kFolders);
    for (int folder = 0; folder < kFolders; ++folder)
        containers.push_back(containerOf(folder));
    const QString sql = QStringLiteral("SELECT * FROM Object WHERE ObjectContainer = ?");
    size_t next = 0;
    for (auto _ : state) {
        // A stride prime to the folder count visits every folder, never two neighbours in turn.
        next = (next + 397) % containers.size();
        const engine::RowSet rows = db.openRecordset(sql, {containers[next]});
        if (rows.recordCount() != kItemsPerFolder) {
            state.SkipWithError("a folder did not hold its 100 rows");
            break;
        }
        benchmark::DoNotOptimize(rows.rows().data());
    }
    state.counters["rows"] = benchmark::Counter(double(state.iterations()) * kItemsPerFolder,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMicrosecond)->UseRealTime();

// (c) The pattern search that the search window runs over names, keywords and descriptions.
void BM_PatternSearch(benchmark::State& state) {
    engine::Database& db = Catalogue::instance().db();
    const QString sql = QStringLiteral(
        "SELECT ObjectID FROM Object WHERE like_pattern(ObjectName, ?) OR "
        "like_pattern(Keywords, ?) OR like_pattern(Description, ?)");
    const QString pattern = QStringLiteral("*term*");
    for (auto _ : state) {
        const engine::RowSet rows = db.openRecordset(sql, {pattern, pattern, pattern});
        if (rows.recordCount() != kExpectedMatches) {
            state.SkipWithError("the search did not find the planted rows");
            break;
        }
        benchmark::DoNotOptimize(rows.rows().data());
    }
    state.counters["rows"] =
        benchmark::Counter(double(state.iterations()) * kItems, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PatternSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// (d) Opening the catalogue file with the program's password and closing it again.
void BM_OpenClose(benchmark::State& state) {
    const QString path = Catalogue::instance().path();
    const QString password = DatabasePassword();
    for (auto _ : state) {
        std::unique_ptr<engine::Database> db = engine::Database::open(path, password);
        db->close();
    }
}
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond)->UseRealTime();

// The benchmarks below take the ones above apart, to show where their time goes.

// The share of (a) that is this program's own: making the values of the rows it adds.
void BM_AddRowsLargestPlusOne_RowValuesOnly(benchmark::State& state) {
    std::mt19937 random(777);
    const QDateTime when(QDate(2024, 6, 1), QTime(9, 30));
    for (auto _ : state) {
        for (int i = 0; i < kRowsAdded; ++i) {
            const engine::FieldValues values =
                itemRow(kItems + i, int(random() % kFolders), 0, random, when);
            benchmark::DoNotOptimize(values.data());
        }
    }
    state.counters["rows"] =
        benchmark::Counter(double(state.iterations()) * kRowsAdded, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AddRowsLargestPlusOne_RowValuesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) through SQLite alone, every column read as SQLite gives it: the floor under the engine.
void BM_ReadFolder_SqliteOnly(benchmark::State& state) {
    engine::Database& db = Catalogue::instance().db();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT * FROM Object WHERE ObjectContainer = ?", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        state.SkipWithError("prepare failed");
        return;
    }
    std::vector<QByteArray> containers;
    for (int folder = 0; folder < kFolders; ++folder)
        containers.push_back(containerOf(folder).toUtf8());
    size_t next = 0;
    for (auto _ : state) {
        next = (next + 397) % containers.size();
        sqlite3_bind_text(stmt, 1, containers[next].constData(), int(containers[next].size()),
                          SQLITE_STATIC);
        int rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            ++rows;
        }
        sqlite3_reset(stmt);
        if (rows != kItemsPerFolder) {
            state.SkipWithError("a folder did not hold its 100 rows");
            break;
        }
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_ReadFolder_SqliteOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The stored dates of one folder (RegisteredOn and Modified of 100 rows) read back as
// QDateTime, as the engine does for every DATETIME column it returns.
void BM_ReadFolder_DatesOnly(benchmark::State& state) {
    std::vector<QString> stored;
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < 2 * kItemsPerFolder; ++i)
        stored.push_back(engine::ToStoredDate(start.addSecs(qint64(i) * 86400)));
    for (auto _ : state) {
        for (const QString& text : stored)
            benchmark::DoNotOptimize(engine::FromStoredDate(text).isValid());
    }
}
BENCHMARK(BM_ReadFolder_DatesOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// (c) without the pattern function: reading the three fields of every row.
void BM_PatternSearch_ScanOnly(benchmark::State& state) {
    engine::Database& db = Catalogue::instance().db();
    const QString sql = QStringLiteral(
        "SELECT count(*) FROM Object WHERE length(ObjectName) + length(Keywords) + "
        "length(Description) < 0");
    for (auto _ : state)
        benchmark::DoNotOptimize(db.scalar(sql).toInt());
}
BENCHMARK(BM_PatternSearch_ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::ReadTimeZoneOnce();  // as the program does at start
    // The engine needs no application object; with one, the event processing that file
    // creation does between its tables runs as it does in the program.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
