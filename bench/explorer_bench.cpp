// The explorer on generated catalogues: building the tree of 5,000 folders, and listing a folder
// of 10,000 items of which half are copies shown with their master's data, widget included.
#include "bench_catalogue.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Ten cabinets of 50 folders, each folder with 9 subfolders, give 500 + 4,500 = 5,000 folders; the
// tree check adds the 10 cabinets to this count.
constexpr int kFolders = 5000;
// The big folder's 5,000 copies plus its 5,000 own items; its listing also shows its 9 subfolders,
// so that check expects 10,009 rows.
constexpr int kItems = 10000;

// Built once through catalogue() and shared by both benchmarks; `state` is declared after `dir`,
// so it is destroyed before the temporary folder is removed.
struct Catalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;

    Catalogue() {
        path = bench_support::CreateBenchCatalogue(state, dir);
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        int id = 0;
        // Each call takes the next identifier and returns it, so a copy can name its master;
        // master 0 makes the row its own master, and electronic files also get a file path and
        // Status 1.
        const auto add = [&](const QString& type, const QString& name, const QVariant& container,
                             int master, const QString& subType) {
            ++id;
            engine::FieldValues row = {
                {QStringLiteral("ObjectID"), id},
                {QStringLiteral("MasterID"), master ? master : id},
                {QStringLiteral("ObjectType"), type},
                {QStringLiteral("ObjectName"), name},
                {QStringLiteral("RegisteredOn"), QDateTime(QDate(2024, 1, 1), QTime(9, 0))},
                {QStringLiteral("Modified"), QDateTime(QDate(2024, 2, 1), QTime(10, 30))},
                {QStringLiteral("Description"), QStringLiteral("Description of %1").arg(name)}};
            if (!container.isNull())
                row.push_back({QStringLiteral("ObjectContainer"), container});
            if (!subType.isEmpty())
                row.push_back({QStringLiteral("Type"), subType});
            if (type == QLatin1String("Electronic Files")) {
                row.push_back(
                    {QStringLiteral("FilePath"), QStringLiteral("\\\\PC\\/data/%1").arg(name)});
                row.push_back({QStringLiteral("Status"), 1});
            }
            db.insert(QStringLiteral("Object"), row);
            return id;
        };
        // 10 cabinets, 50 folders in each, 9 folders in each of those: 5,000 folders.
        for (int c = 0; c < 10; ++c) {
            const QString cabinet = QStringLiteral("Cabinet %1").arg(c);
            add(QStringLiteral("Cabinet"), cabinet, {}, 0, {});
            for (int f = 0; f < 50; ++f) {
                const QString folder = QStringLiteral("Folder %1").arg(f, 2, 10, QLatin1Char('0'));
                add(QStringLiteral("Folder"), folder, cabinet + QLatin1Char('\\'), 0, {});
                // Every folder, the big one included, gets Sub 0 to Sub 8 below it, which is where
                // the 9 extra listed rows come from.
                for (int g = 0; g < 9; ++g)
                    add(QStringLiteral("Folder"), QStringLiteral("Sub %1").arg(g),
                        cabinet + QLatin1Char('\\') + folder + QLatin1Char('\\'), 0, {});
            }
        }
        // The big folder: 5,000 masters elsewhere and their copies here, and 5,000 items of its
        // own.
        const QString big = QStringLiteral("Cabinet 0\\Folder 00\\");
        const QString elsewhere = QStringLiteral("Cabinet 1\\Folder 00\\");
        // Each of the 5,000 rounds adds three rows: a master in Cabinet 1\Folder 00, its copy in
        // the big folder pointing at it through MasterID, and an item of the big folder's own;
        // even rounds make electronic files, odd rounds memos.
        for (int i = 0; i < kItems / 2; ++i) {
            const bool file = i % 2 == 0;
            const QString type = file ? QStringLiteral("Electronic Files") : QStringLiteral("Memo");
            const QString sub = file ? QStringLiteral("Text Document") : QStringLiteral("Notes");
            const int master = add(type, QStringLiteral("master %1.txt").arg(i), elsewhere, 0, sub);
            add(type, QStringLiteral("copy %1.txt").arg(i), big, master, sub);
            add(type, QStringLiteral("own %1.doc").arg(i), big, 0, sub);
        }
        transaction.commit();
    }
};

// The catalogue is made by whichever benchmark calls this first and lives until the process ends.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// Loads the explorer once, untimed, then times each rebuild of its tree; afterwards every node is
// counted, expecting 5,000 folders plus 10 cabinets.
void BM_BuildTree5000Folders(benchmark::State& state) {
    Catalogue& c = catalogue();
    c.state.CurrentDbPath = c.path;
    InitDisplay(c.state);
    ExplorerWindow* form = LoadedExplorer();
    for (auto _ : state) {
        form->InitDisplay();
        benchmark::DoNotOptimize(form->tree()->topLevelItemCount());
    }
    int nodes = 0;
    for (QTreeWidgetItemIterator it(form->tree()); *it; ++it)
        ++nodes;
    if (nodes != kFolders + 10)
        state.SkipWithError("the tree does not hold every folder");
    CloseExplorer(c.state);
}
BENCHMARK(BM_BuildTree5000Folders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListFolderOf10000Items(benchmark::State& state) {
    Catalogue& c = catalogue();
    c.state.CurrentDbPath = c.path;
    InitDisplay(c.state);
    ExplorerWindow* form = LoadedExplorer();
    // Looked up once by its container path; each iteration lists the same node again.
    QTreeWidgetItem* big = form->node(QStringLiteral("Cabinet 0\\Folder 00\\"));
    for (auto _ : state) {
        form->listNode(big);
        benchmark::DoNotOptimize(form->list()->rowCount());
    }
    if (form->list()->rowCount() != kItems + 9)
        state.SkipWithError("the folder is not listed whole");
    CloseExplorer(c.state);
}
BENCHMARK(BM_ListFolderOf10000Items)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWindowBenchmarks(argc, argv);
}
