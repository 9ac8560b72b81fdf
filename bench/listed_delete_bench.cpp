// Deleting a folder of 100,000 items from the explorer's tree, the folder listed and every one
// of its items also in a Search window's list, beside the same delete with nothing listed and
// beside the bare SQL that deletes the same rows. Each round deletes from a fresh copy of one
// generated catalogue.
#include "bench_catalogue.h"
#include "catalogue/engine_database.h"
#include "operations/delete_objects.h"
#include "platform/services.h"
#include "resident_memory.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"
#include "window_bench_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

// The number of memos put in the folder; the bare statement's check expects kItems + 1 changed
// rows, the memos plus the folder's own row.
constexpr int kItems = 100000;
// The container path the memos carry, with its trailing backslash; the folder row itself is stored
// under "Cabinet 0\" with the name "Big".
const QString kFolder = QStringLiteral("Cabinet 0\\Big\\");

// Installed as the message box service in main, so any box raised during a delete is counted; a
// non-zero shown count fails the benchmarks.
std::shared_ptr<bench_support::CountingBoxes> boxes =
    std::make_shared<bench_support::CountingBoxes>();

// The catalogue every round copies: two cabinets, the folder of 100,000 notes in the first.
struct Template {
    QTemporaryDir dir;
    QString path;
    int folderId = 0;

    // Ids are handed out in order: the cabinets get 1 and 2, the folder 3, and the memos 4 to
    // 100003. So folderId is 3, and a complete delete leaves exactly the two cabinet rows.
    Template() {
        AppState state;
        path = bench_support::CreateBenchCatalogue(state, dir);
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        int id = 0;
        const auto add = [&](const QString& type, const QString& name, const QVariant& container) {
            ++id;
            bench_support::AddBenchRow(db, id, type, name, container);
            return id;
        };
        add(QStringLiteral("Cabinet"), QStringLiteral("Cabinet 0"), {});
        add(QStringLiteral("Cabinet"), QStringLiteral("Cabinet 1"), {});
        folderId =
            add(QStringLiteral("Folder"), QStringLiteral("Big"), QStringLiteral("Cabinet 0\\"));
        for (int i = 0; i < kItems; ++i)
            add(QStringLiteral("Memo"), QStringLiteral("item %1").arg(i, 6, 10, QLatin1Char('0')),
                kFolder);
        transaction.commit();
        // Closed after the commit so that each round copies a finished file rather than one still
        // held open.
        state.CurrentDb.close();
    }
};

Template& catalogueTemplate() {
    // Built once, on the first call; main calls this before the benchmarks run, so generating the
    // catalogue is never timed.
    static Template t;
    return t;
}

// A fresh copy of the template, opened.
struct Round {
    QTemporaryDir dir;
    // Initialised from dir, so dir has to stay declared above path.
    QString path = dir.filePath(QStringLiteral("round.vyx"));
    AppState state;

    Round() {
        QFile::copy(catalogueTemplate().path, path);
        state.CurrentDbPath = path;
        GetDatabase(state, path);
    }
    ~Round() { state.CurrentDb.close(); }
};

// The explorer with the folder listed and selected in the tree, and a Search list holding
// every item of it.
struct ListedScene {
    Round& round;
    ItemList search;

