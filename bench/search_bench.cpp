// The Search window on a generated catalogue of 100,000 rows: a name search that finds 1,000
// rows, a date-range search, and a search limited to a folder with 10,000 rows beneath it,
// each with its result list filled.
#include "bench_catalogue.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "views/item_list.h"
#include "views/keyed_list.h"
#include "views/search_window.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Number of Memo items; the 10 cabinets, 100 folders and 100 subfolders add 210 more rows on top
// of these.
constexpr int kRows = 100000;

// Test catalogue built once and shared by every benchmark in this process; the temporary directory
// holds the catalogue file and is removed with the object at exit.
struct Catalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;

    Catalogue() {
        path = bench_support::CreateBenchCatalogue(state, dir);
        engine::Database& db = *GetDatabase(state, path);
        // All 100,210 inserts share this one transaction, which is committed only after the last
        // item.
        engine::Transaction transaction(db);
        // 10 cabinets of 10 folders; the folder "Cabinet 0\Folder 0\" holds 100 subfolders of
        // 100 items (10,000 beneath it); every 100th item's name holds "report".
        int id = 0;
        const auto insert = [&](const QString& type, const QString& name, const QVariant& container,
                                const QDateTime& when) {
            // The id is raised before use, so ids run from 1, and ObjectID and MasterID always
            // match.
            ++id;
            engine::FieldValues row = {
                {QStringLiteral("ObjectID"), id},
                {QStringLiteral("MasterID"), id},
                {QStringLiteral("ObjectType"), type},
                {QStringLiteral("ObjectName"), name},
                {QStringLiteral("RegisteredOn"), when},
                {QStringLiteral("Modified"), when},
                {QStringLiteral("Description"), QStringLiteral("about %1").arg(name)}};
            // Cabinets pass an empty container and get no ObjectContainer field; folders and items
            // store their parent's path ending in a backslash.
            if (!container.isNull())
                row.push_back({QStringLiteral("ObjectContainer"), container});
            // Only Memo rows get a Type of Notes.
            if (type == QLatin1String("Memo"))
                row.push_back({QStringLiteral("Type"), QStringLiteral("Notes")});
            db.insert(QStringLiteral("Object"), row);
        };
        const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
        QStringList folders;
        // folders[c * 10 + f] is Cabinet c\Folder f\, so folders[0] is Cabinet 0\Folder 0\, the
        // folder the limited search uses.
        for (int c = 0; c < 10; ++c) {
            const QString cabinet = QStringLiteral("Cabinet %1").arg(c);
            insert(QStringLiteral("Cabinet"), cabinet, {}, start);
            for (int f = 0; f < 10; ++f) {
                insert(QStringLiteral("Folder"), QStringLiteral("Folder %1").arg(f),
                       cabinet + QLatin1Char('\\'), start);
                folders << cabinet + QStringLiteral("\\Folder %1\\").arg(f);
            }
        }
        // The 100 subfolders of folders[0] take indices 100 to 199 of the list.
        for (int s = 0; s < 100; ++s) {
            insert(QStringLiteral("Folder"), QStringLiteral("Sub %1").arg(s), folders[0], start);
            folders << folders[0] + QStringLiteral("Sub %1\\").arg(s);
        }
        int item = 0;
        // Items from 10,000 on use indices 1 to 99, never 0 or a subfolder, so only items 0 to
        // 9,999 lie beneath Cabinet 0\Folder 0\; e.g. item 10,000 gives 1 + 10000 % 99 = 2, which
        // is Cabinet 0\Folder 2\.
        while (item < kRows) {
            // The first 10,000 items lie beneath "Cabinet 0\Folder 0\".
            const QString container =
                item < 10000 ? folders[100 + item % 100] : folders[1 + item % 99];
            // Every 100th item carries report in its name: 1,000 in all, 100 of them beneath
            // folders[0], all in Sub 0. No cabinet or folder name contains it.
            const QString name = item % 100 == 0 ? QStringLiteral("Quarterly report %1").arg(item)
                                                 : QStringLiteral("Document %1").arg(item);
            // Items are stamped ten minutes apart, so item n falls n × 600 seconds after the
            // start.
            insert(QStringLiteral("Memo"), name, container, start.addSecs(qint64(item) * 600));
            ++item;
        }
        transaction.commit();
        state.CurrentDbPath = path;
    }
};

// First called from search() before the timed loop, so building the catalogue is never timed.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// Builds one window and lets prepare set its controls once, then times repeated Find Now clicks;
// the result count is checked only after the loop, from the last run.
void search(benchmark::State& state, const std::function<void(SearchWindow&)>& prepare,
            int expected) {
    Catalogue& c = catalogue();
    SearchWindow window(c.state);
    prepare(window);
    for (auto _ : state) {
        window.onFindNowClicked();
        // Keeps the row count alive so the read of the filled list is not optimised away.
        benchmark::DoNotOptimize(window.list()->rowCount());
    }
    // A wrong count prints both numbers and marks the benchmark failed instead of reporting its
    // time.
    if (window.list()->rowCount() != expected) {
        std::fprintf(stderr, "found %d, expected %d\n", window.list()->rowCount(), expected);
        state.SkipWithError("unexpected result count");
    }
}

void BM_NameSearchReport(benchmark::State& state) {
    search(
        state, [](SearchWindow& w) { w.findChild<QLineEdit*>("Text1")->setText("report"); }, 1000);
}
BENCHMARK(BM_NameSearchReport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DateRangeSearch(benchmark::State& state) {
    search(
        state,
        [](SearchWindow& w) {
            w.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
            // Items are ten minutes apart from 2020-01-01: one week holds 1,008 of them.
            w.findChild<QDateEdit*>("DTPickerFromDate")->setDate(QDate(2020, 1, 1));
            // Starting at 00:00:01 leaves out item 0 and the 210 cabinet and folder rows, all
            // stamped exactly at midnight; 7 × 24 × 6 = 1,008 ten-minute steps fit in the week.
            w.findChild<QTimeEdit*>("DTPickerFromTime")->setTime(QTime(0, 0, 1));
            w.findChild<QDateEdit*>("DTPickerToDate")->setDate(QDate(2020, 1, 8));
            w.findChild<QTimeEdit*>("DTPickerToTime")->setTime(QTime(0, 0));
            // Restricts the search to Memo rows.
            w.findChild<QComboBox*>("Combo2")->setCurrentText("Memo");
        },
        1008);
}
BENCHMARK(BM_DateRangeSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchLimitedToFolder(benchmark::State& state) {
    search(
        state,
        [](SearchWindow& w) {
            // The path keeps its trailing backslash, as the items' containers store it; beneath it
            // only the report items 0, 100, …, 9,900 match, which gives 100.
            w.findChild<QLabel*>("SearchLoc")->setText("Cabinet 0\\Folder 0\\");
            w.findChild<QLineEdit*>("Text1")->setText("report");
        },
        100);
}
BENCHMARK(BM_SearchLimitedToFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Starts an offscreen QApplication and runs the benchmarks, with no extra set-up passed.
int main(int argc, char** argv) {
    return bench_support::RunWindowBenchmarks(argc, argv);
}
