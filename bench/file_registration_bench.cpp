// Registering the files of a generated folder tree into one folder of a 100,000-item
// catalogue, listing a folder of 10,000 files in the file-selection dialog with the
// registered ones left out, and confirming 20,000 chosen files there. Each beside the bare
// SQL (or the bare file reads) of the same work. Then a folder of 100,000 files listed and
// all of them confirmed: how long the window's events wait at the longest, beside the whole.

#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/stored_path.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "registration/file_rows.h"
#include "registration/file_selection_dialog.h"
#include "registration/files_page.h"
#include "registration/folder_list.h"
#include "registration/register_files.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The fixture adds rows until the largest identifier reaches this count, so the catalogue holds
// exactly 100,000 rows before any benchmark adds to it.
constexpr int kItems = 100000;
// The tree (100 folders of 100 files) and the flat folder each hold this many files; both
// registrations through the program check that this many rows were added.
constexpr int kFiles = 10000;
// Every fifth flat file is registered, since the step is 10,000 / 2,000 = 5: doc 0, doc 5, up to
// doc 9995, so the dialog should list 8,000.
constexpr int kRegisteredInFolder = 2000;  // of the listed folder's files
constexpr int kChosen = 20000;             // files chosen at once in the dialog
constexpr int kLargeFolder = 100000;       // files of the folder listed in steps
// The first folder of the first cabinet, in the three-digit padding the fixture uses: the folder
// the tree's files are registered into.
const QString kTarget = QStringLiteral("Cabinet 0\\Folder 000\\");

// The temporary folder stands in for the one drive, so that the medium's label file goes there
// and nowhere else on this machine.
class FolderDrive : public platform::PathPlatform, public platform::VolumeService {
  public:
    // Set by the fixture to the temporary folder; paths under it have this as their drive, any
    // other path gets an empty drive name.
    QString root;
    QString computerName() const override { return QStringLiteral("PC"); }
    // No network resources are connected, and the two reach methods below find nothing, so no path
    // is turned into a network share.
    std::optional<std::vector<platform::NetworkResource>> connectedResources() const override {
        return std::vector<platform::NetworkResource>{};
    }
    // Any absolute path counts as having a drive, even one outside the root.
    bool hasDrive(const QString& path) const override { return path.startsWith(QLatin1Char('/')); }
    QString driveName(const QString& path) const override {
        return path.startsWith(root) ? root : QString();
    }
    QString joinBelowDrive(const QString& drive, const QString& below) const override {
        return drive + QLatin1Char('/') + below;
    }
    std::optional<QString> reachLocalPathOf(const platform::NetworkResource&,
                                            const QString&) const override {
        return std::nullopt;
    }
    std::optional<QString> reachUncPath(const platform::NetworkResource&,
                                        const QString&) const override {
        return std::nullopt;
    }
    bool fileExists(const QString& path) const override { return QFileInfo(path).isFile(); }

    // One fixed volume at the root, labelled BENCH, the label the registrations give as their
    // volume name.
    std::vector<platform::Volume> volumes() const override {
        return {{root, QStringLiteral("/dev/bench"), platform::DriveType::Fixed,
                 QStringLiteral("BENCH"), true}};
    }
    // Only the root is known as a drive; any other name has no volume.
    std::optional<platform::Volume> volume(const QString& drive) const override {
        if (drive != root)
            return std::nullopt;
        return volumes().front();
    }
    // Returns false for every request and changes nothing.
    bool setVolumeLabel(const QString&, const QString&) override { return false; }
};
// One instance serves as both the path platform and the volume service; main installs it, and the
// fixture points it at its folder.
std::shared_ptr<FolderDrive> drive = std::make_shared<FolderDrive>();

// Answers each message box at once with OK instead of showing it, printing the first 200
// characters of its text and counting it; the benchmarks that drive the program's code check this
// count afterwards.
class CountingBoxes : public platform::MessageBoxService {
  public:
    platform::MsgAnswer show(const platform::MessageBoxRequest& request) override {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text.left(200)));
        return platform::MsgAnswer::OK;
    }
    int shown = 0;
};
std::shared_ptr<CountingBoxes> boxes = std::make_shared<CountingBoxes>();

