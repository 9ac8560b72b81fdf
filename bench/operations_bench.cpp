// Copying, moving and deleting a folder tree of 10,000 rows (100 folders of 99 items, half of
// them copies of masters elsewhere) in a generated catalogue of 100,000 items, each beside the
// bare SQL that writes the same rows in the same run.
#include "bench_catalogue.h"
#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "operations/copy_rows.h"
#include "operations/delete_plan.h"
#include "operations/move_rows.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "window_bench_main.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kItems = 100000;
constexpr int kFolders = 100;
constexpr int kItemsPerFolder = 99;
// 10,000 rows, each of the 100 folders with its 99 items. The Tree folder above them is one row
// more, which is why the copy and move checks expect kTreeRows + 1.
constexpr int kTreeRows = kFolders * (kItemsPerFolder + 1);
// Container key of the tree's folders. Rows beneath it are those whose ObjectContainer starts with
// it, so the Tree folder's own row, held in Cabinet 0, is not among them.
const QString kTree = QStringLiteral("Cabinet 0\\Tree\\");
const QDate kToday(2026, 6, 1);

// Counts message boxes once main installs it as the platform's message box; the delete benchmark
// fails if any box was shown.
std::shared_ptr<bench_support::CountingBoxes> boxes =
    std::make_shared<bench_support::CountingBoxes>();

// One catalogue is built and shared by every benchmark in the run. Each benchmark must therefore
// leave the tree in Cabinet 0 and cabinets 1 to 5 empty, as it found them.
struct Catalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;
    int treeId = 0;

    Catalogue() {
        path = bench_support::CreateBenchCatalogue(state, dir);
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        int id = 0;
        // Hands out identifiers in insertion order: the ten cabinets get 1 to 10, the 5,000
        // masters 11 to 5010 and the Tree folder 5011.
        const auto add = [&](const QString& type, const QString& name, const QVariant& container,
                             int master) {
            ++id;
            bench_support::AddBenchRow(db, id, type, name, container, master);
            return id;
        };
        for (int c = 0; c < 10; ++c)
            add(QStringLiteral("Cabinet"), QStringLiteral("Cabinet %1").arg(c), {}, 0);
        // The masters of the tree's copies, and an annotation on each.
        const QString elsewhere = QStringLiteral("Cabinet 9\\");
        std::vector<int> masters;
        // kTreeRows / 2 gives 5,000 masters in Cabinet 9, one for each copy made below, each with
        // its own annotation numbered i + 1.
        for (int i = 0; i < kTreeRows / 2; ++i) {
            masters.push_back(
                add(QStringLiteral("Memo"), QStringLiteral("master %1").arg(i), elsewhere, 0));
            db.execute(QStringLiteral("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) "
                                      "VALUES (?, ?, 'note')"),
                       {masters.back(), i + 1});
        }
        treeId =
            add(QStringLiteral("Folder"), QStringLiteral("Tree"), QStringLiteral("Cabinet 0\\"), 0);
        size_t nextMaster = 0;
        for (int f = 0; f < kFolders; ++f) {
            const QString name = QStringLiteral("Folder %1").arg(f, 3, 10, QLatin1Char('0'));
            add(QStringLiteral("Folder"), name, kTree, 0);
            for (int i = 0; i < kItemsPerFolder; ++i) {
                // The even values of i from 0 to 98 give 50 copies per folder, 5,000 over the 100
                // folders. So every master is used once, and the size check never ends the pairing
                // early here.
                const bool copy = i % 2 == 0 && nextMaster < masters.size();
                add(QStringLiteral("Memo"), QStringLiteral("item %1").arg(i),
                    kTree + name + QLatin1Char('\\'), copy ? masters[nextMaster++] : 0);
            }
        }
        // The rest of the catalogue, in cabinets 6 to 8; 1 to 5 are left empty for the copies.
        for (int i = 0; id < kItems; ++i)
            add(QStringLiteral("Memo"), QStringLiteral("other %1").arg(i),
                QStringLiteral("Cabinet %1\\").arg(6 + i % 3), 0);
        transaction.commit();
        state.CurrentDbPath = path;
    }
    engine::Database& db() { return *GetDatabase(state, path); }
    int rowsBeneath(const QString& key) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM Object WHERE %1")
                        .arg(BeneathCondition(QStringLiteral("ObjectContainer"))),
                    BeneathParameters(key))
            .toInt();
    }
    // Removes a copied tree: every row beneath folderKey, plus the copied folder's own row, which
    // sits in the destination cabinet and so falls outside the beneath condition.
    void dropBeneath(const QString& folderKey, int folderId) {
        db().execute(QStringLiteral("DELETE FROM Object WHERE %1 OR ObjectID = ?")
                         .arg(BeneathCondition(QStringLiteral("ObjectContainer"))),
                     BeneathParameters(folderKey) << folderId);
    }
    // Copies the tree into destination and finds the new Tree folder's id by its name. The lookup
    // needs destination to hold no other Tree, which the delete benchmark keeps true by removing
    // each copy.
    int copyOfTree(const QString& destination) {
        CopyRows(db(), {{treeId, QStringLiteral("Folder"), QStringLiteral("Cabinet 0\\")}},
                 destination, kToday);
        return db()
            .scalar(QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectContainer = ? AND "
                                   "ObjectName = 'Tree'"),
                    {destination})
            .toInt();
    }
};

