// The resident memory of a paste of a folder of 100,000 notes into another cabinet, made as the
// user makes it: the folder selected in the explorer's tree and copied, the other cabinet
// selected and pasted into. Beside it, the bare SQL copy of the same rows, and a fresh process
// that opens the copied file and lists the same two places: what a paste leaves behind is the
// difference between its figure after and that one.
//
// Each case runs in a process of its own (the allocator keeps what a process freed, so one case
// would weigh on the next), on its own copy of one generated catalogue, and prints the resident
// memory (VmRSS) before, at its peak (VmHWM) and after, the connection's page cache, what the
// engine holds in all, and what the allocator has handed out and not had back.
//
//   paste_memory_bench [--rounds N]
#include "bench_catalogue.h"
#include "catalogue/engine_database.h"
#include "operations/operations_entry.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "resident_memory.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "window_bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kItems = 100000;
const QString kSource = QStringLiteral("Cabinet 0\\Big\\");
const QString kDestination = QStringLiteral("Cabinet 1\\");
const char* kCopied = "Cabinet 1\\Big\\";

double mb(double bytes) {
    return bytes / 1048576;
}

void report(const char* side, const char* moment, sqlite3* db) {
    int cacheUsed = 0;
    int unused = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &cacheUsed, &unused, 0);
    double heapInUse = -1;
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    heapInUse = double(info.uordblks + info.hblkhd);
#endif
    std::printf(
        "%-9s %-7s resident %6.1f MB  peak %6.1f MB  page cache %5.1f MB  engine %5.1f MB  "
        "allocated %6.1f MB\n",
        side, moment, double(bench_support::ResidentKb("VmRSS:")) / 1024,
        double(bench_support::ResidentKb("VmHWM:")) / 1024, mb(cacheUsed),
        mb(double(sqlite3_memory_used())), mb(heapInUse));
    std::fflush(stdout);
}

// Two cabinets, the folder of 100,000 notes in the first.
void makeTemplate(const QTemporaryDir& dir, const QString& to) {
    AppState state;
    const QString path = bench_support::CreateBenchCatalogue(state, dir);
    engine::Database& db = *GetDatabase(state, path);
    engine::Transaction transaction(db);
    int id = 0;
    const auto add = [&](const QString& type, const QString& name, const QVariant& container) {
        ++id;
        bench_support::AddBenchRow(db, id, type, name, container);
    };
    add(QStringLiteral("Cabinet"), QStringLiteral("Cabinet 0"), {});
    add(QStringLiteral("Cabinet"), QStringLiteral("Cabinet 1"), {});
    add(QStringLiteral("Folder"), QStringLiteral("Big"), QStringLiteral("Cabinet 0\\"));
    for (int i = 0; i < kItems; ++i)
        add(QStringLiteral("Memo"), QStringLiteral("item %1").arg(i, 6, 10, QLatin1Char('0')),
            kSource);
    transaction.commit();
    state.CurrentDb.close();
    QFile::copy(path, to);
}

int rowsBeneath(sqlite3* db, const char* prefix) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM Object WHERE ObjectContainer >= ?1 AND "
                       "ObjectContainer < ?1 || X'FF'",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, prefix, -1, SQLITE_STATIC);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
}

// The explorer with the source folder listed, then the destination cabinet, each selected in
// the tree as a click selects it; the folder copied to the clipboard in between.
struct Explorer {
    AppState& state;
    ExplorerWindow* form = nullptr;

