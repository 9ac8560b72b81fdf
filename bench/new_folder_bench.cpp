// The New dialog on a generated catalogue of 100,000 items whose busiest folder holds 10,000
// rows: adding a folder there (row, tree node and the re-listing of that folder in the explorer),
// and switching to the Folder tab. Each beside the bare SQL of the same work.
#include "bench_catalogue.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "registration/container_rows.h"
#include "registration/link_rows.h"
#include "registration/memo_rows.h"
#include "registration/new_folder_dialog.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kItems = 100000;
constexpr int kInBigFolder = 10000;
// The first folder of the first cabinet; folders[0] is this same path.
const QString kBigFolder = QStringLiteral("Cabinet 0\\Folder 000\\");

std::shared_ptr<bench_support::CountingBoxes> boxes =
    std::make_shared<bench_support::CountingBoxes>();

// A single catalogue shared by every benchmark and never copied, so folders added in one run stay
// for the runs that follow.
struct Catalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;
    int lastId = 0;

    Catalogue() {
        path = bench_support::CreateBenchCatalogue(state, dir);
        state.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        // Every row gets this same timestamp for both RegisteredOn and Modified.
        const QDateTime when(QDate(2024, 1, 1), QTime(9, 0));
        const auto add = [&](const QString& type, const QString& name, const QVariant& container) {
            ++lastId;
            engine::FieldValues row = {
                {QStringLiteral("ObjectID"), lastId},   {QStringLiteral("MasterID"), lastId},
                {QStringLiteral("ObjectType"), type},   {QStringLiteral("ObjectName"), name},
                {QStringLiteral("RegisteredOn"), when}, {QStringLiteral("Modified"), when},
                {QStringLiteral("Description"), name}};
            // Cabinets are passed a null container and get no ObjectContainer column; the bare tab
            // query finds cabinets by ObjectContainer IS NULL.
            if (!container.isNull())
                row.push_back({QStringLiteral("ObjectContainer"), container});
            if (type == QLatin1String("Memo"))
                row.push_back({QStringLiteral("Type"), QStringLiteral("Notes")});
            db.insert(QStringLiteral("Object"), row);
        };
        // 10 cabinets of 100 folders; the first folder holds 10,000 rows (100 of them folders),
        // the other 99,000 items are spread over the other folders.
        QStringList folders;
        // Ten cabinets of 100 folders use ids 1 to 1010. The 100 Sub folders and the 9,900 notes
        // then bring lastId to 11010, and the spread loop adds the remaining 88,990 memos.
        for (int c = 0; c < 10; ++c) {
            const QString cabinet = QStringLiteral("Cabinet %1").arg(c);
            add(QStringLiteral("Cabinet"), cabinet, {});
            for (int f = 0; f < 100; ++f) {
                const QString folder = QStringLiteral("Folder %1").arg(f, 3, 10, QLatin1Char('0'));
                add(QStringLiteral("Folder"), folder, cabinet + QLatin1Char('\\'));
                folders << cabinet + QLatin1Char('\\') + folder + QLatin1Char('\\');
            }
        }
        for (int i = 0; i < 100; ++i)
            add(QStringLiteral("Folder"), QStringLiteral("Sub %1").arg(i), kBigFolder);
        for (int i = 0; i < kInBigFolder - 100; ++i)
            add(QStringLiteral("Memo"), QStringLiteral("note %1").arg(i), kBigFolder);
        // Indexing from 1 + i % 999 skips folders[0], so the big folder keeps exactly 10,000 rows,
        // and the loop stops once lastId reaches kItems.
        for (int i = 0; lastId < kItems; ++i)
            add(QStringLiteral("Memo"), QStringLiteral("item %1").arg(i),
                folders[1 + i % (folders.size() - 1)]);
        transaction.commit();
        // Unlike the delete benchmark's template, the connection is left open and reused by every
        // benchmark.
        state.CurrentDbPath = path;
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// The explorer listing the big folder, and the dialog on its Folder tab there.
struct Open {
    // The first Open builds the catalogue unless a bare benchmark has already done so.
    Catalogue& c = catalogue();
    std::unique_ptr<NewFolderDialog> dialog;
    ExplorerWindow* form = nullptr;

    // Lists the big folder in the explorer before the dialog opens, so the dialog can take the
    // explorer's current folder as its location.
    Open() {
        InitDisplay(c.state);
        form = LoadedExplorer();
        ListExplorerContainer(kBigFolder);
        dialog = std::make_unique<NewFolderDialog>(c.state);
        dialog->show();
        QCoreApplication::processEvents();
    }
    ~Open() {
        dialog.reset();
        CloseExplorer(c.state);
    }
    // Controls are found by their object names; findChild returns nullptr when a name is missing,
    // and the callers do not check for it.
    QTabBar* tabs() const { return dialog->findChild<QTabBar*>(QStringLiteral("TabStrip1")); }
    QString location() const {
        return dialog->findChild<QLabel*>(QStringLiteral("Label20"))->text();
    }
};

void BM_AddFolderWithNodeAndRelisting(benchmark::State& state) {
    Open open;
    // Index 1 is the Folder tab; its location label has to show the big folder before any add is
    // timed.
    open.tabs()->setCurrentIndex(1);
    if (open.location() != kBigFolder) {
        state.SkipWithError("the location is not the explorer's current folder");
        return;
    }
    auto* name = open.dialog->findChild<QLineEdit*>(QStringLiteral("Text8"));
    auto* add = open.dialog->findChild<QPushButton*>(QStringLiteral("Command4"));
    static int made = 0;  // the benchmark runs several times on the same catalogue
    for (auto _ : state) {
        // Each click gets a new name, "New 1", "New 2" and so on, so no add clashes with an
        // earlier one.
        name->setText(QStringLiteral("New %1").arg(++made));
        add->click();
    }
    // The folder's rows are counted after all the adds; the explorer list has to hold the same
    // number, which shows the timed add also re-listed the folder.
    const int rows = GetDatabase(open.c.state, open.c.path)
                         ->scalar(QStringLiteral("SELECT count(*) FROM Object WHERE "
                                                 "ObjectContainer = ?"),
                                  {kBigFolder})
                         .toInt();
    // The new node's path is the big folder's path plus "New N\", N being the last name used.
    if (boxes->shown > 0 || !open.form->node(kBigFolder + QStringLiteral("New %1\\").arg(made)) ||
        open.form->list()->rowCount() != rows)
        state.SkipWithError("the folder was not added and listed");
}
BENCHMARK(BM_AddFolderWithNodeAndRelisting)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of the add that is the explorer's own listing of the folder.
void BM_AddFolderWithNodeAndRelisting_ListingOnly(benchmark::State& state) {
    Open open;
    QTreeWidgetItem* big = open.form->node(kBigFolder);
    for (auto _ : state)
        open.form->listNode(big);
    if (open.form->list()->rowCount() < kInBigFolder)
        state.SkipWithError("the folder was not listed whole");
}
BENCHMARK(BM_AddFolderWithNodeAndRelisting_ListingOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Only the switch to the Folder tab is timed; the switch back to tab 0 is paused out.
void BM_SwitchToFolderTab(benchmark::State& state) {
    Open open;
    for (auto _ : state) {
        state.PauseTiming();
        open.tabs()->setCurrentIndex(0);
        state.ResumeTiming();
        open.tabs()->setCurrentIndex(1);
    }
    if (open.location() != kBigFolder)
        state.SkipWithError("the Folder tab did not take its location");
}
BENCHMARK(BM_SwitchToFolderTab)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work in bare SQL: the checks, the identifier, the insert and the folder's rows.
struct Bare {
    sqlite3* db;
    explicit Bare(engine::Database& database) : db(database.handle()) {}
    // On failure the error is printed and nullptr is returned.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return stmt;
    }
    // Parameter 1 is bound only when text is non-null. SQLITE_STATIC keeps a pointer to the bytes,
    // so text has to outlive the step. Each column is read so that fetching the values is part of
    // the cost, and the reset readies the statement for the next round.
    static int run(sqlite3_stmt* stmt, const QByteArray& text = {}, int columns = 1) {
        if (!text.isNull())
            sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            ++rows;
        }
        sqlite3_reset(stmt);
        return rows;
    }
};