    // Opens the explorer on the round's state, lists the big folder and selects its node, and
    // marks the tree as focused, so the delete runs with that folder both listed and selected.
    explicit ListedScene(Round& r) : round(r) {
        SetExplorerHost(nullptr, &round.state);
        InitDisplay(round.state);
        ExplorerWindow* form = LoadedExplorer();
        QTreeWidgetItem* node = form->node(kFolder);
        form->listNode(node);
        form->tree()->setCurrentItem(node);
        round.state.TreeHasFocus = true;
        // One header per column up to ObjectIdColumn, so the Search list has a column at that
        // index.
        search.setHeaderLabels(QStringList(ObjectIdColumn + 1, QString()));
        // The rows as the Search window shows them: name, status, container, description.
        std::vector<ListRow> rows(size_t(form->list()->rowCount()));
        // Copies each explorer row's id, its columns 0, 1 and 4, and the fixed folder path, giving
        // 100,000 Search rows that all point into the doomed folder.
        for (int i = 0; i < form->list()->rowCount(); ++i) {
            rows[size_t(i)].objectId = form->list()->objectId(i);
            rows[size_t(i)].setImageKey(image_key::Memo);
            rows[size_t(i)].setTexts({form->list()->text(i, 0), form->list()->text(i, 1), kFolder,
                                      form->list()->text(i, 4)});
        }
        search.addRows(std::move(rows));
        search.show();
        // Registering the list is what lets the delete reach the Search window; the check that it
        // ends with no rows depends on this.
        RegisterStatusList(open_window::Search, &search, {-1, -1, -1});
        round.state.OpenWindows |= open_window::Search;
        // Lets both lists lay out before timing starts, so the first paint is not counted in the
        // delete.
        QCoreApplication::processEvents();
    }
    ~ListedScene() {
        UnregisterStatusList(open_window::Search, &search);
        round.state.OpenWindows &= std::int16_t(~open_window::Search);
        CloseExplorer(round.state);
        // Destroys the objects queued with deleteLater now, so windows from one round do not pile
        // up into the next round's memory readings.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

int rowsLeft(Round& round) {
    return GetDatabase(round.state, round.path)
        ->scalar(QStringLiteral("SELECT count(*) FROM Object"))
        .toInt();
}

void BM_DeleteListedFolderOf100000Items(benchmark::State& state) {
    int left = -1;
    int listed = -1;
    long listedKb = 0;
    long peakKb = 0;
    long afterKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Round round;
        ListedScene scene(round);
        listedKb = bench_support::ResidentKb();
        // The peak is reset after the scene is built, so the VmHWM reading taken after the delete
        // reflects the delete and the repaint rather than the set-up.
        bench_support::ResetPeakResident();
        state.ResumeTiming();
        DeleteObjects(round.state,
                      {{catalogueTemplate().folderId, QStringLiteral("Folder"),
                        QStringLiteral("Cabinet 0\\")}},
                      false);
        QCoreApplication::processEvents();  // the lists laid out and painted
        state.PauseTiming();
        peakKb = bench_support::ResidentKb("VmHWM:");
        afterKb = bench_support::ResidentKb();
        left = rowsLeft(round);
        listed = scene.search.rowCount();
        state.ResumeTiming();
    }
    // The resident memory of the last round: with both lists filled, at the peak of the
    // delete, and after it.
    state.counters["listed_MB"] = double(listedKb) / 1024;
    state.counters["peak_MB"] = double(peakKb) / 1024;
    state.counters["after_MB"] = double(afterKb) / 1024;
    // A full delete leaves only the two cabinets, leaves the Search list empty and raises no
    // message box; only the last round's values are checked.
    if (left != 2 || listed != 0 || boxes->shown > 0)
        state.SkipWithError("the folder did not leave the catalogue and the lists");
}
BENCHMARK(BM_DeleteListedFolderOf100000Items)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same delete with the explorer never opened and no Search list, so the gap between the two is
// the cost of keeping the lists in step.
void BM_DeleteUnlistedFolderOf100000Items(benchmark::State& state) {
    int left = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Round round;
        state.ResumeTiming();
        DeleteObjects(round.state,
                      {{catalogueTemplate().folderId, QStringLiteral("Folder"),
                        QStringLiteral("Cabinet 0\\")}},
                      false);
        state.PauseTiming();
        left = rowsLeft(round);
        state.ResumeTiming();
    }
    if (left != 2 || boxes->shown > 0)
        state.SkipWithError("the folder was not deleted");
}
BENCHMARK(BM_DeleteUnlistedFolderOf100000Items)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteFolderOf100000Items_BareSql(benchmark::State& state) {
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Round round;
        sqlite3* db = round.state.CurrentDb->handle();
        state.ResumeTiming();
        // The range on ObjectContainer takes every path that begins with "Cabinet 0\Big\", because
        // ']' is the character that follows '\'. ObjectID 3 is the folder row itself.
        sqlite3_exec(db,
                     "DELETE FROM Object WHERE (ObjectContainer >= 'Cabinet 0\\Big\\' AND "
                     "ObjectContainer < 'Cabinet 0\\Big]') OR ObjectID = 3",
                     nullptr, nullptr, nullptr);
        // Counts the rows changed by the last statement; only the final round's count is checked.
        changed = sqlite3_changes(db);
    }
    if (changed != kItems + 1)
        state.SkipWithError("the bare statement did not delete the folder");
}
BENCHMARK(BM_DeleteFolderOf100000Items_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWindowBenchmarks(argc, argv, [] {
        // Runs before any benchmark, so message boxes are counted from the first round and the
        // template is already built.
        platform::CurrentServices().setMessageBox(boxes);
        catalogueTemplate();
    });
}