// Makes or truncates a file and writes one byte to it; the benchmarks cannot go on without their
// files, so a failure ends the process.
void touch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.write("x");
}

// A catalogue of 100,000 items, a tree of 100 folders of 100 files each, and one flat folder
// of 10,000 files of which some are registered.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    QString tree;
    QString flat;
    QString chosen;  // kChosen files, none registered
    AppState state;
    // The tree's files in the order they were made, the selection the registration benchmarks
    // start from.
    std::vector<QString> treeFiles;
    // The largest identifier once the fixture is filled (100,000); everything above it is what a
    // benchmark added, and forgetRegistered removes it.
    int baseRows = 0;

    Fixture() {
        path = dir.filePath(QStringLiteral("bench.vyx"));
        tree = dir.filePath(QStringLiteral("tree"));
        flat = dir.filePath(QStringLiteral("flat"));
        chosen = dir.filePath(QStringLiteral("chosen"));
        // The program folder and the drive root are both set to the temporary folder before the
        // catalogue is made or any path is stored.
        state.ProgramFolder = dir.path() + QLatin1Char('/');
        drive->root = dir.path();
        if (!CatalogueFiles(state).createDB(path)) {
            std::fprintf(stderr, "cannot create the catalogue\n");
            std::exit(1);
        }
        // Folder f goes under tree/d(f/10)/e(f), for example f = 37 gives tree/d3/e37, each
        // holding file 0.txt to file 99.txt.
        for (int f = 0; f < 100; ++f) {
            const QString folder = tree + QStringLiteral("/d%1/e%2").arg(f / 10).arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < kFiles / 100; ++i) {
                treeFiles.push_back(folder + QStringLiteral("/file %1.txt").arg(i));
                touch(treeFiles.back());
            }
        }
        QDir().mkpath(flat);
        for (int i = 0; i < kFiles; ++i)
            touch(flat + QStringLiteral("/doc %1.txt").arg(i));
        QDir().mkpath(chosen);
        for (int i = 0; i < kChosen; ++i)
            touch(chosen + QStringLiteral("/chosen %1.txt").arg(i));

        // Rows go in through the shared connection for this path, all in one transaction committed
        // at the end.
        engine::Database& db = *GetDatabase(state, path);
        engine::Transaction transaction(db);
        int id = 0;
        const QDateTime when(QDate(2024, 1, 1), QTime(9, 0));
        // Every row is its own master; a file path given also sets Type to Text Document.
        const auto add = [&](const QString& type, const QString& name, const QVariant& container,
                             const QString& filePath) {
            ++id;
            engine::FieldValues row = {
                {QStringLiteral("ObjectID"), id},       {QStringLiteral("MasterID"), id},
                {QStringLiteral("ObjectType"), type},   {QStringLiteral("ObjectName"), name},
                {QStringLiteral("RegisteredOn"), when}, {QStringLiteral("Modified"), when}};
            if (!container.isNull())
                row.push_back({QStringLiteral("ObjectContainer"), container});
            if (!filePath.isEmpty()) {
                row.push_back({QStringLiteral("FilePath"), filePath});
                row.push_back({QStringLiteral("Type"), QStringLiteral("Text Document")});
            }
            db.insert(QStringLiteral("Object"), row);
        };
        QStringList folders;
        // Ten cabinets of 100 folders each; `folders` keeps each folder's full container path, for
        // example c = 0, f = 5 gives Cabinet 0\Folder 005\, the folder the registered flat files
        // go into.
        for (int c = 0; c < 10; ++c) {
            const QString cabinet = QStringLiteral("Cabinet %1").arg(c);
            add(QStringLiteral("Cabinet"), cabinet, {}, {});
            for (int f = 0; f < 100; ++f) {
                const QString folder = QStringLiteral("Folder %1").arg(f, 3, 10, QLatin1Char('0'));
                add(QStringLiteral("Folder"), folder, cabinet + QLatin1Char('\\'), {});
                folders << cabinet + QLatin1Char('\\') + folder + QLatin1Char('\\');
            }
        }
        // The registered flat files are stored in MakeNetworkPath form, the form the bare listing
        // below looks them up by.
        for (int i = 0; i < kRegisteredInFolder; ++i) {
            const QString name =
                QStringLiteral("doc %1.txt").arg(i * (kFiles / kRegisteredInFolder));
            add(QStringLiteral("Electronic Files"), name, folders[5],
                MakeNetworkPath(flat + QLatin1Char('/') + name));
        }
        // The rest: files registered elsewhere, and notes.
        for (int i = 0; id < kItems; ++i) {
            const QString container = folders[i % folders.size()];
            if (i % 2)
                add(QStringLiteral("Electronic Files"), QStringLiteral("other %1.doc").arg(i),
                    container,
                    MakeNetworkPath(
                        QStringLiteral("/srv/other/%1/other %2.doc").arg(i % 97).arg(i)));
            else
                add(QStringLiteral("Memo"), QStringLiteral("note %1").arg(i), container, {});
        }
        transaction.commit();
        baseRows = id;
        // Makes this catalogue the current one for the dialog and registration calls that take the
        // state.
        state.CurrentDbPath = path;
    }

    // Asks GetDatabase on each call for the connection of this path.
    engine::Database& db() { return *GetDatabase(state, path); }
    // Deletes every row a benchmark added, returning the catalogue to its 100,000 rows; run
    // untimed before each registration so each starts from the same catalogue with none of its
    // files known.
    void forgetRegistered() {
        db().execute(QStringLiteral("DELETE FROM Object WHERE ObjectID > ?"), {baseRows});
    }
};