    explicit Explorer(AppState& s) : state(s) {
        SetExplorerHost(nullptr, &state);
        InitDisplay(state);
        form = LoadedExplorer();
        form->show();
        select(kSource);
        CopySelection(state);
        select(kDestination);
    }
    ~Explorer() {
        CloseExplorer(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void select(const QString& key) {
        QTreeWidgetItem* node = form->node(key);
        form->tree()->setCurrentItem(node);
        form->listNode(node);
        state.TreeHasFocus = true;
        QCoreApplication::processEvents();
    }
};

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// The paste through the Edit menu's command; the file is left copied for the fresh listing.
int programCase(const QString& path) {
    AppState state;
    state.CurrentDbPath = path;
    GetDatabase(state, path);
    Explorer explorer(state);
    sqlite3* db = state.CurrentDb->handle();
    report("program", "before", db);
    bench_support::ResetPeakResident();
    QElapsedTimer clock;
    clock.start();
    PasteClipboard(state);
    QCoreApplication::processEvents();  // the tree and the list laid out and painted
    const double ms = elapsedMs(clock);
    report("program", "after", db);
    std::printf("program   paste %.0f ms\n", ms);
    return rowsBeneath(db, kCopied) == kItems && explorer.form->node(QString::fromUtf8(kCopied))
               ? 0
               : 1;
}

// The same rows written straight by SQL on the program's connection (its pragmas and cache).
int bareCase(const QString& path) {
    AppState state;
    GetDatabase(state, path);
    sqlite3* db = state.CurrentDb->handle();
    report("bare SQL", "before", db);
    bench_support::ResetPeakResident();
    QElapsedTimer clock;
    clock.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "INSERT INTO Object (ObjectID, MasterID, ObjectName, ObjectType, "
                 "ObjectContainer, RegisteredOn, Description) SELECT 300004, 300004, "
                 "ObjectName, ObjectType, 'Cabinet 1\\', RegisteredOn, Description FROM Object "
                 "WHERE ObjectID = 3",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "INSERT INTO Object (ObjectID, MasterID, ObjectName, ObjectType, "
                 "ObjectContainer, RegisteredOn, Description, Type) SELECT ObjectID + 200000, "
                 "MasterID + 200000, ObjectName, ObjectType, 'Cabinet 1\\Big\\', RegisteredOn, "
                 "Description, Type FROM Object WHERE ObjectContainer = 'Cabinet 0\\Big\\'",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = elapsedMs(clock);
    report("bare SQL", "after", db);
    std::printf("bare SQL  copy %.0f ms\n", ms);
    return rowsBeneath(db, kCopied) == kItems ? 0 : 1;
}

// The copied file opened afresh and the same places listed: what the lists and the connection
// hold without a paste behind them.
int freshCase(const QString& path) {
    AppState state;
    state.CurrentDbPath = path;
    GetDatabase(state, path);
    Explorer explorer(state);
    sqlite3* db = state.CurrentDb->handle();
    report("fresh", "listed", db);
    return rowsBeneath(db, kCopied) == kItems ? 0 : 1;
}

int runCase(const std::string& name, const QString& path) {
    auto boxes = std::make_shared<bench_support::CountingBoxes>();
    platform::CurrentServices().setMessageBox(boxes);
    int wrong = 1;
    if (name == "program")
        wrong = programCase(path);
    else if (name == "bare")
        wrong = bareCase(path);
    else if (name == "fresh")
        wrong = freshCase(path);
    if (wrong || boxes->shown > 0)
        std::fprintf(stderr, "%s: the folder was not copied whole\n", name.c_str());
    return wrong || boxes->shown > 0 ? 1 : 0;
}

bool runChild(const QString& self, const QString& name, const QString& path) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(self, {QStringLiteral("--case"), name, QStringLiteral("--file"), path});
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ReadTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::string name;
    QString file;
    int rounds = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--case")
            name = argv[i + 1];
        else if (arg == "--file")
            file = QString::fromLocal8Bit(argv[i + 1]);
        else if (arg == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!name.empty())
        return runCase(name, file);

    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("template.vyx"));
    makeTemplate(dir, made);
    const QString self = QCoreApplication::applicationFilePath();
    for (int round = 0; round < rounds; ++round) {
        const QString program = dir.filePath(QStringLiteral("program.vyx"));
        const QString bare = dir.filePath(QStringLiteral("bare.vyx"));
        QFile::remove(program);
        QFile::remove(bare);
        QFile::copy(made, program);
        QFile::copy(made, bare);
        if (!runChild(self, QStringLiteral("program"), program) ||
            !runChild(self, QStringLiteral("fresh"), program) ||
            !runChild(self, QStringLiteral("bare"), bare))
            return 1;
    }
    return 0;
}
