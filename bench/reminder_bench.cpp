// One tick of the reminder ticker on a generated catalogue of 100,000 items, 10,000 of them
// expired reminders: the status update of both kinds and both due queries, beside the bare SQL
// of the same reads; and the update that moves 1,000 monthly reminders on from year 0001, beside
// 1,000 from last month and the bare SQL of the writes.
#include "bench_catalogue.h"
#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_window.h"
#include "reminders/reminders_entry.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Total rows the generated catalogue reaches. The filler loop below stops once the running
// identifier gets here, and the cabinets count toward it.
constexpr int kItems = 100000;
// Number of one-time reminders whose end lies before kNow. BM_Tick checks that exactly this many
// end up with FilePath 'Expired'.
constexpr int kExpired = 10000;
// Each of these ends 1 to 100 days after kNow. BM_Tick_BareSql expects them to be read several
// times over in one tick.
constexpr int kCurrent = 100;  // current reminders, and as many begun to-dos
// The fixed moment every benchmark measures against. main installs a platform clock that returns
// it, so the ticks see the same "now" the generated dates were built from.
const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 30));

// Counts message boxes shown while the benchmarks run. main hands it to the platform services, and
// every check treats a shown box as a failed run.
std::shared_ptr<bench_support::CountingBoxes> boxes =
    std::make_shared<bench_support::CountingBoxes>();

// Builds the 100,000-item catalogue in a temporary directory. The tick benchmarks share it through
// catalogue(), and each one leaves or resets the statuses the next one relies on.
struct Catalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;

    Catalogue() {
        path = bench_support::CreateBenchCatalogue(state, dir);
        engine::Database& db = *GetDatabase(state, path);
        // All inserts go into one transaction, committed at the end of the constructor, so
        // generating 100,000 rows costs a single commit.
        engine::Transaction transaction(db);
        int id = 0;
        // Inserts one memo row with the next identifier, its own MasterID, the given container and
        // Type, a start in ObjDate1, an end in ObjDate2 and the status string in FilePath. Status
        // stays 0 for all of these rows.
        const auto add = [&](const QString& container, const QString& type, const QDateTime& start,
                             const QDateTime& end, const QVariant& status) {
            ++id;
            db.insert(QStringLiteral("Object"),
                      {{QStringLiteral("ObjectID"), id},
                       {QStringLiteral("MasterID"), id},
                       {QStringLiteral("ObjectType"), QStringLiteral("Memo")},
                       {QStringLiteral("ObjectName"), QStringLiteral("item %1").arg(id)},
                       {QStringLiteral("ObjectContainer"), container},
                       {QStringLiteral("Type"), type},
                       {QStringLiteral("Status"), 0},
                       {QStringLiteral("FilePath"), status},
                       {QStringLiteral("ObjDate1"), start},
                       {QStringLiteral("ObjDate2"), end},
                       {QStringLiteral("Description"), QStringLiteral("text %1").arg(id)}});
        };
        // Ten cabinets take identifiers 1 to 10 before any item, so the items start at 11.
        for (int c = 0; c < 10; ++c) {
            ++id;
            db.insert(QStringLiteral("Object"),
                      {{QStringLiteral("ObjectID"), id},
                       {QStringLiteral("MasterID"), id},
                       {QStringLiteral("ObjectType"), QStringLiteral("Cabinet")},
                       {QStringLiteral("ObjectName"), QStringLiteral("Cabinet %1").arg(c)}});
        }
        // Spreads items over the ten cabinets by index: item 23 goes to "Cabinet 3\", with the
        // trailing backslash the containers use.
        const auto cabinet = [](int i) { return QStringLiteral("Cabinet %1\\").arg(i % 10); };
        // Expired one-time reminders, a year's worth of them; the first tick marks them.
        for (int i = 0; i < kExpired; ++i) {
            // Ends step back 3,000 seconds per item from an hour before kNow. Item 0 ends at 08:30
            // on kNow's day, and item 9,999 ends 29,997,000 + 3,600 seconds earlier, about 347
            // days. Each starts a day before it ends.
            const QDateTime end = kNow.addSecs(-3600 - i * 3000);
            add(cabinet(i), QStringLiteral("Reminder"), end.addDays(-1), end, QStringLiteral(""));
        }
        // Each pass adds one current reminder marked Active and one begun to-do marked Pending.
        // Both began a day ago and end 1 to 100 days ahead.
        for (int i = 0; i < kCurrent; ++i) {
            add(cabinet(i), QStringLiteral("Reminder"), kNow.addDays(-1), kNow.addDays(1 + i),
                QStringLiteral("Active"));
            add(cabinet(i), QStringLiteral("ToDo"), kNow.addDays(-1), kNow.addDays(1 + i),
                QStringLiteral("Pending"));
        }
        // Reminders and to-dos still to come, and notes.
        for (int i = 0; id < kItems; ++i) {
            const QString type = i % 10 == 0   ? QStringLiteral("Reminder")
                                 : i % 10 == 1 ? QStringLiteral("ToDo")
                                               : QStringLiteral("Notes");
            add(cabinet(i), type, kNow.addDays(2 + i % 300), kNow.addDays(3 + i % 300),
                QStringLiteral(""));
        }
        transaction.commit();
        // Marked connected only after the commit, in the state the tick functions read.
        state.CurrentDbPath = path;
        state.DbConnected = true;
    }
};