// Made by the first benchmark that needs it, files and rows included, and kept until the process
// ends; the big catalogue's copy and the large folder also go into its temporary folder.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Each iteration times the reading of every tree file's details into the selection and the
// registration itself; the reset before and the count after are untimed.
void BM_RegisterTenThousandFiles(benchmark::State& state) {
    Fixture& f = fixture();
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.forgetRegistered();
        state.ResumeTiming();
        // The selection is rebuilt each iteration, the reserve keeping it to one allocation for
        // the 10,000 records.
        f.state.SelectedFiles.clear();
        f.state.SelectedFiles.reserve(f.treeFiles.size());
        for (const QString& file : f.treeFiles) {
            FileRecord record;
            GetFileDetails(f.state, record, file);
            f.state.SelectedFiles.push_back(std::move(record));
        }
        FileRegistration what;
        what.container = kTarget;
        what.folderPath = f.tree;
        // Matches the label of the single volume FolderDrive reports.
        what.volumeName = QStringLiteral("BENCH");
        what.mediaLabel = QStringLiteral("Bench");
        what.keywords = QStringLiteral("bench");
        RegisterElectronicFiles(f.state, what);
        state.PauseTiming();
        added = f.db()
                    .scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectID > ?"),
                            {f.baseRows})
                    .toInt();
        state.ResumeTiming();
    }
    state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    // Checks the last iteration's count; a message box shown in any iteration fails the run.
    if (added != kFiles || boxes->shown > 0)
        state.SkipWithError("not every file was registered");
}
// Runs exactly three iterations rather than letting the library choose the count.
BENCHMARK(BM_RegisterTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same in bare SQL: per file the stat, the duplicate test and the insert, in one
// transaction.
void BM_RegisterTenThousandFiles_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = f.db().handle();
    sqlite3_stmt* duplicate = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The duplicate test matches both the stored path, compared byte for byte, and the name.
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM Object WHERE FilePath = ?1 COLLATE BINARY AND ObjectName = "
                       "?2 LIMIT 1",
                       -1, &duplicate, nullptr);
    // Registration and modification dates are fixed text; only ObjDate1, the file's modification
    // time, varies per file.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                       "ObjectContainer, RegisteredOn, FilePath, Type, Modified, ObjDate1) "
                       "VALUES (?1, ?1, 'Electronic Files', ?2, ?3, '2024-01-01 00:00:00', ?4, "
                       "'Text Document', '2024-01-01 00:00:00', ?5)",
                       -1, &insert, nullptr);
    const QByteArray container = kTarget.toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        f.forgetRegistered();
        state.ResumeTiming();
        // Outside a transaction a savepoint opens one and RELEASE commits it, so the 10,000
        // inserts share one transaction.
        sqlite3_exec(db, "SAVEPOINT bare", nullptr, nullptr, nullptr);
        int id = f.baseRows;
        for (const QString& file : f.treeFiles) {
            const QFileInfo info(file);
            const QByteArray name = info.fileName().toUtf8();
            // The path in the same MakeNetworkPath form the fixture stores, so the duplicate test
            // compares like with like.
            const QByteArray stored = MakeNetworkPath(file).toUtf8();
            const QByteArray modified =
                info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_bind_text(duplicate, 1, stored.constData(), int(stored.size()), SQLITE_STATIC);
            sqlite3_bind_text(duplicate, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            const bool known = sqlite3_step(duplicate) == SQLITE_ROW;
            sqlite3_reset(duplicate);
            // After forgetRegistered no tree file is in the catalogue, so every file is inserted;
            // each file still pays for its duplicate query.
            if (known)
                continue;
            // Identifiers continue from baseRows, so the next forgetRegistered removes exactly
            // these rows.
            sqlite3_bind_int(insert, 1, ++id);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, container.constData(), int(container.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, stored.constData(), int(stored.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, modified.constData(), int(modified.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "RELEASE bare", nullptr, nullptr, nullptr);
    }
    state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    sqlite3_finalize(duplicate);
    sqlite3_finalize(insert);
}
BENCHMARK(BM_RegisterTenThousandFiles_BareSql)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The bare SQL again, in the registration's own batches (a transaction of kFileBatchSize
// files each, the duplicate test and the insert per file), the journal made and removed for
// each batch (arg 0) or kept with its header cleared at each commit (arg 1): what the
// transactions themselves cost on this disk.
void BM_RegisterTenThousandFiles_BareSqlBatches(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = f.db().handle();
    // Arg 0 uses DELETE, the journal made and removed at each commit; arg 1 uses PERSIST, the
    // journal kept and its header zeroed. The mode is set on the shared connection.
    sqlite3_exec(db,
                 state.range(0) ? "PRAGMA journal_mode = PERSIST" : "PRAGMA journal_mode = DELETE",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* duplicate = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM Object WHERE FilePath = ?1 COLLATE BINARY AND ObjectName = "
                       "?2 LIMIT 1",
                       -1, &duplicate, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                       "ObjectContainer, RegisteredOn, FilePath, Type, Modified, ObjDate1) "
                       "VALUES (?1, ?1, 'Electronic Files', ?2, ?3, '2024-01-01 00:00:00', ?4, "
                       "'Text Document', '2024-01-01 00:00:00', ?5)",
                       -1, &insert, nullptr);
    const QByteArray container = kTarget.toUtf8();
    // Counts failed inserts and failed commits; only the first insert error's message is printed.
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.forgetRegistered();
        state.ResumeTiming();
        int id = f.baseRows;
        // Each batch of kFileBatchSize files is its own savepoint and so its own commit; the last
        // batch takes whatever is left, through the std::min below.
        for (size_t start = 0; start < f.treeFiles.size(); start += kFileBatchSize) {
            sqlite3_exec(db, "SAVEPOINT bare", nullptr, nullptr, nullptr);
            const size_t end = std::min(f.treeFiles.size(), start + size_t(kFileBatchSize));
            for (size_t i = start; i < end; ++i) {
                const QString& file = f.treeFiles[i];
                const QFileInfo info(file);
                const QByteArray name = info.fileName().toUtf8();
                const QByteArray stored = MakeNetworkPath(file).toUtf8();
                const QByteArray modified =
                    info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                sqlite3_bind_text(duplicate, 1, stored.constData(), int(stored.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(duplicate, 2, name.constData(), int(name.size()), SQLITE_STATIC);
                const bool known = sqlite3_step(duplicate) == SQLITE_ROW;
                sqlite3_reset(duplicate);
                if (known)
                    continue;
                sqlite3_bind_int(insert, 1, ++id);
                sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
                sqlite3_bind_text(insert, 3, container.constData(), int(container.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(insert, 4, stored.constData(), int(stored.size()), SQLITE_STATIC);
                sqlite3_bind_text(insert, 5, modified.constData(), int(modified.size()),
                                  SQLITE_STATIC);
                if (sqlite3_step(insert) != SQLITE_DONE && failed++ == 0)
                    std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
                sqlite3_reset(insert);
            }
            if (sqlite3_exec(db, "RELEASE bare", nullptr, nullptr, nullptr) != SQLITE_OK)
                ++failed;
        }
    }
    state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    sqlite3_finalize(duplicate);
    sqlite3_finalize(insert);
    // Put back to DELETE so the connection does not keep PERSIST for the benchmarks that run after
    // this one.
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (failed > 0)
        state.SkipWithError("an insert or a commit failed");
}
BENCHMARK(BM_RegisterTenThousandFiles_BareSqlBatches)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The 1,000,000-item catalogue that make-fixture.py makes (--kind big), named by
// VYX_BENCH_BIG_CATALOGUE: the tree's 10,000 files registered into its first folder, in a copy
// of it beside them. The file gets the program's speed indexes once, as its first opening
// would, so that no build in the background runs during the registration.
struct BigFixture {
    QString path;
    QString target;
    qint64 baseId = 0;
    AppState state;

    // The indexes are built in the source file itself, through a connection of its own that closes
    // at the end of the block, before the file is copied; the copy then already has them.
    explicit BigFixture(const QString& source) {
        {
            const std::unique_ptr<engine::Database> db =
                engine::Database::open(source, DatabasePassword());
            EnsureSpeedIndexes(*db);
        }
        path = fixture().dir.filePath(QStringLiteral("big.vyx"));
        // QFile::copy does not overwrite an existing file; the fixture is static, so this runs
        // once per process.
        if (!QFile::copy(source, path)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            std::exit(1);
        }
        // Its own state, with the fixture's program folder and the copy as its current catalogue.
        state.ProgramFolder = fixture().state.ProgramFolder;
        state.CurrentDbPath = path;
        engine::Database& db = *GetDatabase(state, path);
        // The container path of the first folder by identifier that lies inside another object,
        // with its name appended and a closing backslash, the same form as kTarget.
        target = db.scalar(QStringLiteral("SELECT ObjectContainer || ObjectName || '\\' FROM "
                                          "Object WHERE ObjectType = 'Folder' AND "
                                          "ObjectContainer IS NOT NULL ORDER BY ObjectID LIMIT 1"))
                     .toString();
        // Rows above this identifier are the ones each iteration deletes before it registers
        // again.
        baseId = db.scalar(QStringLiteral("SELECT max(ObjectID) FROM Object")).toLongLong();
    }
    engine::Database& db() { return *GetDatabase(state, path); }
};

void BM_RegisterTenThousandFilesIntoMillionItems(benchmark::State& state) {
    const QByteArray source = qgetenv("VYX_BENCH_BIG_CATALOGUE");
    // Without the variable the benchmark is skipped; with the error set, the loop runs no
    // iteration.
    if (source.isEmpty()) {
        state.SkipWithError("VYX_BENCH_BIG_CATALOGUE names no catalogue");
        for (auto _ : state) {
        }
        return;
    }
    // Static, so the copy and the index build happen on the first run only.
    static BigFixture big(QString::fromLocal8Bit(source));
    Fixture& f = fixture();
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        big.db().execute(QStringLiteral("DELETE FROM Object WHERE ObjectID > ?"), {big.baseId});
        big.state.SelectedFiles.clear();
        // Unlike BM_RegisterTenThousandFiles, the file details are read while timing is paused
        // here, so only RegisterElectronicFiles is timed; no keywords are given either.
        for (const QString& file : f.treeFiles) {
            FileRecord record;
            GetFileDetails(big.state, record, file);
            big.state.SelectedFiles.push_back(std::move(record));
        }
        state.ResumeTiming();
        FileRegistration what;
        what.container = big.target;
        what.folderPath = f.tree;
        what.volumeName = QStringLiteral("BENCH");
        what.mediaLabel = QStringLiteral("Bench");
        RegisterElectronicFiles(big.state, what);
        state.PauseTiming();
        added = big.db()
                    .scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectID > ?"),
                            {big.baseId})
                    .toInt();
        state.ResumeTiming();
    }
    state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    if (added != kFiles || boxes->shown > 0)
        state.SkipWithError("not every file was registered");
}
BENCHMARK(BM_RegisterTenThousandFilesIntoMillionItems)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The folder is set before each dialog, since the dialog opens there; the check needs the listing
// complete once construction returns, for listedFiles to count 8,000.
void BM_ListFolderOfTenThousandFiles(benchmark::State& state) {
    Fixture& f = fixture();
    FilesPage page(f.state);
    int listed = 0;
    for (auto _ : state) {
        f.state.FileDialogPlace.LastFolder = f.flat;
        FileSelectionDialog dialog(f.state, page);
        listed = int(dialog.listedFiles().size());
    }
    // 10,000 − 2,000 = 8,000 files should remain once the registered ones are left out.
    if (listed != kFiles - kRegisteredInFolder || boxes->shown > 0)
        state.SkipWithError("the folder was not listed as it should");
}
BENCHMARK(BM_ListFolderOfTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in bare SQL: the folder's registered paths in one query, and the folder's files.
void BM_ListFolderOfTenThousandFiles_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = f.db().handle();
    sqlite3_stmt* paths = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT FilePath FROM Object WHERE FilePath >= ?1 COLLATE BINARY AND "
                       "FilePath < ?2 COLLATE BINARY",
                       -1, &paths, nullptr);
    // The upper bound replaces the prefix's last character with '0', which sorts just after '/',
    // so when that character is '/' the half-open range holds exactly the paths beginning with the
    // prefix.
    const QString prefix = MakeNetworkPath(f.flat + "/");
    const QByteArray from = prefix.toUtf8();
    const QByteArray to = (prefix.chopped(1) + "0").toUtf8();
    int listed = 0;
    for (auto _ : state) {
        // Rebuilt each iteration, so the query and the set building are timed along with the
        // directory read.
        QSet<QString> registered;
        sqlite3_bind_text(paths, 1, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(paths, 2, to.constData(), int(to.size()), SQLITE_STATIC);
        while (sqlite3_step(paths) == SQLITE_ROW)
            registered.insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(paths, 0))));
        sqlite3_reset(paths);
        listed = 0;
        QDirIterator entries(f.flat, QDir::Files);
        while (entries.hasNext())
            listed += registered.contains(prefix + entries.nextFileInfo().fileName()) ? 0 : 1;
    }
    sqlite3_finalize(paths);
    if (listed != kFiles - kRegisteredInFolder)
        state.SkipWithError("the folder was not listed as it should");
}
BENCHMARK(BM_ListFolderOfTenThousandFiles_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// Confirming a choice of 20,000 files: OK reads each file's details into the chosen files and
// fills the page. The dialog is opened and every row selected beforehand, untimed.
void BM_ConfirmTwentyThousandChosenFiles(benchmark::State& state) {
    Fixture& f = fixture();
    FilesPage page(f.state);
    const int boxesBefore = boxes->shown;
    size_t taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // All setup runs paused: the dialog is made on the chosen folder, every row selected and
        // the volume label filled, so only the click on OK is timed.
        f.state.FileDialogPlace.LastFolder = f.chosen;
        auto dialog = std::make_unique<FileSelectionDialog>(f.state, page);
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("FileListView"));
        list->setCurrentItem(list->topLevelItem(0));
        list->selectAll();
        dialog->findChild<QComboBox*>(QStringLiteral("VolLabel"))
            ->setEditText(QStringLiteral("Bench"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OK"));
        state.ResumeTiming();
        ok->click();
        state.PauseTiming();
        taken = f.state.SelectedFiles.size();
        dialog.reset();
        state.ResumeTiming();
    }
    // The one box each confirmation shows is the multiple-files warning.
    const int warnings = boxes->shown - boxesBefore;
    // The count is put back so that later benchmarks, which fail on any box shown, do not see
    // these expected warnings.
    boxes->shown = boxesBefore;
    // Each iteration must take all 20,000 files and show exactly one warning.
    if (taken != size_t(kChosen) || warnings != int(state.iterations()))
        state.SkipWithError(("the chosen files were not all taken: " + std::to_string(taken) +
                             ", warnings " + std::to_string(warnings))
                                .c_str());
}
BENCHMARK(BM_ConfirmTwentyThousandChosenFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bare: the details of each file, as GetFileDetails reads them, in list order.
void BM_ConfirmTwentyThousandChosenFiles_BareFileReads(benchmark::State& state) {
    Fixture& f = fixture();
    QStringList names;
    for (int i = 0; i < kChosen; ++i)
        names << QStringLiteral("chosen %1.txt").arg(i);
    // The values read are summed and the sum kept, so the reads cannot be dropped as unused.
    qint64 sink = 0;
    for (auto _ : state) {
        for (const QString& name : names) {
            const QFileInfo info(f.chosen + QLatin1Char('/') + name);
            sink += info.size() + info.lastModified().toSecsSinceEpoch() +
                    info.birthTime().toSecsSinceEpoch() + info.lastRead().toSecsSinceEpoch();
        }
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ConfirmTwentyThousandChosenFiles_BareFileReads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The longest time the window's events waited, from its making on: the longest gap between
// two runs of a timer that runs at every pass of the event loop, nested ones included.
class HoldMeter {
  public:
    // A zero-interval timer fires each time the event loop runs; the gap between two firings is
    // how long the loop was held. For example, beats at 2 ms and 9 ms give a hold of 7 ms.
    HoldMeter() {
        beat_.setInterval(0);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        beat_.start();
    }
    // Also counts the gap since the last beat, so a hold still going on when this is read is
    // included.
    double longestMs() const {
        return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6;
    }
    double elapsedMs() const { return double(clock_.nsecsElapsed()) / 1e6; }

  private:
    QElapsedTimer clock_;
    // Starts at zero, the clock's start, so the first gap runs from the meter's making.
    qint64 last_ = 0;
    qint64 longest_ = 0;
    // Declared after clock_, so it is destroyed first and stops before the members its handler
    // reads.
    QTimer beat_;
};

// The folder of 100,000 files, none registered, made on first use.
QString largeFolder() {
    // Made once, by the first caller; the benchmarks call it before their timed loops so the
    // 100,000 files are not made inside a timing.
    static const QString folder = [] {
        const QString made = fixture().dir.filePath(QStringLiteral("large"));
        QDir().mkpath(made);
        for (int i = 0; i < kLargeFolder; ++i)
            touch(made + QStringLiteral("/item %1.txt").arg(i));
        return made;
    }();
    return folder;
}

// The dialog opened on the large folder and shown, its listing run to its end as the event
// loop runs it; `shown` is called once the dialog is made, just before it is shown.
std::unique_ptr<FileSelectionDialog> listedLargeFolder(Fixture& f, FilesPage& page,
                                                       const std::function<void()>& shown = {}) {
    f.state.FileDialogPlace.LastFolder = largeFolder();
    auto dialog = std::make_unique<FileSelectionDialog>(f.state, page);
    // The callback runs after the dialog is made and before it is shown, so what it starts
    // measures the listing and not the making.
    if (shown)
        shown();
    dialog->show();
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("FileListView"));
    QElapsedTimer waited;
    waited.start();
    // Events are handled until the list holds all 100,000 files, waiting at most 5 ms at a time,
    // or until 120 s have passed; on a timeout the list is short and the caller's check fails.
    while (list->topLevelItemCount() < kLargeFolder && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // One more pass handles events left after the last item was added.
    QCoreApplication::processEvents();
    return dialog;
}

// The listing of the large folder, from the showing of the dialog on (its making, which reads
// the catalogue's labels, is timed apart as "opening_ms"); then, as "switch_ms", the change to
// a folder of a few files, the large list emptied.
void BM_ListFolderOfHundredThousandFiles(benchmark::State& state) {
    Fixture& f = fixture();
    largeFolder();
    FilesPage page(f.state);
    std::vector<double> holds;
    std::vector<double> openings;
    std::vector<double> switches;
    int listed = 0;
    for (auto _ : state) {
        QElapsedTimer opening;
        opening.start();
        std::unique_ptr<HoldMeter> meter;
        // The opening time runs from here to the callback, the dialog's making; the meter is made
        // in the callback, so it covers only the shown dialog's listing.
        const auto dialog = listedLargeFolder(f, page, [&] {
            openings.push_back(double(opening.nsecsElapsed()) / 1e6);
            meter = std::make_unique<HoldMeter>();
        });
        listed =
            dialog->findChild<QTreeWidget*>(QStringLiteral("FileListView"))->topLevelItemCount();
        // Read before the switch, so the switch's own time does not count as a hold.
        const double listingHold = meter->longestMs();
        QElapsedTimer switched;
        switched.start();
        // Switching the folder list to the temporary folder, which holds few files, empties the
        // large list; that call alone is timed.
        dialog->findChild<FolderList*>(QStringLiteral("DirList"))->setPath(f.dir.path());
        switches.push_back(double(switched.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
        holds.push_back(listingHold);
    }
    // Iterations(2) gives each vector two entries, so max_element never meets an empty one; the
    // worse of the two runs is reported.
    state.counters["longest_hold_ms"] = *std::max_element(holds.begin(), holds.end());
    state.counters["opening_ms"] = *std::max_element(openings.begin(), openings.end());
    state.counters["switch_ms"] = *std::max_element(switches.begin(), switches.end());
    if (listed != kLargeFolder || boxes->shown > 0)
        state.SkipWithError("the folder was not listed whole");
}
BENCHMARK(BM_ListFolderOfHundredThousandFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The same bare: the folder's file names read and ordered as plain text.
void BM_ListFolderOfHundredThousandFiles_BareReads(benchmark::State& state) {
    const QString folder = largeFolder();
    qsizetype listed = 0;
    for (auto _ : state) {
        QStringList names;
        QDirIterator entries(folder, QDir::Files);
        while (entries.hasNext())
            names << entries.nextFileInfo().fileName();
        // The whole timed part is the directory read and a case-insensitive sort; nothing touches
        // the catalogue.
        names.sort(Qt::CaseInsensitive);
        listed = names.size();
    }
    if (listed != kLargeFolder)
        state.SkipWithError("the folder was not read whole");
}
BENCHMARK(BM_ListFolderOfHundredThousandFiles_BareReads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// OK on all 100,000 files of the large folder: each file's details read into the chosen files.
// The dialog is listed and every row selected beforehand, untimed.
void BM_ConfirmHundredThousandChosenFiles(benchmark::State& state) {
    Fixture& f = fixture();
    largeFolder();
    FilesPage page(f.state);
    const int boxesBefore = boxes->shown;
    std::vector<double> holds;
    size_t taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = listedLargeFolder(f, page);
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("FileListView"));
        list->setCurrentItem(list->topLevelItem(0));
        list->selectAll();
        dialog->findChild<QComboBox*>(QStringLiteral("VolLabel"))
            ->setEditText(QStringLiteral("Bench"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OK"));
        // Pending events are handled before timing resumes, so they do not fall into the timed
        // part.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // Made just before the click, so its holds cover only the confirmation.
        const HoldMeter meter;
        ok->click();
        QElapsedTimer waited;
        waited.start();
        // The confirmation is done when the dialog hides; events are run until then, or until 120
        // s pass.
        while (dialog->isVisible() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        holds.push_back(meter.longestMs());
        state.PauseTiming();
        taken = f.state.SelectedFiles.size();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["longest_hold_ms"] = *std::max_element(holds.begin(), holds.end());
    const int warnings = boxes->shown - boxesBefore;
    boxes->shown = boxesBefore;
    if (taken != size_t(kLargeFolder) || warnings != int(state.iterations()))
        state.SkipWithError(("the chosen files were not all taken: " + std::to_string(taken) +
                             ", warnings " + std::to_string(warnings))
                                .c_str());
}
BENCHMARK(BM_ConfirmHundredThousandChosenFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The function given installs the counting message boxes and the folder drive as the
    // platform's message box, path and volume services.
    return bench_support::RunWindowBenchmarks(argc, argv, [] {
        platform::CurrentServices().setMessageBox(boxes);
        platform::CurrentServices().setPaths(drive);
        platform::CurrentServices().setVolumes(drive);
    });
}
