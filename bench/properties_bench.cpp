// The Properties dialog on a generated catalogue of 100,000 items with 100,000 annotations and
// 100,000 version rows: renaming a cabinet with 10,000 rows beneath it, opening the dialog on
// 10,000 selected rows, and switching between two entries, beside the bare SQL of the same work.
#include "bench_catalogue.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "properties/properties_dialog.h"
#include "properties/property_save.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "window_bench_main.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kItems = 100000;
constexpr int kBeneath = 10000;  // rows beneath the renamed cabinet
constexpr int kCabinets = 10;
constexpr int kFoldersBeneath = 100;
// Fixed time written into the annotations and versions, passed to every save and returned by the
// clock main installs, so runs write the same times.
const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 30));

// Counts message boxes once main installs it; the dialog benchmarks fail if any box was shown.
std::shared_ptr<bench_support::CountingBoxes> boxes =
    std::make_shared<bench_support::CountingBoxes>();

// One catalogue is shared by every benchmark. Those that rename cabinet 0 restore its name so the
// others still find its rows.
struct Catalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;
    int firstItem = 0;  // the first file, which the selections start at

    Catalogue() {
        path = bench_support::CreateBenchCatalogue(state, dir);
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        int id = 0;
        // Every row is its own master, with MasterID equal to ObjectID. Extra fields are appended
        // after the five key ones.
        const auto add = [&](const QString& type, const QString& name, const QVariant& container,
                             const engine::FieldValues& more = {}) {
            ++id;
            engine::FieldValues row = {{QStringLiteral("ObjectID"), id},
                                       {QStringLiteral("MasterID"), id},
                                       {QStringLiteral("ObjectType"), type},
                                       {QStringLiteral("ObjectName"), name},
                                       {QStringLiteral("ObjectContainer"), container}};
            row.insert(row.end(), more.begin(), more.end());
            db.insert(QStringLiteral("Object"), row);
        };
        for (int c = 0; c < kCabinets; ++c)
            add(QStringLiteral("Cabinet"), QStringLiteral("Cabinet %1").arg(c), QVariant());
        // Cabinet 0: folders two levels deep and items in them, kBeneath rows in all.
        QStringList folders;
        // Fifty passes add 'Folder f' and its 'Inner' folder, 100 folder rows with ids 11 to 110.
        // They also collect 100 containers: each folder's key and its Inner's key.
        for (int f = 0; f < kFoldersBeneath / 2; ++f) {
            const QString top = QStringLiteral("Cabinet 0\\");
            add(QStringLiteral("Folder"), QStringLiteral("Folder %1").arg(f), top);
            const QString inner = top + QStringLiteral("Folder %1\\").arg(f);
            add(QStringLiteral("Folder"), QStringLiteral("Inner"), inner);
            folders << inner << inner + QStringLiteral("Inner\\");
        }
        // Set to 111, the first file's id, since cabinets and folders took 1 to 110.
        firstItem = id + 1;
        for (int i = 0; id < kItems; ++i) {
            // The first 9,900 files go beneath cabinet 0, which with its 100 folders makes
            // kBeneath. i % 100 spreads them 99 to each container.
            const bool beneath = i < kBeneath - kFoldersBeneath;
            const QString container =
                beneath ? folders[i % folders.size()]
                        : QStringLiteral("Cabinet %1\\").arg(1 + i % (kCabinets - 1));
            add(QStringLiteral("Electronic Files"), QStringLiteral("file %1.txt").arg(i), container,
                {{QStringLiteral("FilePath"), QStringLiteral("/nowhere/file %1.txt").arg(i)},
                 {QStringLiteral("Archived"), QStringLiteral("Yes")},
                 {QStringLiteral("Migrated"), QStringLiteral("No")},
                 {QStringLiteral("Description"), QStringLiteral("text %1").arg(i)}});
        }
        // One annotation and one archived version for every item.
        for (int i = 1; i <= kItems; ++i) {
            // Runs over ids 1 to 100,000, so cabinets and folders get an annotation and a version
            // row as well as the files.
            db.insert(QStringLiteral("Annotation"),
                      {{QStringLiteral("ObjectID"), i},
                       {QStringLiteral("AnnoID"), i},
                       {QStringLiteral("AnnoCreation"), kNow},
                       {QStringLiteral("AnnoModification"), kNow},
                       {QStringLiteral("Annotation"), QStringLiteral("note %1").arg(i)}});
            db.insert(QStringLiteral("Migration"),
                      {{QStringLiteral("ObjectID"), i},
                       {QStringLiteral("Version"), QStringLiteral("1")},
                       {QStringLiteral("Type"), QStringLiteral("A")},
                       {QStringLiteral("Label"), QStringLiteral("disk %1").arg(i)},
                       {QStringLiteral("Storetype"), QStringLiteral("Fixed")}});
        }
        transaction.commit();
        state.CurrentDbPath = path;
        state.DbConnected = true;
    }
};