// Function-local static: built on first use by whichever tick benchmark runs first, then kept for
// the rest of the process.
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

struct Bar {
    QStatusBar statusBar;
    QTimer timer;
    Bar() {
        for (const char* key : {"Reminder", "ToDo"}) {
            auto* panel = new QLabel(&statusBar);
            panel->setObjectName(QString::fromLatin1(key));
        }
    }
    // Finds the panel by its object name and returns its current text. The checks read it after
    // the ticks.
    QString text(const char* key) {
        return statusBar.findChild<QLabel*>(QString::fromLatin1(key))->text();
    }
};

// Every tick with nothing pending: the status update and the due query of both kinds.
void BM_Tick(benchmark::State& state) {
    Catalogue& c = catalogue();
    Bar bar;
    // Run untimed, so the timed loop measures only ticks that find every expired reminder already
    // marked.
    WakeupTick(c.state, bar.timer, bar.statusBar);  // the first tick marks the expired
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh ticker has both lists empty, as when a rotation has run out.
        QTimer timer;
        state.ResumeTiming();
        // Ticks with the fresh timer but the shared bar, so the panels keep whatever text the last
        // tick wrote.
        WakeupTick(c.state, timer, bar.statusBar);
    }
    // Counted after the loop: the first tick must have marked exactly the 10,000 expired
    // reminders.
    const int expired = GetDatabase(c.state, c.path)
                            ->scalar(QStringLiteral("SELECT count(*) FROM Object WHERE "
                                                    "FilePath = 'Expired'"))
                            .toInt();
    // Fails the run if a message box appeared, the expired count is off, or either panel lacks a
    // due item's text. The to-do panel is expected to show the Pending status before the
    // description.
    if (boxes->shown > 0 || expired != kExpired ||
        !bar.text("Reminder").startsWith(QStringLiteral("Reminder: text")) ||
        !bar.text("ToDo").startsWith(QStringLiteral("ToDo: Pending:- text")))
        state.SkipWithError("the tick did not show the due items");
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first tick after the expiry of many reminders: 10,000 statuses written.
void BM_TickMarkingExpired(benchmark::State& state) {
    Catalogue& c = catalogue();
    engine::Database& db = *GetDatabase(c.state, c.path);
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed reset of every Expired status back to empty, so each timed tick must find and
        // write all 10,000 again.
        db.execute(QStringLiteral("UPDATE Object SET FilePath = '' WHERE FilePath = 'Expired'"));
        // A new Bar per iteration gives the tick a fresh timer and empty panels.
        Bar bar;
        state.ResumeTiming();
        WakeupTick(c.state, bar.timer, bar.statusBar);
    }
}
// Only five iterations, since each one rewrites 10,000 rows.
BENCHMARK(BM_TickMarkingExpired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The reads of one tick in bare SQL: both passes of both kinds and both due queries, with
// nothing to write.
void BM_Tick_BareSql(benchmark::State& state) {
    Catalogue& c = catalogue();
    // The raw SQLite handle under the engine's connection, so these reads bypass the engine layer
    // on the same open file.
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    // Bound as text and compared as text against ObjDate1 and ObjDate2.
    const QByteArray now = kNow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    // Five statements. The first and last read rows that ended before now, picked either by a
    // listed Status code or as their own master with a status still to change; the last also
    // accepts the to-do statuses and rows that have copies. The second reads rows begun and not
    // yet ended. The third and fourth are the due reads of reminders and to-dos.
    const char* sqls[] = {
        "SELECT ObjectID, MasterID, FilePath, Status, ObjDate1, ObjDate2 FROM Object "
        "WHERE Type = ?1 AND ObjDate2 < ?2 AND (Status IN (16, 1, 2, 8, 4) OR (ObjectID = "
        "MasterID AND (FilePath IN ('', 'Active'))))",
        "SELECT ObjectID, MasterID, FilePath FROM Object WHERE Type = ?1 AND ObjDate1 < ?2 AND "
        "ObjDate2 > ?2",
        "SELECT FilePath, ObjDate2, Description, ObjectName FROM Object WHERE Type = ?1 AND "
        "ObjDate1 < ?2 AND ObjDate2 > ?2",
        "SELECT FilePath, ObjDate2, Description, ObjectName FROM Object WHERE Type = ?1 AND "
        "ObjDate1 < ?2",
        "SELECT ObjectID, MasterID, FilePath, Status, ObjDate1, ObjDate2 FROM Object "
        "WHERE Type = ?1 AND ObjDate2 < ?2 AND (Status IN (16, 1, 2, 8, 4) OR (ObjectID = "
        "MasterID AND (FilePath IS NULL OR FilePath IN ('', 'Pending', 'Rescheduled') OR EXISTS "
        "(SELECT 1 FROM Object AS Copy WHERE Copy.MasterID = Object.ObjectID AND Copy.ObjectID "
        "<> Object.ObjectID))))"};
    // Prepared once outside the timed loop and finalized after it, so each iteration pays only for
    // binding and stepping.
    std::vector<sqlite3_stmt*> stmts;
    for (const char* sql : sqls) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        stmts.push_back(stmt);
    }
    // Binds the kind and now, then steps every row while touching each column so its text is
    // really produced. The reset readies the statement for the next call. SQLITE_STATIC leaves the
    // buffers with the caller, so type and now must stay alive until the reset; both do.
    const auto run = [&](sqlite3_stmt* stmt, const char* type) {
        sqlite3_bind_text(stmt, 1, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, now.constData(), int(now.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            ++rows;
        }
        sqlite3_reset(stmt);
        return rows;
    };
    int rows = 0;
    for (auto _ : state) {
        // Reset each iteration, so the check after the loop sees only the last iteration's rows.
        rows = 0;
        // Same order as one tick: the overdue pass of each kind, the current pass of both kinds,
        // then the reminder query bounded by both dates and the to-do query bounded only by its
        // start.
        rows += run(stmts[0], "Reminder");
        rows += run(stmts[4], "ToDo");
        for (const char* type : {"Reminder", "ToDo"})
            rows += run(stmts[1], type);
        rows += run(stmts[2], "Reminder");
        rows += run(stmts[3], "ToDo");
    }
    // The current pass of each kind and the two due queries each read the 100 current reminders or
    // the 100 begun to-dos. A total below 300 therefore means the reads missed them.
    if (rows < 3 * kCurrent)
        state.SkipWithError("the current items were not read");
    for (sqlite3_stmt* stmt : stmts)
        sqlite3_finalize(stmt);
}
BENCHMARK(BM_Tick_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// Repeating rows left long ago: 1,000 monthly reminders whose stored dates are of year 0001 (a
// common "no date" of other tools), beside 1,000 whose last occurrence was last month. One
// status update moves them all to their next occurrence; the dates are put back between runs.
constexpr int kMonthly = 1000;

// A separate small catalogue per benchmark call: one cabinet, then kMonthly reminders with ids 2
// to 1,001. Every reminder has Status 2, FilePath 'Stopped' and the same stored 10:00 to 11:00
// slot on the given day.
struct MonthlyCatalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;
    QString start;
    QString end;

    explicit MonthlyCatalogue(const QDate& day) {
        path = bench_support::CreateBenchCatalogue(state, dir);
        // Kept as stored strings so putBack can write exactly the same values back.
        start = engine::ToStoredDate(QDateTime(day, QTime(10, 0)));
        end = engine::ToStoredDate(QDateTime(day, QTime(11, 0)));
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        db.insert(QStringLiteral("Object"),
                  {{QStringLiteral("ObjectID"), 1},
                   {QStringLiteral("MasterID"), 1},
                   {QStringLiteral("ObjectType"), QStringLiteral("Cabinet")},
                   {QStringLiteral("ObjectName"), QStringLiteral("Cab")}});
        for (int id = 2; id < 2 + kMonthly; ++id) {
            db.insert(QStringLiteral("Object"),
                      {{QStringLiteral("ObjectID"), id},
                       {QStringLiteral("MasterID"), id},
                       {QStringLiteral("ObjectType"), QStringLiteral("Memo")},
                       {QStringLiteral("ObjectName"), QStringLiteral("monthly %1").arg(id)},
                       {QStringLiteral("ObjectContainer"), QStringLiteral("Cab\\")},
                       {QStringLiteral("Type"), QStringLiteral("Reminder")},
                       {QStringLiteral("Status"), 2},
                       {QStringLiteral("FilePath"), QStringLiteral("Stopped")},
                       {QStringLiteral("ObjDate1"), start},
                       {QStringLiteral("ObjDate2"), end}});
        }
        transaction.commit();
        state.CurrentDbPath = path;
        state.DbConnected = true;
    }
    // Untimed restore of every reminder's dates and status, so each run has to move all 1,000
    // again.
    void putBack() {
        GetDatabase(state, path)
            ->execute(QStringLiteral("UPDATE Object SET ObjDate1 = ?, ObjDate2 = ?, FilePath = "
                                     "'Stopped' WHERE Type = 'Reminder'"),
                      {start, end});
    }
    // Counts reminders that now end after kNow with Active or Rescheduled. A complete run gives
    // kMonthly.
    int moved() {
        return GetDatabase(state, path)
            ->scalar(QStringLiteral("SELECT count(*) FROM Object WHERE Type = 'Reminder' AND "
                                    "ObjDate2 > ? AND FilePath IN ('Active', 'Rescheduled')"),
                     {kNow})
            .toInt();
    }
};

void rescheduleMonthly(benchmark::State& state, const QDate& day) {
    // Built on each call in its own temporary directory, which is removed when the call returns.
    MonthlyCatalogue c(day);
    for (auto _ : state) {
        state.PauseTiming();
        c.putBack();
        state.ResumeTiming();
        // The timed part: one status pass over reminders only.
        UpdateReminderStatus(c.state, QStringLiteral("Reminder"));
    }
    if (c.moved() != kMonthly)
        state.SkipWithError("the rows were not moved to their next occurrence");
}

void BM_RescheduleMonthlyFromYear1(benchmark::State& state) {
    // January 31 of year 1, the stored date the comment above calls a "no date".
    rescheduleMonthly(state, QDate(1, 1, 31));
}
BENCHMARK(BM_RescheduleMonthlyFromYear1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RescheduleMonthlyFromLastMonth(benchmark::State& state) {
    // 2026-06-01 less one month is 2026-05-01; plus 14 days gives 2026-05-15.
    rescheduleMonthly(state, kNow.date().addMonths(-1).addDays(14));
}
BENCHMARK(BM_RescheduleMonthlyFromLastMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same update in bare SQL, with the next occurrence known: the rows read, then their dates
// and status written in one transaction.
void BM_RescheduleMonthly_BareSql(benchmark::State& state) {
    // Starts from year 1, like BM_RescheduleMonthlyFromYear1.
    MonthlyCatalogue c(QDate(1, 1, 31));
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    // Formatted by engine::ToStoredDate, as the stored dates were, so the text comparison in the
    // read lines up with them.
    const QByteArray now = engine::ToStoredDate(kNow).toUtf8();
    // The next occurrence is given rather than computed: every row gets June 28, 2026, 10:00 to
    // 11:00. That slot lies after kNow, so moved() counts it.
    const QByteArray start =
        engine::ToStoredDate(QDateTime(QDate(2026, 6, 28), QTime(10, 0))).toUtf8();
    const QByteArray end =
        engine::ToStoredDate(QDateTime(QDate(2026, 6, 28), QTime(11, 0))).toUtf8();
    // Picks rows with a listed Status code and an end before now. All 1,000 qualify with Status 2
    // and a year-1 end.
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT ObjectID, MasterID, FilePath, Status, ObjDate1, ObjDate2 FROM Object "
        "WHERE Type = 'Reminder' AND ObjDate2 < ?1 AND Status IN (16, 1, 2, 8, 4)",
        -1, &read, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE Object SET ObjDate1 = ?1, ObjDate2 = ?2, FilePath = 'Active' WHERE "
                       "ObjectID = ?3",
                       -1, &write, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        c.putBack();
        state.ResumeTiming();
        // BEGIN IMMEDIATE takes the write lock at once, so the read and the 1,000 writes commit as
        // one transaction.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(read, 1, now.constData(), int(now.size()), SQLITE_STATIC);
        // Identifiers are collected first and written only after the read is reset, so no row
        // changes under a running SELECT.
        std::vector<int> ids;
        while (sqlite3_step(read) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(read, 0));
        sqlite3_reset(read);
        for (int id : ids) {
            // Rebound for each row. SQLITE_STATIC relies on start and end outliving the loop,
            // which they do.
            sqlite3_bind_text(write, 1, start.constData(), int(start.size()), SQLITE_STATIC);
            sqlite3_bind_text(write, 2, end.constData(), int(end.size()), SQLITE_STATIC);
            sqlite3_bind_int(write, 3, id);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    // Checked after both statements are finalized.
    if (c.moved() != kMonthly)
        state.SkipWithError("the rows were not written");
}
BENCHMARK(BM_RescheduleMonthly_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up and ticks on a large catalogue: `--base=FILE` takes a copy of a catalogue made by
// scale_bench (its 1,000,000 items), `--items=N` fills one with N notes (100,000 by default).
// Beside them: 10,000 daily reminders and 10,000 done daily to-dos that fall overdue, and
// 10,000 one-time reminders and 10,000 one-time to-dos that begin. Each case puts its rows back
// before it is timed; the longest stall is the longest time the event loop did not answer.
constexpr int kDueEach = 10000;
// Target for the notes filler, set by --items. The generated due rows come after it.
int dueItems = 100000;
// Path given by --base. When it is empty, a new catalogue is generated instead of copied.
QString dueBase;

// The catalogue shared by the start-up, tick and window benchmarks: generated notes or a copied
// base, then 40,000 due rows in four blocks of kDueEach. settle and the prepare helpers rewrite
// the blocks' dates and statuses between runs.
struct DueCatalogue {
    QTemporaryDir dir;
    QString path;
    AppState state;
    int firstDue = 0;

    DueCatalogue() {
        if (dueBase.isEmpty()) {
            path = bench_support::CreateBenchCatalogue(state, dir);
        } else {
            // The copy goes into the temporary directory, so the base file itself is never
            // written.
            path = dir.filePath(QStringLiteral("bench.vyx"));
            // A failed copy ends the process with an error on stderr.
            if (!QFile::copy(dueBase, path)) {
                std::fprintf(stderr, "cannot copy %s\n", qPrintable(dueBase));
                std::exit(1);
            }
        }
        state.CurrentDbPath = path;
        state.DbConnected = true;
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        // Continues after the highest identifier present, or from 0 on an empty table, so the rows
        // added here never collide with a copied base.
        int id = db.scalar(QStringLiteral("SELECT coalesce(max(ObjectID), 0) FROM Object")).toInt();
        if (dueBase.isEmpty()) {
            // One cabinet first, then notes until the identifier reaches dueItems. If dueItems is
            // at or below the cabinet's identifier, only the cabinet is added.
            bench_support::AddBenchRow(db, ++id, QStringLiteral("Cabinet"), QStringLiteral("Cab"),
                                       QVariant());
            while (id < dueItems) {
                ++id;
                bench_support::AddBenchRow(db, id, QStringLiteral("Memo"),
                                           QStringLiteral("note %1").arg(id),
                                           QStringLiteral("Cab\\"));
            }
        }
        // First identifier of the due blocks; rowsOf counts its ranges from here.
        firstDue = id + 1;
        // Two runs of 2 * kDueEach rows, reminders first and then to-dos. rowsOf splits each run
        // into a daily first half and a one-time second half.
        for (const char* type : {"Reminder", "ToDo"}) {
            for (int i = 0; i < 2 * kDueEach; ++i) {
                ++id;
                db.insert(QStringLiteral("Object"),
                          {{QStringLiteral("ObjectID"), id},
                           {QStringLiteral("MasterID"), id},
                           {QStringLiteral("ObjectType"), QStringLiteral("Memo")},
                           {QStringLiteral("ObjectName"), QStringLiteral("due %1").arg(id)},
                           {QStringLiteral("ObjectContainer"), QStringLiteral("Cab\\")},
                           {QStringLiteral("Type"), QString::fromLatin1(type)},
                           {QStringLiteral("Description"), QStringLiteral("text %1").arg(id)}});
            }
        }
        transaction.commit();
        // Leaves every due row in its quiet state before any benchmark runs.
        settle();
    }
    // The rows of one kind: the daily ones (the first half of each type) or the one-time ones.
    QString rowsOf(const char* type, bool daily) const {
        // Offsets from firstDue: to-dos skip the 20,000 reminders, and one-time rows skip the
        // 10,000 daily ones. For one-time to-dos this gives firstDue + 30,000 to firstDue +
        // 39,999.
        const int first = firstDue +
                          (QLatin1String(type) == QLatin1String("ToDo") ? 2 : 0) * kDueEach +
                          (daily ? 0 : kDueEach);
        return QStringLiteral("Type = '%1' AND ObjectID BETWEEN %2 AND %3")
            .arg(QLatin1String(type))
            .arg(first)
            .arg(first + kDueEach - 1);
    }
    // Writes one block's dates, its FilePath status and its Status: 16 for the daily blocks and 0
    // for the one-time ones.
    void set(const char* type, bool daily, const QDateTime& start, const QDateTime& end,
             const QString& status) {
        GetDatabase(state, path)
            ->execute(QStringLiteral("UPDATE Object SET ObjDate1 = ?, ObjDate2 = ?, Status = ?, "
                                     "FilePath = ? WHERE ") +
                          rowsOf(type, daily),
                      {start, end, daily ? repeat_code_daily : 0, status});
    }
    // Every row current, or to come, with the status the pass leaves: nothing for it to do.
    void settle() {
        set("Reminder", true, kNow.addDays(5), kNow.addDays(5).addSecs(3600),
            QStringLiteral("Active"));
        set("ToDo", true, kNow.addDays(5), kNow.addDays(5).addSecs(3600),
            QStringLiteral("Pending"));
        set("Reminder", false, kNow.addDays(-1), kNow.addDays(1), QStringLiteral("Active"));
        set("ToDo", false, kNow.addDays(-1), kNow.addDays(1), QStringLiteral("Pending"));
    }
    // The daily rows a day behind: the reminders' occurrences ended, the to-dos done.
    void dailyOverdue() {
        set("Reminder", true, kNow.addSecs(-25 * 3600), kNow.addSecs(-23 * 3600),
            QStringLiteral("Active"));
        set("ToDo", true, kNow.addSecs(-25 * 3600), kNow.addSecs(-23 * 3600),
            QStringLiteral("Completed"));
    }
    // The one-time rows begun: reminders without a status yet, to-dos marked late.
    void oneTimeBegun(bool toDos = true) {
        set("Reminder", false, kNow.addDays(-1), kNow.addDays(1), QStringLiteral(""));
        // Start-up passes false, so only the reminders begin and the to-dos keep settle's Pending.
        if (toDos)
            set("ToDo", false, kNow.addDays(-1), kNow.addDays(1), QStringLiteral("Late"));
    }
    // Counts rows matching a raw WHERE fragment, such as one built by rowsOf.
    int count(const QString& where) {
        return GetDatabase(state, path)
            ->scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ") + where)
            .toInt();
    }
    // The Status written on daily rows. It is one of the codes the bare overdue reads select on.
    static constexpr int repeat_code_daily = 16;
};

// Static, built on first use. main parses --items and --base before running the benchmarks, so the
// catalogue sees both.
DueCatalogue& dueCatalogue() {
    static DueCatalogue c;
    return c;
}

// The longest time the event loop did not answer a timer of 1 ms while it ran.
class StallWatch {
  public:
    // A 1 ms timer whose every timeout records the time since the previous one, keeping the
    // largest gap.
    StallWatch() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        clock_.start();
        timer_.start();
    }
    // Runs the event loop until `done`, then the stall that includes the last answer.
    template <typename Done>
    qint64 until(const Done& done) {
        // Every caller passes a test that is already true, so this loop is skipped and only the
        // final processEvents runs.
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Delivers any pending timeout, which closes the gap that spans the measured call.
        QCoreApplication::processEvents();
        // The watched call runs between construction and until() without the event loop turning,
        // so no timeout fires during it. If the last processEvents delivered none,
        // clock_.elapsed() still holds that whole span.
        return std::max(longest_, clock_.elapsed());
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Reports the worst stall over all iterations as a counter. It needs at least one entry.
void reportStall(benchmark::State& state, const std::vector<qint64>& stalls) {
    state.counters["longest_stall_ms"] = double(*std::max_element(stalls.begin(), stalls.end()));
}

// Start-up on a file where 10,000 reminders have begun since it was last open: what the main
// window calls once the catalogue is connected, until the statuses are written.
void BM_StartUpWithNewlyDue(benchmark::State& state) {
    DueCatalogue& c = dueCatalogue();
    std::vector<qint64> stalls;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: the quiet state first, then only the one-time reminders begun, with empty
        // statuses.
        c.settle();
        c.oneTimeBegun(false);
        QTimer wakeup;
        state.ResumeTiming();
        StallWatch watch;
        // The timed start-up call, given a fresh wake-up timer.
        RefreshReminders(c.state, wakeup);
        // With an already-true test, until() only drains pending events and reports the stall.
        stalls.push_back(watch.until([] { return true; }));
    }
    reportStall(state, stalls);
    // All 10,000 begun reminders must end up Active, and no message box may have appeared.
    if (boxes->shown > 0 ||
        c.count(c.rowsOf("Reminder", false) + " AND FilePath = 'Active'") != kDueEach)
        state.SkipWithError("the begun reminders were not made current");
}

// One tick of the wake-up timer with both reminder windows open, after `prepare`.
template <typename Prepare>
void tickWithWindowsOpen(benchmark::State& state, const Prepare& prepare) {
    DueCatalogue& c = dueCatalogue();
    Bar bar;
    // Both windows are opened once, untimed, and stay open through every iteration.
    OpenOrShowReminderWindow(c.state, ReminderKind::Reminders, nullptr, nullptr);
    OpenOrShowReminderWindow(c.state, ReminderKind::ToDoList, nullptr, nullptr);
    std::vector<qint64> stalls;
    for (auto _ : state) {
        state.PauseTiming();
        c.settle();
        // Moves one set of rows into the state the tick must act on.
        prepare(c);
        QTimer timer;  // a fresh ticker: both lists empty, as when a rotation has run out
        state.ResumeTiming();
        StallWatch watch;
        // Timed with the shared bar; only the ticker is fresh.
        WakeupTick(c.state, timer, bar.statusBar);
        stalls.push_back(watch.until([] { return true; }));
    }
    reportStall(state, stalls);
    // OpenReminderWindow returns the open window of that kind, which is deleted here.
    for (ReminderKind kind : {ReminderKind::Reminders, ReminderKind::ToDoList})
        delete OpenReminderWindow(c.state, kind);
    // All 40,000 due rows must again be Active or Pending with an end after kNow, compared as
    // stored-date text.
    if (boxes->shown > 0 || c.count(QStringLiteral("FilePath IN ('Active', 'Pending') AND "
                                                   "ObjectID >= %1 AND ObjDate2 > '%2'")
                                        .arg(c.firstDue)
                                        .arg(engine::ToStoredDate(kNow))) != 4 * kDueEach)
        state.SkipWithError("the rows were not made current");
}

// 10,000 overdue daily reminders and 10,000 done daily to-dos moved to their next occurrence.
void BM_TickMovingDaily(benchmark::State& state) {
    // The daily rows are set a day behind before each timed tick.
    tickWithWindowsOpen(state, [](DueCatalogue& c) { c.dailyOverdue(); });
}

// 10,000 one-time reminders and 10,000 one-time to-dos become current.
void BM_TickOneTimeBecomingCurrent(benchmark::State& state) {
    // The one-time rows of both kinds are set as begun before each timed tick.
    tickWithWindowsOpen(state, [](DueCatalogue& c) { c.oneTimeBegun(); });
}

// The writes of those ticks in bare SQL on the same connection: the rows read, then one
// prepared UPDATE of each row by its identifier in one transaction; and the same as one
// UPDATE of all of them.
void bareWrites(benchmark::State& state, bool daily, bool oneStatement) {
    DueCatalogue& c = dueCatalogue();
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    // Three hours either side of kNow bound the reads. Ends before now+3h count as overdue; rows
    // begun before now+3h and ending after now-3h count as current.
    const QByteArray below = engine::ToStoredDate(kNow.addSecs(3 * 3600)).toUtf8();
    const QByteArray above = engine::ToStoredDate(kNow.addSecs(-3 * 3600)).toUtf8();
    // The new slot written to moved daily rows, now-1h to now+1h. Its end after kNow passes the
    // final count.
    const QByteArray start = engine::ToStoredDate(kNow.addSecs(-3600)).toUtf8();
    const QByteArray end = engine::ToStoredDate(kNow.addSecs(3600)).toUtf8();
    sqlite3_stmt* read = nullptr;
    // The daily read picks overdue rows by Status code. The one-time read picks rows begun and not
    // yet ended.
    sqlite3_prepare_v2(db,
                       daily ? "SELECT ObjectID, MasterID, FilePath, Status, ObjDate1, ObjDate2 "
                               "FROM Object WHERE Type = ?1 AND ObjDate2 < ?2 AND Status IN (16, "
                               "1, 2, 8, 4)"
                             : "SELECT ObjectID, MasterID, FilePath, ObjDate1, ObjDate2 FROM "
                               "Object WHERE Type = ?1 AND ObjDate1 < ?2 AND ObjDate2 > ?3",
                       -1, &read, nullptr);
    sqlite3_stmt* write = nullptr;
    // One-time rows keep their dates and only change status. Both forms use ?3 and ?4 for status
    // and identifier, so the binding loop below serves either.
    sqlite3_prepare_v2(db,
                       daily ? "UPDATE Object SET ObjDate1 = ?1, ObjDate2 = ?2, FilePath = ?3 "
                               "WHERE ObjectID = ?4"
                             : "UPDATE Object SET FilePath = ?3 WHERE ObjectID = ?4",
                       -1, &write, nullptr);
    sqlite3_stmt* all = nullptr;
    // The single-statement form covers both kinds at once, choosing the status with CASE. The
    // one-time form only touches the begun statuses '' and 'Late', leaving settled rows alone.
    sqlite3_prepare_v2(db,
                       daily ? "UPDATE Object SET ObjDate1 = ?1, ObjDate2 = ?2, FilePath = "
                               "CASE WHEN Type = 'Reminder' THEN 'Active' ELSE 'Pending' END "
                               "WHERE Type IN ('Reminder', 'ToDo') AND ObjDate2 < ?3 AND "
                               "Status IN (16, 1, 2, 8, 4)"
                             : "UPDATE Object SET FilePath = CASE WHEN Type = 'Reminder' THEN "
                               "'Active' ELSE 'Pending' END WHERE Type IN ('Reminder', 'ToDo') "
                               "AND ObjDate1 < ?3 AND ObjDate2 > ?4 AND FilePath IN ('', "
                               "'Late')",
                       -1, &all, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: the quiet state first, then either the daily rows a day overdue or the one-time
        // rows begun.
        c.settle();
        if (daily)
            c.dailyOverdue();
        else
            c.oneTimeBegun();
        state.ResumeTiming();
        // One write transaction per iteration, whichever form is used.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (oneStatement) {
            sqlite3_bind_text(all, 1, start.constData(), int(start.size()), SQLITE_STATIC);
            sqlite3_bind_text(all, 2, end.constData(), int(end.size()), SQLITE_STATIC);
            sqlite3_bind_text(all, 3, daily ? below.constData() : below.constData(),
                              int(below.size()), SQLITE_STATIC);
            sqlite3_bind_text(all, 4, above.constData(), int(above.size()), SQLITE_STATIC);
            sqlite3_step(all);
            sqlite3_reset(all);
        } else {
            for (const char* type : {"Reminder", "ToDo"}) {
                // The status the tick leaves: Pending for to-dos, Active for reminders.
                const char* status = QByteArray(type) == "ToDo" ? "Pending" : "Active";
                sqlite3_bind_text(read, 1, type, -1, SQLITE_STATIC);
                sqlite3_bind_text(read, 2, below.constData(), int(below.size()), SQLITE_STATIC);
                // Only the one-time read has a third parameter.
                if (!daily)
                    sqlite3_bind_text(read, 3, above.constData(), int(above.size()), SQLITE_STATIC);
                // Identifiers are gathered while stepping and written only after the read is
                // reset.
                std::vector<int> ids;
                while (sqlite3_step(read) == SQLITE_ROW) {
                    for (int i = 0; i < sqlite3_column_count(read); ++i)
                        benchmark::DoNotOptimize(sqlite3_column_text(read, i));
                    ids.push_back(sqlite3_column_int(read, 0));
                }
                sqlite3_reset(read);
                for (int id : ids) {
                    sqlite3_bind_text(write, 1, start.constData(), int(start.size()),
                                      SQLITE_STATIC);
                    sqlite3_bind_text(write, 2, end.constData(), int(end.size()), SQLITE_STATIC);
                    sqlite3_bind_text(write, 3, status, -1, SQLITE_STATIC);
                    sqlite3_bind_int(write, 4, id);
                    sqlite3_step(write);
                    sqlite3_reset(write);
                }
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_finalize(all);
    // Same final count as the tick benchmarks: all 40,000 due rows Active or Pending and ending
    // after kNow.
    if (c.count(QStringLiteral("FilePath IN ('Active', 'Pending') AND ObjectID >= %1 AND "
                               "ObjDate2 > '%2'")
                    .arg(c.firstDue)
                    .arg(engine::ToStoredDate(kNow))) != 4 * kDueEach)
        state.SkipWithError("the rows were not written");
}

// The four combinations: daily or one-time rows, written row by row or by a single UPDATE.
void BM_TickMovingDaily_BareSql(benchmark::State& state) {
    bareWrites(state, true, false);
}
void BM_TickMovingDaily_BareOneUpdate(benchmark::State& state) {
    bareWrites(state, true, true);
}
void BM_TickOneTimeBecomingCurrent_BareSql(benchmark::State& state) {
    bareWrites(state, false, false);
}
void BM_TickOneTimeBecomingCurrent_BareOneUpdate(benchmark::State& state) {
    bareWrites(state, false, true);
}

// The Reminders window opened on 10,000 current reminders, its statuses already current:
// from the menu's call to the shown window, beside its list's query.
void BM_ReminderWindowWith10000Due(benchmark::State& state) {
    DueCatalogue& c = dueCatalogue();
    // Settled once before the loop. The one-time reminders are then current and Active, so the
    // window lists 10,000 and the status pass changes nothing.
    c.settle();
    std::vector<qint64> stalls;
    std::vector<qint64> passes;
    for (auto _ : state) {
        StallWatch watch;
        // The timed part: the menu's call, until pending events are drained.
        OpenOrShowReminderWindow(c.state, ReminderKind::Reminders, nullptr, nullptr);
        stalls.push_back(watch.until([] { return true; }));
        // The rest of the iteration is untimed.
        state.PauseTiming();
        // What of it is the status pass, which finds nothing to change.
        QElapsedTimer pass;
        pass.start();
        // Timed with its own clock, to show its share of the window's cost.
        UpdateReminderStatus(c.state, QStringLiteral("Reminder"));
        passes.push_back(pass.elapsed());
        // Fetches the window just opened, counts its top-level list items and deletes it, so the
        // next iteration opens a new one.
        ReminderWindow* window = OpenReminderWindow(c.state, ReminderKind::Reminders);
        const int rows = window ? window->reminderList()->topLevelItemCount() : 0;
        delete window;
        state.ResumeTiming();
        if (rows != kDueEach)
            state.SkipWithError("the window did not list the due reminders");
    }
    reportStall(state, stalls);
    // Sorted for the median; with five passes the counter reports passes[2].
    std::sort(passes.begin(), passes.end());
    state.counters["status_pass_ms"] = double(passes[passes.size() / 2]);
}

void BM_ReminderWindowWith10000Due_BareSql(benchmark::State& state) {
    DueCatalogue& c = dueCatalogue();
    c.settle();
    sqlite3* db = GetDatabase(c.state, c.path)->handle();
    // Same ±3 hour bounds as bareWrites. The current one-time reminders run from a day before kNow
    // to a day after, so all 10,000 fall inside.
    const QByteArray below = engine::ToStoredDate(kNow.addSecs(3 * 3600)).toUtf8();
    const QByteArray above = engine::ToStoredDate(kNow.addSecs(-3 * 3600)).toUtf8();
    sqlite3_stmt* read = nullptr;
    // Reads what the window lists, ordered by end.
    sqlite3_prepare_v2(db,
                       "SELECT ObjectID, MasterID, ObjectName, ObjDate1, FilePath, ObjDate2, "
                       "Description FROM Object WHERE Type = 'Reminder' AND ObjDate1 < ?1 AND "
                       "ObjDate2 > ?2 ORDER BY ObjDate2",
                       -1, &read, nullptr);
    // Counted per iteration; the check uses the last one.
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        sqlite3_bind_text(read, 1, below.constData(), int(below.size()), SQLITE_STATIC);
        sqlite3_bind_text(read, 2, above.constData(), int(above.size()), SQLITE_STATIC);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(read); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(read, i));
            ++rows;
        }
        sqlite3_reset(read);
    }
    sqlite3_finalize(read);
    if (rows < kDueEach)
        state.SkipWithError("the due reminders were not read");
}

// Three iterations each for the due cases, since every iteration first rewrites tens of thousands
// of rows untimed.
BENCHMARK(BM_StartUpWithNewlyDue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TickMovingDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TickMovingDaily_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TickMovingDaily_BareOneUpdate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_TickOneTimeBecomingCurrent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_TickOneTimeBecomingCurrent_BareSql)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_TickOneTimeBecomingCurrent_BareOneUpdate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ReminderWindowWith10000Due)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReminderWindowWith10000Due_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The catalogue's own options, taken before the benchmark library reads the rest.
    int kept = 1;
    // Option arguments are dropped and the rest shifted down over them, keeping argv[0]. argc then
    // counts only what the benchmark library should see.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--items=")))
            dueItems = arg.mid(8).toInt();
        else if (arg.startsWith(QStringLiteral("--base=")))
            dueBase = arg.mid(7);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The setup passed in installs the counting message boxes and a clock fixed at kNow.
    return bench_support::RunWindowBenchmarks(argc, argv, [] {
        platform::CurrentServices().setMessageBox(boxes);
        platform::SetClock([] { return kNow; });
    });
}