void BM_AddFolderWithNodeAndRelisting_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    Bare bare(*GetDatabase(c.state, c.path));
    const QByteArray parent = kBigFolder.toUtf8();
    // The steps the add takes: the parent folder exists, no folder named 'bare' is already in it,
    // the largest id is read, the row is inserted, and the folder's rows are read back.
    sqlite3_stmt* exists = bare.prepare(
        "SELECT ObjectID FROM Object WHERE ObjectContainer = 'Cabinet 0\\' AND ObjectName = "
        "'Folder 000' AND ObjectType = 'Folder' LIMIT 1");
    sqlite3_stmt* clash = bare.prepare(
        "SELECT ObjectID FROM Object WHERE ObjectContainer = ?1 AND ObjectName = 'bare' AND "
        "ObjectType = 'Folder' LIMIT 1");
    sqlite3_stmt* largest = bare.prepare("SELECT max(ObjectID) FROM Object");
    // The id is computed as max(ObjectID) + 1 inside the insert itself, and the name carries the
    // previous maximum, so each round adds a new row to the shared catalogue.
    sqlite3_stmt* insert = bare.prepare(
        "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, "
        "RegisteredOn, Modified) SELECT max(ObjectID) + 1, max(ObjectID) + 1, 'Folder', 'bare ' "
        "|| max(ObjectID), ?1, '2026-06-01 00:00:00', '2026-06-01 00:00:00' FROM Object");
    sqlite3_stmt* list = bare.prepare("SELECT * FROM Object WHERE ObjectContainer = ?1");
    int listed = 0;
    for (auto _ : state) {
        Bare::run(exists);
        Bare::run(clash, parent);
        sqlite3_exec(bare.db, "SAVEPOINT add_folder", nullptr, nullptr, nullptr);
        Bare::run(largest);
        Bare::run(insert, parent);
        sqlite3_exec(bare.db, "RELEASE add_folder", nullptr, nullptr, nullptr);
        // Reads every column of each row in the folder, as a listing would; the count grows by one
        // each round.
        listed = Bare::run(list, parent, sqlite3_column_count(list));
    }
    if (listed < kInBigFolder)
        state.SkipWithError("the folder was not read whole");
    for (sqlite3_stmt* stmt : {exists, clash, largest, insert, list})
        sqlite3_finalize(stmt);
}
BENCHMARK(BM_AddFolderWithNodeAndRelisting_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwitchToFolderTab_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    Bare bare(*GetDatabase(c.state, c.path));
    // The three lookups the bare version counts as switching to the Folder tab: any row, a
    // top-level cabinet, and the largest id.
    sqlite3_stmt* any = bare.prepare("SELECT ObjectID FROM Object LIMIT 1");
    sqlite3_stmt* cabinet = bare.prepare(
        "SELECT ObjectID FROM Object WHERE ObjectContainer IS NULL AND ObjectType = 'Cabinet' "
        "LIMIT 1");
    sqlite3_stmt* largest = bare.prepare("SELECT max(ObjectID) FROM Object");
    for (auto _ : state) {
        Bare::run(any);
        Bare::run(cabinet);
        Bare::run(largest);
    }
    for (sqlite3_stmt* stmt : {any, cabinet, largest})
        sqlite3_finalize(stmt);
}
BENCHMARK(BM_SwitchToFolderTab_BareSql)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The checks for a name or address already taken in the big folder, which fold letter case in
// every alphabet: each reads the folder's 10,000 rows through the index on the container,
// beside the bare SQL equality that folds ASCII letters only and finds the row in the index.
void BM_ClashChecksInBigFolder(benchmark::State& state) {
    Catalogue& c = catalogue();
    engine::Database& db = *GetDatabase(c.state, c.path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FolderNameTaken(db, kBigFolder, QStringLiteral("SUB 99")));
        benchmark::DoNotOptimize(StoredMemoNameIn(db, kBigFolder, QStringLiteral("NOTE 5000")));
        benchmark::DoNotOptimize(StoredUrlIn(db, kBigFolder, QStringLiteral("https://none.test/")));
    }
    // "SUB 99" has to match the stored "Sub 99" despite the different case, or the benchmark
    // fails.
    if (!FolderNameTaken(db, kBigFolder, QStringLiteral("SUB 99")))
        state.SkipWithError("the clash was not found");
}
BENCHMARK(BM_ClashChecksInBigFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClashChecksInBigFolder_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    Bare bare(*GetDatabase(c.state, c.path));
    const QByteArray parent = kBigFolder.toUtf8();
    // The same three lookups, each as an exact equality with no result check.
    sqlite3_stmt* folder = bare.prepare(
        "SELECT ObjectID FROM Object WHERE ObjectContainer = ?1 AND ObjectName = 'SUB 99' AND "
        "ObjectType = 'Folder' LIMIT 1");
    sqlite3_stmt* memo = bare.prepare(
        "SELECT ObjectName FROM Object WHERE ObjectContainer = ?1 AND ObjectName = 'NOTE 5000' "
        "AND ObjectType = 'Memo' LIMIT 1");
    sqlite3_stmt* url = bare.prepare(
        "SELECT FilePath FROM Object WHERE ObjectContainer = ?1 AND FilePath = "
        "'https://none.test/' LIMIT 1");
    for (auto _ : state) {
        for (sqlite3_stmt* stmt : {folder, memo, url})
            Bare::run(stmt, parent);
    }
    for (sqlite3_stmt* stmt : {folder, memo, url})
        sqlite3_finalize(stmt);
}
BENCHMARK(BM_ClashChecksInBigFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The only set-up is the counting message box; the catalogue is built by whichever benchmark
    // first asks for it.
    return bench_support::RunWindowBenchmarks(
        argc, argv, [] { platform::CurrentServices().setMessageBox(boxes); });
}