// Built on the first call, which each benchmark makes before its timed loop, so building never
// counts in a timing.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// Renaming cabinet 0 back and forth, as Apply saves it: the name checks, the path rewrite of
// the 10,000 rows beneath and the cabinet's own row, in one transaction.
void BM_RenameCabinet(benchmark::State& state) {
    Catalogue& c = catalogue();
    engine::Database& db = *GetDatabase(c.state, c.path);
    bool renamed = false;
    for (auto _ : state) {
        PropertyEdits edits;
        edits.name = renamed ? QStringLiteral("Cabinet 0") : QStringLiteral("Renamed 0");
        // The two 1s match cabinet 0's row, whose ObjectID and MasterID are both 1. The first
        // iteration renames it to 'Renamed 0' and the next renames it back.
        const SaveResult result = SaveProperties(db, 1, 1, edits, kNow);
        if (result.outcome != SaveResult::Saved) {
            state.SkipWithError("the rename was refused");
            return;
        }
        renamed = !renamed;
    }
    // The bounds 'X\' and 'X]' catch every container starting with the current key, since ']'
    // follows the backslash in character order. A count of 10,000 means all the folders and files
    // were rewritten.
    const int beneath =
        db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectContainer >= ? AND "
                                 "ObjectContainer < ?"),
                  {renamed ? QStringLiteral("Renamed 0\\") : QStringLiteral("Cabinet 0\\"),
                   renamed ? QStringLiteral("Renamed 0]") : QStringLiteral("Cabinet 0]")})
            .toInt();
    if (beneath != kBeneath)
        state.SkipWithError("the rows beneath were not all rewritten");
    if (renamed) {  // the other benchmarks find the cabinet under its first name
        PropertyEdits edits;
        edits.name = QStringLiteral("Cabinet 0");
        SaveProperties(db, 1, 1, edits, kNow);
    }
}
BENCHMARK(BM_RenameCabinet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rewrite in bare SQL.
void BM_RenameCabinet_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    // ?2 is the old key, ?3 its upper bound and ?1 the new key. substr from length(?2) + 1 keeps
    // what follows the old key, so with ?2 = 'Cabinet 0\' (10 characters), 'Cabinet 0\Folder
    // 3\Inner\' becomes 'Bare 0\Folder 3\Inner\'. The cabinet's own row, which has no container,
    // is not rewritten.
    const char* sql =
        "UPDATE Object SET ObjectContainer = ?1 || substr(ObjectContainer, length(?2) + 1) "
        "WHERE ObjectContainer >= ?2 AND ObjectContainer < ?3";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    bool there = true;
    for (auto _ : state) {
        const char* from = there ? "Cabinet 0\\" : "Bare 0\\";
        const char* to = there ? "Bare 0\\" : "Cabinet 0\\";
        // Turns 'Cabinet 0\' into 'Cabinet 0]', the bound just past every key with that prefix. It
        // is bound as transient because end goes out of scope each iteration, while the literals
        // bound as static last the whole run.
        const QByteArray end = QByteArray(from).replace('\\', ']');
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(stmt, 1, to, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, from, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, end.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        there = !there;
    }
    if (!there) {  // leave it as it was for the other benchmarks
        // substr from 8 drops the seven characters of 'Bare 0\' and puts the old key back.
        sqlite3_exec(db,
                     "UPDATE Object SET ObjectContainer = 'Cabinet 0\\' || substr(ObjectContainer, "
                     "8) WHERE ObjectContainer >= 'Bare 0\\' AND ObjectContainer < 'Bare 0]'",
                     nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(stmt);
    // After the finalize, sqlite3_changes gives the count of the last rewrite, either the
    // restoring update or the loop's final step.
    if (sqlite3_changes(db) == 0)
        state.SkipWithError("no row was rewritten");
}
BENCHMARK(BM_RenameCabinet_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading the dialog on 10,000 selected rows: the list filled and the first entry shown.
void BM_OpenOnManyRows(benchmark::State& state) {
    Catalogue& c = catalogue();
    // Selects ids 111 to 10,110: the 9,900 files beneath cabinet 0 and the first 100 files in the
    // other cabinets.
    c.state.SelectedObjectIDs.clear();
    for (int i = 0; i < 10000; ++i)
        c.state.SelectedObjectIDs.push_back(c.firstItem + i);
    int entries = 0;
    for (auto _ : state) {
        // A new dialog is built and loaded in each iteration, so its construction is timed along
        // with filling the list.
        PropertiesDialog dialog(c.state);
        dialog.load();
        entries = dialog.findChild<QTreeWidget*>(QStringLiteral("List1"))->topLevelItemCount();
    }
    if (entries != 10000 || boxes->shown > 0)
        state.SkipWithError("the entries were not all listed");
}
BENCHMARK(BM_OpenOnManyRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reads of that loading in bare SQL: one row per identifier.
void BM_OpenOnManyRows_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ObjectID, MasterID, ObjectType, ObjectName, FilePath FROM Object "
                       "WHERE ObjectID = ?1",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // One prepared statement is rebound for each id. Only ObjectName is read, and it is
            // kept from being optimised away.
            sqlite3_bind_int(stmt, 1, c.firstItem + i);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, 3));
            sqlite3_reset(stmt);
        }
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_OpenOnManyRows_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// Choosing the other of two entries: the record, the family, the annotations and the versions
// read and shown.
void BM_SwitchEntry(benchmark::State& state) {
    Catalogue& c = catalogue();
    // firstItem + 5000 is a file beneath cabinet 0 (i = 5000 < 9,900), while firstItem + 60000 is
    // one in another cabinet.
    c.state.SelectedObjectIDs = {c.firstItem + 5000, c.firstItem + 60000};
    // The dialog is built and loaded once, outside the loop, so only the switching is timed.
    PropertiesDialog dialog(c.state);
    dialog.load();
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("List1"));
    int row = 0;
    for (auto _ : state) {
        // row flips between 1 and 0, starting at 1, so each iteration shows the entry the last one
        // did not.
        row = 1 - row;
        list->setCurrentItem(list->topLevelItem(row));
        dialog.DisplayProperties();
    }
    // shownMasterId stays 0 unless an entry was displayed; no message box may have been shown
    // either.
    if (dialog.shownMasterId() == 0 || boxes->shown > 0)
        state.SkipWithError("no entry was shown");
}
BENCHMARK(BM_SwitchEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reads of a switch in bare SQL.
void BM_SwitchEntry_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    // One statement for each read of a switch: the record, the rows sharing its MasterID, its
    // annotations in order, its list of versions, and its version 1 of type A.
    const char* sqls[] = {"SELECT * FROM Object WHERE ObjectID = ?1",
                          "SELECT ObjectID, ObjectContainer FROM Object WHERE MasterID = ?1",
                          "SELECT AnnoID, AnnoCreation, AnnoModification, Annotation FROM "
                          "Annotation WHERE ObjectID = ?1 ORDER BY AnnoID",
                          "SELECT Version, Type FROM Migration WHERE ObjectID = ?1",
                          "SELECT ArchMigDate, VolName, Storetype, Label, Comment FROM Migration "
                          "WHERE ObjectID = ?1 AND Version = '1' AND Type = 'A'"};
    std::vector<sqlite3_stmt*> stmts;
    for (const char* sql : sqls) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        stmts.push_back(stmt);
    }
    int id = c.firstItem + 5000;
    for (auto _ : state) {
        // Starts at firstItem + 60000 and alternates, so no two successive iterations read the
        // same id.
        id = id == c.firstItem + 5000 ? c.firstItem + 60000 : c.firstItem + 5000;
        for (sqlite3_stmt* stmt : stmts) {
            sqlite3_bind_int(stmt, 1, id);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            sqlite3_reset(stmt);
        }
    }
    for (sqlite3_stmt* stmt : stmts)
        sqlite3_finalize(stmt);
}
BENCHMARK(BM_SwitchEntry_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWindowBenchmarks(argc, argv, [] {
        platform::CurrentServices().setMessageBox(boxes);
        // Every read of the platform clock returns kNow, so saves write the same times on every
        // run.
        platform::SetClock([] { return kNow; });
    });
}