Catalogue& catalogue() {
    // Built on the first call, which main makes during setup, so the 100,000 inserts stay out of
    // every timing.
    static Catalogue c;
    return c;
}

void BM_CopyTree10000Rows(benchmark::State& state) {
    Catalogue& c = catalogue();
    const QString destination = QStringLiteral("Cabinet 1\\");
    int added = 0;
    for (auto _ : state) {
        const CopyOutcome outcome =
            CopyRows(c.db(), {{c.treeId, QStringLiteral("Folder"), QStringLiteral("Cabinet 0\\")}},
                     destination, kToday);
        added = outcome.rowsAdded;
        // The lookup and removal of the copy run untimed. Each iteration then copies into an empty
        // Cabinet 1 and finds a single Tree there.
        state.PauseTiming();
        const int copyId = c.db()
                               .scalar(QStringLiteral("SELECT ObjectID FROM Object WHERE "
                                                      "ObjectContainer = ? AND ObjectName = "
                                                      "'Tree'"),
                                       {destination})
                               .toInt();
        c.dropBeneath(destination + QStringLiteral("Tree\\"), copyId);
        state.ResumeTiming();
    }
    // 10,001 is expected: the Tree folder plus the 10,000 rows beneath it, as counted in the last
    // iteration.
    if (added != kTreeRows + 1)
        state.SkipWithError("the tree was not copied whole");
}
BENCHMARK(BM_CopyTree10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveTree10000Rows(benchmark::State& state) {
    Catalogue& c = catalogue();
    // Odd iterations move the tree to Cabinet 2 and even ones back to Cabinet 0. After one
    // iteration, away is false and the tree is in Cabinet 2.
    bool away = true;
    int moved = 0;
    for (auto _ : state) {
        const MoveOutcome outcome =
            MoveRows(c.db(), {{c.treeId, QStringLiteral("Folder"), QString()}},
                     away ? QStringLiteral("Cabinet 2\\") : QStringLiteral("Cabinet 0\\"));
        moved = outcome.rowsMoved;
        away = !away;
    }
    // An odd number of iterations leaves the tree in Cabinet 2, so it is moved back before the
    // count below and for the later benchmarks.
    if (!away)
        MoveRows(c.db(), {{c.treeId, QStringLiteral("Folder"), QString()}},
                 QStringLiteral("Cabinet 0\\"));
    // rowsBeneath(kTree) is 10,000, not 10,001, because the Tree folder itself is not beneath its
    // own key.
    if (moved != kTreeRows + 1 || c.rowsBeneath(kTree) != kTreeRows)
        state.SkipWithError("the tree was not moved whole");
}
BENCHMARK(BM_MoveTree10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteTree10000Rows(benchmark::State& state) {
    Catalogue& c = catalogue();
    const QString destination = QStringLiteral("Cabinet 3\\");
    size_t deleted = 0;
    for (auto _ : state) {
        // A fresh copy is made outside the timing on each pass. Only planning and carrying out the
        // delete are measured, and the original tree is never touched.
        state.PauseTiming();
        const int copyId = c.copyOfTree(destination);
        state.ResumeTiming();
        const DeletePlan plan =
            PlanDelete(c.db(), {{copyId, QStringLiteral("Folder"), destination}}, false, {});
        const DeleteOutcome outcome =
            CarryOutDelete(c.db(), plan, [](const QString&) { return true; });
        deleted = outcome.done.items.size() + outcome.done.containers.size();
    }
    // Cabinet 3 must be left empty, the copied Tree folder included, and no message box may have
    // been shown.
    if (deleted != size_t(kTreeRows + 1) || c.rowsBeneath(destination) != 0 || boxes->shown > 0)
        state.SkipWithError("the tree was not deleted whole");
}
BENCHMARK(BM_DeleteTree10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows written by single statements: every row of the tree inserted again, its
// container paths rewritten, and its rows deleted.
void BM_CopyMoveDeleteTree_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    sqlite3* db = c.db().handle();
    // Copies the 10,000 rows beneath the tree but not the Tree folder itself, with ids shifted by
    // 1,000,000, above every id the catalogue uses. substr from 11 drops the ten characters of
    // 'Cabinet 0\', so 'Cabinet 0\Tree\Folder 000\' becomes 'Cabinet 4\Tree\Folder 000\'. The
    // range ends in ']', the character after the backslash, so it takes every container starting
    // with the prefix.
    const char* copy =
        "INSERT INTO Object (ObjectID, MasterID, ObjectName, ObjectType, ObjectContainer, "
        "Description, Type, RegisteredOn) SELECT ObjectID + 1000000, MasterID, ObjectName, "
        "ObjectType, 'Cabinet 4\\' || substr(ObjectContainer, 11), Description, Type, "
        "RegisteredOn FROM Object WHERE ObjectContainer >= 'Cabinet 0\\Tree\\' AND "
        "ObjectContainer < 'Cabinet 0\\Tree]'";
    const char* move =
        "UPDATE Object SET ObjectContainer = 'Cabinet 5\\' || substr(ObjectContainer, 11) "
        "WHERE ObjectContainer >= 'Cabinet 4\\Tree\\' AND ObjectContainer < 'Cabinet 4\\Tree]'";
    // Deleting the moved rows leaves the catalogue as it was, so every iteration starts alike.
    const char* remove =
        "DELETE FROM Object WHERE ObjectContainer >= 'Cabinet 5\\Tree\\' AND "
        "ObjectContainer < 'Cabinet 5\\Tree]'";
    int changed = 0;
    for (auto _ : state) {
        changed = 0;
        // sqlite3_changes reports the most recent INSERT, UPDATE or DELETE, so BEGIN and COMMIT
        // add an earlier write's count again. The total thus exceeds 3 × 10,000, which is why the
        // check below is only a lower bound.
        for (const char* sql : {"BEGIN", copy, move, remove, "COMMIT"}) {
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            changed += sqlite3_changes(db);
        }
    }
    if (changed < 3 * kTreeRows)
        state.SkipWithError("the bare statements did not write the tree");
}
BENCHMARK(BM_CopyMoveDeleteTree_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Runs before any benchmark: message boxes are counted from then on and the catalogue is
    // built.
    return bench_support::RunWindowBenchmarks(argc, argv, [] {
        platform::CurrentServices().setMessageBox(boxes);
        catalogue();
    });
}
