// The program beside the bare SQL on generated catalogues of 100,000 and 1,000,000 items, and
// one of 50,000 folders: the first opening of the file as another tool leaves it (without the
// program's speed indexes), connecting to a filled explorer, the tree, listing folders, each
// search of the Search window, adding rows, the Register and file-selection dialogs, and the
// operations on a subtree.
//
// Each case runs the program's way and the same statements straight on libsqlcipher (keyed and
// set up with the same pragmas) in turn, round after round in one process, and prints the
// median of each and their ratio. The searches also print the program's first run, while its
// page cache is still cold, and the bare query with SQLite's plain LIKE in place of the
// program's pattern function, whose own cost then shows.
//
// The catalogues are made once, with the program's own createDB and engine, in the folder
// VYX_BENCH_CATALOGUES names (by default bench-catalogues beside the build folder) and are
// reused by later runs; delete a file there to have it made again.
//
//   scale_bench [--catalogue 100k|1m|folders50k|folder100k|cabinet10k]... [--case TEXT]
//               [--rounds N]

#include "app/command_targets.h"
#include "app/main_window.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/date_value.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "operations/copy_rows.h"
#include "operations/delete_plan.h"
#include "operations/move_rows.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "properties/properties_dialog.h"
#include "properties/properties_entry.h"
#include "properties/property_save.h"
#include "registration/file_selection_dialog.h"
#include "registration/files_page.h"
#include "registration/memo_page.h"
#include "registration/register_dialog.h"
#include "resident_memory.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/search_window.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifndef VYX_BENCH_CATALOGUES
#define VYX_BENCH_CATALOGUES "bench-catalogues"
#endif

namespace {

// ---------------------------------------------------------------------------------------------
// The generated catalogues

// 10 cabinets of 10 folders, each folder with 9 subfolders: 1,000 folders. Three folders have a
// fixed content; the other items are spread over the remaining folders. The catalogue of one
// big folder holds the same two listed folders, with 100,000 items in the big one, and a second
// cabinet of 10,000 folders.
const QString kBigFolder = QStringLiteral("Cabinet 0\\Folder 0\\");      // 10,000 items
const QString kHundredFolder = QStringLiteral("Cabinet 0\\Folder 1\\");  // 100 items
const QString kSubtree = QStringLiteral("Cabinet 9\\Folder 9\\");        // 10,000 rows beneath
const QString kMastersFolder = QStringLiteral("Cabinet 1\\Folder 0\\");  // masters of the copies
constexpr int kBigItems = 10000;
constexpr int kHugeItems = 100000;  // the big folder of the catalogue "folder100k"
const QString kFoldersCabinet = QStringLiteral("Cabinet 1\\");  // there, 10,000 folders
constexpr int kCabinetFolders = 10000;
constexpr int kCopies = kBigItems / 2;  // of the big folder's items, the copies
constexpr int kHundredItems = 100;
constexpr int kSubtreeRows = 10000;  // its 9 subfolders and the items in them
constexpr int kHits = 1000;          // what each search finds
// The search words, each in one column of the same items.
const QString kNameWord = QStringLiteral("report");
const QString kKeyword = QStringLiteral("budget");
const QString kDescriptionWord = QStringLiteral("quarterly summary");
// Spread items are one minute apart from here; the date search takes kHits minutes of them.
const QDateTime kFirstDate(QDate(2020, 1, 1), QTime(0, 0));
constexpr int kDateSearchStart = 20000;  // minutes after kFirstDate

struct CatalogueShape {
    const char* name;
    int items;       // of the item catalogues
    int folders50k;  // nonzero: the catalogue of 50,000 folders, one item in each
    int bigFolder;   // nonzero: only the two listed folders, the big one with this many items
    // Nonzero: one cabinet of this many folders, each with 10 notes, as the first opening of a
    // file whose first cabinet fills the tree and the list with them.
    int firstCabinet = 0;
};

const CatalogueShape kCatalogues[] = {
    {"100k", 100000, 0, 0},
    {"1m", 1000000, 0, 0},
    {"folders50k", 0, 50000, 0},
    {"folder100k", 0, 0, kHugeItems},
    {"cabinet10k", 0, 0, 0, kCabinetFolders},
};

class Writer {
  public:
    explicit Writer(engine::Database& db) : db_(db) {}
    int add(const QString& type, const QString& name, const QString& container,
            const QDateTime& when, int master = 0, const QString& keywords = {},
            const QString& description = {}) {
        ++id_;
        engine::FieldValues row = {{QStringLiteral("ObjectID"), id_},
                                   {QStringLiteral("MasterID"), master ? master : id_},
                                   {QStringLiteral("ObjectType"), type},
                                   {QStringLiteral("ObjectName"), name},
                                   {QStringLiteral("RegisteredOn"), when},
                                   {QStringLiteral("Keywords"), keywords},
                                   {QStringLiteral("Description"), description}};
        if (!container.isEmpty())
            row.push_back({QStringLiteral("ObjectContainer"), container});
        if (type == object_type::ElectronicFiles) {
            row.push_back({QStringLiteral("Modified"), when});
            row.push_back({QStringLiteral("FilePath"), QStringLiteral("\\\\BENCH\\/data/") + name});
            row.push_back({QStringLiteral("Type"), QStringLiteral("Text Document")});
            row.push_back({QStringLiteral("Status"), file_state::Registered});
        } else if (type == object_type::Memo) {
            row.push_back({QStringLiteral("Type"), memo_type::Notes});
        } else if (type == object_type::InternetLinks) {
            row.push_back(
                {QStringLiteral("FilePath"), QStringLiteral("http://example.com/") + name});
        }
        db_.insert(QStringLiteral("Object"), row);
        if (++pending_ == 100000) {
            transaction_->commit();
            transaction_.emplace(db_);
            pending_ = 0;
            std::fprintf(stderr, "  %d rows\n", id_);
        }
        return id_;
    }
    void begin() { transaction_.emplace(db_); }
    void commit() { transaction_->commit(); }

  private:
    engine::Database& db_;
    std::optional<engine::Transaction> transaction_;
    int id_ = 0;
    int pending_ = 0;
};

const QString kItemTypes[] = {object_type::ElectronicFiles, object_type::Memo,
                              object_type::InternetLinks};

void fillItems(Writer& w, int items) {
    const QDateTime fixed(QDate(2019, 6, 1), QTime(12, 0));
    QStringList spread;
    for (int c = 0; c < 10; ++c) {
        const QString cabinet = QStringLiteral("Cabinet %1").arg(c);
        w.add(object_type::Cabinet, cabinet, {}, fixed);
        for (int f = 0; f < 10; ++f) {
            const QString folder = cabinet + QStringLiteral("\\Folder %1\\").arg(f);
            w.add(object_type::Folder, QStringLiteral("Folder %1").arg(f), cabinet + '\\', fixed);
            if (folder != kBigFolder && folder != kHundredFolder && folder != kSubtree)
                spread << folder;
            for (int s = 0; s < 9; ++s) {
                w.add(object_type::Folder, QStringLiteral("Sub %1").arg(s), folder, fixed);
                if (folder != kSubtree)
                    spread << folder + QStringLiteral("Sub %1\\").arg(s);
            }
        }
    }
    const auto type = [](int n) { return kItemTypes[n % 3]; };
    // The big folder: copies of masters kept elsewhere, shown with the master's data, and items
    // of its own.
    for (int i = 0; i < kCopies; ++i) {
        const QString name = QStringLiteral("master %1.txt").arg(i, 5, 10, QLatin1Char('0'));
        const int master = w.add(type(i), name, kMastersFolder, fixed, 0, {}, "master");
        w.add(type(i), QStringLiteral("copy %1.txt").arg(i, 5, 10, QLatin1Char('0')), kBigFolder,
              fixed, master);
        w.add(type(i), QStringLiteral("own %1.txt").arg(i, 5, 10, QLatin1Char('0')), kBigFolder,
              fixed);
    }
    for (int i = 0; i < kHundredItems; ++i)
        w.add(type(i), QStringLiteral("hundred %1.txt").arg(i, 3, 10, QLatin1Char('0')),
              kHundredFolder, fixed);
    const int subtreeItems = kSubtreeRows - 9;
    for (int i = 0; i < subtreeItems; ++i)
        w.add(type(i), QStringLiteral("subtree %1.txt").arg(i, 5, 10, QLatin1Char('0')),
              kSubtree + QStringLiteral("Sub %1\\").arg(i % 9), fixed);
    // The rest, one minute apart; every step-th carries the search words.
    const int rest = items - kBigItems - kCopies - kHundredItems - subtreeItems;
    const int step = rest / kHits;
    for (int r = 0; r < rest; ++r) {
        const bool hit = r % step == 0 && r / step < kHits;
        const QString name = QStringLiteral("item %1%2.txt")
                                 .arg(r, 7, 10, QLatin1Char('0'))
                                 .arg(hit ? QStringLiteral(" ") + kNameWord : QString());
        w.add(type(r), name, spread[r % spread.size()], kFirstDate.addSecs(qint64(r) * 60), 0,
              hit ? QStringLiteral("plans ") + kKeyword : QStringLiteral("plans"),
              hit ? QStringLiteral("the ") + kDescriptionWord + QStringLiteral(" of item")
                  : QStringLiteral("about an item"));
    }
}

// One cabinet with the big folder (half of its items copies of masters kept in a third
// folder) and the folder of 100 items.
void fillBigFolder(Writer& w, int items) {
    const QDateTime fixed(QDate(2019, 6, 1), QTime(12, 0));
    const QString cabinet = QStringLiteral("Cabinet 0\\");
    const QString masters = cabinet + QStringLiteral("Masters\\");
    w.add(object_type::Cabinet, QStringLiteral("Cabinet 0"), {}, fixed);
    for (const char* folder : {"Folder 0", "Folder 1", "Masters"})
        w.add(object_type::Folder, QString::fromLatin1(folder), cabinet, fixed);
    const auto type = [](int n) { return kItemTypes[n % 3]; };
    for (int i = 0; i < items / 2; ++i) {
        const QString name = QStringLiteral("master %1.txt").arg(i, 6, 10, QLatin1Char('0'));
        const int master =
            w.add(type(i), name, masters, fixed.addSecs(qint64(i) * 60), 0, {}, "master");
        w.add(type(i), QStringLiteral("copy %1.txt").arg(i, 6, 10, QLatin1Char('0')), kBigFolder,
              fixed, master);
        w.add(type(i), QStringLiteral("own %1.txt").arg(i, 6, 10, QLatin1Char('0')), kBigFolder,
              fixed.addSecs(qint64(i) * 60), 0, {}, "an item of its own");
    }
    for (int i = 0; i < kHundredItems; ++i)
        w.add(type(i), QStringLiteral("hundred %1.txt").arg(i, 3, 10, QLatin1Char('0')),
              kHundredFolder, fixed);
    w.add(object_type::Cabinet, QStringLiteral("Cabinet 1"), {}, fixed);
    for (int i = 0; i < kCabinetFolders; ++i)
        w.add(object_type::Folder, QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0')),
              kFoldersCabinet, fixed.addSecs(qint64(i) * 3600), 0, {}, "a folder");
}

void fillFirstCabinet(Writer& w, int folders) {
    const QDateTime fixed(QDate(2019, 6, 1), QTime(12, 0));
    w.add(object_type::Cabinet, QStringLiteral("Big"), {}, fixed);
    for (int f = 0; f < folders; ++f) {
        const QString name = QStringLiteral("F%1").arg(f, 4, 10, QLatin1Char('0'));
        w.add(object_type::Folder, name, QStringLiteral("Big\\"), fixed, 0, {}, "a folder");
        for (int n = 0; n < 10; ++n)
            w.add(object_type::Memo, QStringLiteral("note %1 %2").arg(f).arg(n),
                  QStringLiteral("Big\\") + name + QLatin1Char('\\'), fixed);
    }
}

void fillFolders(Writer& w, int folders) {
    const QDateTime fixed(QDate(2019, 6, 1), QTime(12, 0));
    int made = 0;
    for (int c = 0; c < 10 && made < folders; ++c) {
        const QString cabinet = QStringLiteral("Cabinet %1").arg(c);
        w.add(object_type::Cabinet, cabinet, {}, fixed);
        for (int f = 0; f < 50 && made < folders; ++f) {
            const QString folder = cabinet + QStringLiteral("\\Folder %1\\").arg(f);
            w.add(object_type::Folder, QStringLiteral("Folder %1").arg(f), cabinet + '\\', fixed);
            ++made;
            for (int s = 0; s < 99 && made < folders; ++s) {
                w.add(object_type::Folder, QStringLiteral("Sub %1").arg(s), folder, fixed);
                w.add(object_type::Memo, QStringLiteral("note %1").arg(made), folder, fixed);
                ++made;
            }
        }
    }
}

QString catalogueFolder() {
    const QByteArray named = qgetenv("VYX_BENCH_CATALOGUES");
    return named.isEmpty() ? QString::fromUtf8(VYX_BENCH_CATALOGUES) : QString::fromUtf8(named);
}

// The catalogue's file, made now when it is not there yet.
QString catalogueFile(const CatalogueShape& shape) {
    QDir().mkpath(catalogueFolder());
    const QString path = catalogueFolder() + QStringLiteral("/%1.vyx").arg(shape.name);
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "making %s (once) ...\n", qPrintable(path));
    QElapsedTimer clock;
    clock.start();
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    {
        AppState state;
        if (!CatalogueFiles(state).createDB(partial)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(partial));
            std::exit(1);
        }
        engine::Database* db = GetDatabase(state, partial);
        if (!db)
            std::exit(1);
        Writer writer(*db);
        writer.begin();
        if (shape.firstCabinet)
            fillFirstCabinet(writer, shape.firstCabinet);
        else if (shape.folders50k)
            fillFolders(writer, shape.folders50k);
        else if (shape.bigFolder)
            fillBigFolder(writer, shape.bigFolder);
        else
            fillItems(writer, shape.items);
        writer.commit();
        state.CurrentDb.close();
    }
    QFile::rename(partial, path);
    std::fprintf(stderr, "made in %.1f s\n", double(clock.elapsed()) / 1000);
    return path;
}

// ---------------------------------------------------------------------------------------------
// The bare side: the same statements on a connection of its own

class Bare {
  public:
    explicit Bare(const QString& path) { open(path); }
    ~Bare() { close(); }

    void open(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            fail("open");
        const QByteArray key = DatabasePassword().toUtf8();
        sqlite3_key(db_, key.constData(), int(key.size()));
        sqlite3_busy_timeout(db_, 5000);
        exec("SELECT count(*) FROM sqlite_master");
        exec("PRAGMA page_size");
        exec("PRAGMA page_count");
        exec("PRAGMA journal_mode = DELETE");
        exec("PRAGMA synchronous = FULL");
        exec("PRAGMA cache_size = -65536");
        engine::RegisterPatternFunction(db_);
    }
    void close() {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Runs the statement with text parameters, reading every column of every row; the rows.
    int rows(const char* sql, const std::vector<QByteArray>& params = {}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail(sql);
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, params[i].constData(), int(params[i].size()),
                              SQLITE_STATIC);
        int count = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sink_ += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
            ++count;
        }
        sqlite3_finalize(stmt);
        return count;
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(const char* what) {
        std::fprintf(stderr, "bare SQL failed: %s: %s\n", what, sqlite3_errmsg(db_));
        std::exit(1);
    }

  private:
    sqlite3* db_ = nullptr;
    qint64 sink_ = 0;
};

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The statements the program runs, as it writes them.
const char* const kTreeCabinets =
    "SELECT ObjectName FROM Object WHERE ObjectType = 'Cabinet' ORDER BY ObjectName";
const char* const kTreeFolders =
    "SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectType = 'Folder' ORDER BY "
    "ObjectName";
// The tree while the file lacks the tree's indexes.
const char* const kTreeInOnePass =
    "SELECT ObjectType, ObjectName, ObjectContainer FROM Object NOT INDEXED WHERE ObjectType IN "
    "('Cabinet', 'Folder') ORDER BY ObjectName";
// The rows directly inside the cabinets, while the file lacks the container index.
const char* const kCabinetRowsInOnePass =
    "SELECT ObjectContainer, rowid FROM Object NOT INDEXED WHERE ObjectContainer <> '' AND "
    "instr(ObjectContainer, '\\') = length(ObjectContainer)";
const char* const kListFolders =
    "SELECT ObjectID, ObjectName, RegisteredOn, ObjectType, Description FROM Object WHERE "
    "ObjectContainer = ? AND ObjectType = 'Folder' ORDER BY ObjectName";
#define VYX_SHOWN_DATE(t)                                                                     \
    "CASE WHEN o.ObjectType COLLATE BINARY = 'Electronic Files' THEN " t                      \
    ".Modified WHEN "                                                                         \
    "o.ObjectType COLLATE BINARY = 'Memo' AND o.Type COLLATE BINARY IN ('Reminder', 'ToDo') " \
    "THEN " t ".ObjDate1 ELSE " t ".RegisteredOn END"
const char* const kListItems =
    "SELECT o.ObjectID, o.ObjectType, o.Type, o.ObjectName, o.FilePath, o.Status, o.Published, "
    "o.Restored, " VYX_SHOWN_DATE("o") ", o.Description, m.ObjectID, m.ObjectName, m.FilePath, "
    "m.Status, m.Published, m.Restored, " VYX_SHOWN_DATE("m") ", m.Description FROM Object o "
    "LEFT JOIN Object m ON m.ObjectID = o.MasterID WHERE o.ObjectContainer = ? AND o.ObjectType "
    "IN ('Electronic Files', 'Memo', 'Internet Links') ORDER BY o.ObjectName";
#define VYX_SEARCH_FIELDS                                                               \
    "SELECT ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Description, " \
    "FilePath, Status, Published, Restored, Type, ObjDate1 FROM Object WHERE "
const char* const kSearchName = VYX_SEARCH_FIELDS
    "rowid IN (SELECT rowid FROM Object WHERE like_pattern(ObjectName, ?)) ORDER BY rowid";
const char* const kSearchKeywords = VYX_SEARCH_FIELDS
    "rowid IN (SELECT rowid FROM Object WHERE like_pattern(Keywords, ?)) ORDER BY rowid";
const char* const kSearchDescription = VYX_SEARCH_FIELDS
    "rowid IN (SELECT rowid FROM Object WHERE like_pattern(Description, ?)) ORDER BY rowid";
// The same with SQLite's own LIKE in place of the pattern function, so that the function's
// own cost shows beside them.
const char* const kLikeName =
    VYX_SEARCH_FIELDS "rowid IN (SELECT rowid FROM Object WHERE ObjectName LIKE ?) ORDER BY rowid";
const char* const kLikeKeywords =
    VYX_SEARCH_FIELDS "rowid IN (SELECT rowid FROM Object WHERE Keywords LIKE ?) ORDER BY rowid";
const char* const kLikeDescription =
    VYX_SEARCH_FIELDS "rowid IN (SELECT rowid FROM Object WHERE Description LIKE ?) ORDER BY rowid";
const char* const kSearchDate = VYX_SEARCH_FIELDS
    "((Modified >= ? AND Modified <= ? AND ObjectType = 'Electronic Files') OR (RegisteredOn >= "
    "? AND RegisteredOn <= ? AND ObjectType = 'Memo') OR (RegisteredOn >= ? AND RegisteredOn <= "
    "? AND ObjectType = 'Internet Links')) ORDER BY rowid";

void bareListing(Bare& bare, const QString& key) {
    bare.rows(kListFolders, {utf8(key)});
    bare.rows(kListItems, {utf8(key)});
}

// ---------------------------------------------------------------------------------------------
// The harness

class CountingBoxes : public platform::MessageBoxService {
  public:
    platform::MsgAnswer show(const platform::MessageBoxRequest& request) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        ++shown;
        return platform::MsgAnswer::OK;
    }
    int shown = 0;
};

// One measured case: `prepare` runs untimed before each program run, `program` and `bare` are
// timed; `check` tells after the last round whether the program did the whole work.
struct Case {
    std::string name;
    std::function<void()> prepare;
    std::function<void()> prepareBare;  // untimed, before each bare run
    std::function<void()> program;
    std::function<void()> bare;
    std::function<std::string()> check;  // "" when right
    std::function<void()> bareLike;      // when set, the bare query with a plain LIKE, timed too
    bool showFirst = false;              // print the first (cold) program run too
};

struct Options {
    std::vector<std::string> catalogues;
    std::string filter;
    int rounds = 5;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void run(const std::string& catalogue, const Case& c, const Options& options) {
    if (!options.filter.empty() && c.name.find(options.filter) == std::string::npos)
        return;
    std::vector<double> program;
    std::vector<double> bare;
    std::vector<double> like;
    double first = 0;
    double firstBare = 0;
    // One round of each first, untimed, so that both start from a warm file cache.
    for (int round = -1; round < options.rounds; ++round) {
        // The two take turns at going first.
        const bool programFirst = round % 2 == 0;
        double p = 0;
        double b = 0;
        const auto runBare = [&] {
            if (c.prepareBare)
                c.prepareBare();
            b = timed(c.bare);
        };
        if (!programFirst)
            runBare();
        if (c.prepare)
            c.prepare();
        p = timed(c.program);
        if (programFirst)
            runBare();
        if (round >= 0) {
            program.push_back(p);
            bare.push_back(b);
            if (c.bareLike)
                like.push_back(timed(c.bareLike));
        } else {
            first = p;
            firstBare = b;
        }
    }
    const std::string wrong = c.check ? c.check() : std::string();
    const double pm = median(program);
    const double bm = median(bare);
    std::printf("%-10s %-34s %10.2f ms %10.2f ms %7.2fx%s%s\n", catalogue.c_str(), c.name.c_str(),
                pm, bm, bm > 0 ? pm / bm : 0.0, wrong.empty() ? "" : "  WRONG: ", wrong.c_str());
    if (c.showFirst)
        std::printf("%-10s %-34s %10.2f ms %10.2f ms\n", "", "  first (cold) run", first,
                    firstBare);
    if (c.bareLike)
        std::printf("%-10s %-34s %10s    %10.2f ms\n", "", "  bare with a plain LIKE", "",
                    median(like));
    std::fflush(stdout);
}

std::string expectCount(const char* what, int got, int expected) {
    if (got == expected)
        return {};
    return std::string(what) + " " + std::to_string(got) + ", expected " + std::to_string(expected);
}

// ---------------------------------------------------------------------------------------------
// Operations on a subtree of 10,000 rows (kSubtree). Each runs on a fresh copy of the
// catalogue made before it, untimed; add one entry per operation:
//   {"copy subtree", [](engine::Database& db, const QString& folder) { ... the program's copy ...
//   },
//                    [](sqlite3* db, const QString& folder) { ... the same statements ... }},
// The subtree is the folder `folder` of kSubtreeParent.
struct SubtreeOperation {
    const char* name;
    std::function<void(engine::Database& db, const QString& folder)> program;
    std::function<void(sqlite3* db, const QString& folder)> bare;
};

// The subtree's folder and where the copy and the move take it: folders that hold no "Folder 9".
const QString kSubtreeParent = QStringLiteral("Cabinet 9\\");
const QString kSubtreeName = QStringLiteral("Folder 9");
const QString kCopyDestination = QStringLiteral("Cabinet 9\\Folder 8\\");
const QString kMoveDestination = QStringLiteral("Cabinet 8\\Folder 0\\");
const QString kRenamed = QStringLiteral("Renamed 9");
const QDate kToday(2026, 6, 1);

[[noreturn]] void operationFailed(const char* what, long got) {
    std::fprintf(stderr, "%s: %ld rows, expected %d\n", what, got, kSubtreeRows + 1);
    std::exit(1);
}

int subtreeFolderId(engine::Database& db, const QString& folder) {
    return db
        .scalar(QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectType = 'Folder' AND "
                               "ObjectContainer = ? AND ObjectName = ?"),
                {kSubtreeParent, folder})
        .toInt();
}

QString subtreeKey(const QString& folder) {
    return kSubtreeParent + folder + QLatin1Char('\\');
}

engine::Database& programDb(AppState& state) {
    return *GetDatabase(state, state.CurrentDbPath);
}

// One statement on the bare handle, its parameters bound as integers or texts; the rows it
// changed.
int bareWrite(sqlite3* db, const char* sql, const QVariantList& params = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare SQL failed: %s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    std::vector<QByteArray> texts;
    texts.reserve(size_t(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (params[i].typeId() == QMetaType::Int) {
            sqlite3_bind_int(stmt, int(i) + 1, params[i].toInt());
        } else {
            texts.push_back(params[i].toString().toUtf8());
            sqlite3_bind_text(stmt, int(i) + 1, texts.back().constData(), int(texts.back().size()),
                              SQLITE_STATIC);
        }
    }
    int step = sqlite3_step(stmt);
    while (step == SQLITE_ROW)
        step = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (step != SQLITE_DONE) {
        std::fprintf(stderr, "bare SQL failed: %s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return sqlite3_changes(db);
}

int bareSubtreeFolderId(sqlite3* db, const QString& folder) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray parent = utf8(kSubtreeParent);
    const QByteArray name = utf8(folder);
    sqlite3_prepare_v2(db,
                       "SELECT ObjectID FROM Object WHERE ObjectType = 'Folder' AND "
                       "ObjectContainer = ? AND ObjectName = ?",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, parent.constData(), int(parent.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name.constData(), int(name.size()), SQLITE_STATIC);
    const int id = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return id;
}

// The rows beneath a container, as the program bounds them.
#define VYX_BENEATH "(ObjectContainer >= ? AND ObjectContainer < ?)"

// The bare side's prefix rewrite of every path beneath `oldKey`.
int bareRewritePaths(sqlite3* db, const QString& oldKey, const QString& newKey) {
    return bareWrite(db,
                     "UPDATE Object SET ObjectContainer = ? || substr(ObjectContainer, ?) "
                     "WHERE " VYX_BENEATH,
                     QVariantList{newKey, int(oldKey.size()) + 1} + BeneathParameters(oldKey));
}

const std::vector<SubtreeOperation>& subtreeOperations() {
    static const std::vector<SubtreeOperation> operations = {
        {"copy subtree, 10,000 rows",
         [](engine::Database& db, const QString& name) {
             const CopyOutcome outcome =
                 CopyRows(db, {{subtreeFolderId(db, name), object_type::Folder, kSubtreeParent}},
                          kCopyDestination, kToday);
             if (outcome.rowsAdded != kSubtreeRows + 1)
                 operationFailed("copy", outcome.rowsAdded);
         },
         [](sqlite3* db, const QString& name) {
             const QString subtree = subtreeKey(name);
             bareWrite(db, "BEGIN");
             const int folder = bareSubtreeFolderId(db, name);
             // New identifiers above the highest; the folders become masters of their own,
             // the items stay in their families.
             const char* columns =
                 "ObjectName, ObjectType, FilePath, Keywords, Description, Creator, Password, "
                 "StoreType, Type, Modified, ObjDate1, ObjDate2, Arguments, VolName, Label, "
                 "RegisteredOn, Published, Migrated, Archived, Restored, Status, CheckedOut, "
                 "CheckedToWhom, Favourite";
             const QByteArray insert =
                 QByteArray("INSERT INTO Object (ObjectID, MasterID, ObjectContainer, ") + columns +
                 ") SELECT ObjectID + m.top, CASE WHEN ObjectType = 'Folder' THEN ObjectID + "
                 "m.top ELSE MasterID END, ? || substr(ObjectContainer, ?), " +
                 columns +
                 " FROM Object, (SELECT max(ObjectID) AS top FROM Object) m WHERE " VYX_BENEATH
                 " OR ObjectID = ?";
             const int added =
                 bareWrite(db, insert.constData(),
                           QVariantList{kCopyDestination, int(kSubtreeParent.size()) + 1} +
                               BeneathParameters(subtree) + QVariantList{folder});
             bareWrite(db, "COMMIT");
             if (added != kSubtreeRows + 1)
                 operationFailed("bare copy", added);
         }},
        {"move subtree, 10,000 rows",
         [](engine::Database& db, const QString& name) {
             const MoveOutcome outcome =
                 MoveRows(db, {{subtreeFolderId(db, name), object_type::Folder, kSubtreeParent}},
                          kMoveDestination);
             if (outcome.rowsMoved != kSubtreeRows + 1)
                 operationFailed("move", outcome.rowsMoved);
         },
         [](sqlite3* db, const QString& name) {
             const QString subtree = subtreeKey(name);
             bareWrite(db, "BEGIN");
             const int folder = bareSubtreeFolderId(db, name);
             int moved = bareWrite(db, "UPDATE Object SET ObjectContainer = ? WHERE ObjectID = ?",
                                   {kMoveDestination, folder});
             moved += bareRewritePaths(db, subtree, kMoveDestination + name + '\\');
             bareWrite(db, "COMMIT");
             if (moved != kSubtreeRows + 1)
                 operationFailed("bare move", moved);
         }},
        {"delete subtree, 10,000 rows",
         [](engine::Database& db, const QString& name) {
             const DeletePlan plan = PlanDelete(
                 db, {{subtreeFolderId(db, name), object_type::Folder, kSubtreeParent}}, false, {});
             const DeleteOutcome outcome =
                 CarryOutDelete(db, plan, [](const QString&) { return true; });
             const size_t deleted = outcome.done.items.size() + outcome.done.containers.size();
             if (deleted != size_t(kSubtreeRows + 1))
                 operationFailed("delete", long(deleted));
         },
         [](sqlite3* db, const QString& name) {
             const QString subtree = subtreeKey(name);
             bareWrite(db, "BEGIN");
             const int folder = bareSubtreeFolderId(db, name);
             // Every row of the subtree is the last of its family.
             const QVariantList rows = BeneathParameters(subtree) + QVariantList{folder};
             bareWrite(db,
                       "DELETE FROM Migration WHERE ObjectID IN (SELECT MasterID FROM Object "
                       "WHERE " VYX_BENEATH " OR ObjectID = ?)",
                       rows);
             bareWrite(db,
                       "DELETE FROM Annotation WHERE ObjectID IN (SELECT MasterID FROM Object "
                       "WHERE " VYX_BENEATH " OR ObjectID = ?)",
                       rows);
             const int deleted =
                 bareWrite(db, "DELETE FROM Object WHERE " VYX_BENEATH " OR ObjectID = ?", rows);
             bareWrite(db, "COMMIT");
             if (deleted != kSubtreeRows + 1)
                 operationFailed("bare delete", deleted);
         }},
        {"rename subtree's folder",
         [](engine::Database& db, const QString& name) {
             const int folder = subtreeFolderId(db, name);
             PropertyEdits edits;
             edits.name = kRenamed;
             const SaveResult result =
                 SaveProperties(db, folder, folder, edits, QDateTime(kToday, QTime(9, 30)));
             if (result.outcome != SaveResult::Saved)
                 operationFailed("rename", 0);
         },
         [](sqlite3* db, const QString& name) {
             const QString subtree = subtreeKey(name);
             bareWrite(db, "BEGIN");
             const int folder = bareSubtreeFolderId(db, name);
             bareWrite(db, "UPDATE Object SET ObjectName = ? WHERE ObjectID = ?",
                       {kRenamed, folder});
             const int renamed =
                 bareRewritePaths(db, subtree, kSubtreeParent + kRenamed + '\\') + 1;
             bareWrite(db, "COMMIT");
             if (renamed != kSubtreeRows + 1)
                 operationFailed("bare rename", renamed);
         }},
    };
    return operations;
}

void runSubtreeOperations(const std::string& catalogue, const QString& path,
                          const Options& options) {
    const QString scratch = path + QStringLiteral(".scratch");
    const auto freshCopy = [&] {
        QFile::remove(scratch);
        if (!QFile::copy(path, scratch)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(path));
            std::exit(1);
        }
    };
    for (const SubtreeOperation& op : subtreeOperations()) {
        AppState state;
        std::unique_ptr<Bare> bare;
        Case c;
        c.name = op.name;
        c.prepare = [&] {
            // The program's connection goes first: the bare side works on its own copy.
            state.CurrentDb.close();
            state.setCurrentDbPath(QString());
            freshCopy();
            GetDatabase(state, scratch);
        };
        c.program = [&] { op.program(programDb(state), kSubtreeName); };
        c.prepareBare = [&] {
            bare.reset();
            state.CurrentDb.close();
            state.setCurrentDbPath(QString());
            freshCopy();
            bare = std::make_unique<Bare>(scratch);
        };
        c.bare = [&] { op.bare(bare->handle(), kSubtreeName); };
        run(catalogue, c, options);
        bare.reset();
        state.CurrentDb.close();
    }
    QFile::remove(scratch);
}

// ---------------------------------------------------------------------------------------------
// The Register dialog and the file-selection dialog at this size: opening each, and the Add of
// a note, with the places and the media labels they offer spread over the catalogue's rows.

// The places of the notes and the volumes and labels of the files, given to the catalogue once
// (a catalogue made before these cases has none).
void givePlacesAndLabels(engine::Database& db) {
    const qint64 missing =
        db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Object WHERE ObjectType = "
                                 "'Memo' AND FilePath IS NULL LIMIT 1)"))
            .toLongLong();
    if (missing == 0)
        return;
    std::fprintf(stderr, "giving the notes places and the files labels (once) ...\n");
    engine::Transaction transaction(db);
    db.execute(
        QStringLiteral("UPDATE Object SET FilePath = 'Shelf ' || (ObjectID % 9) WHERE "
                       "ObjectType = 'Memo' AND FilePath IS NULL"));
    db.execute(
        QStringLiteral("UPDATE Object SET VolName = 'DISK' || (ObjectID % 40), Label = "
                       "'Box ' || (ObjectID % 100) WHERE ObjectType = 'Electronic Files'"));
    transaction.commit();
}

// One value of a statement with text parameters on the bare handle; an invalid value for none.
QByteArray bareValue(Bare& bare, const char* sql, const std::vector<QByteArray>& params,
                     bool* found) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(bare.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        bare.fail(sql);
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, int(i) + 1, params[i].constData(), int(params[i].size()),
                          SQLITE_STATIC);
    QByteArray value;
    *found = sqlite3_step(stmt) == SQLITE_ROW;
    if (*found)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

// The statements the program steps with, from one distinct value to the next.
int bareSteps(Bare& bare, const char* first, const char* next, std::vector<QByteArray> params) {
    int values = 0;
    bool found = false;
    QByteArray value = bareValue(bare, first, params, &found);
    params.push_back({});
    while (found) {
        ++values;
        params.back() = value;
        value = bareValue(bare, next, params, &found);
    }
    return values;
}

int barePlaces(Bare& bare) {
    return bareSteps(bare,
                     "SELECT FilePath FROM Object WHERE ObjectType = 'Memo' AND Type = ? AND "
                     "FilePath >= '' ORDER BY FilePath LIMIT 1",
                     "SELECT FilePath FROM Object WHERE ObjectType = 'Memo' AND Type = ? AND "
                     "FilePath > ? ORDER BY FilePath LIMIT 1",
                     {"Notes"});
}

int bareLabels(Bare& bare, const char* table) {
    const std::string t = table;
    const std::string volumes =
        "SELECT VolName FROM " + t + " WHERE Label <> '' AND VolName %s ORDER BY VolName LIMIT 1";
    const auto with = [](std::string sql, const char* range) {
        return sql.replace(sql.find("%s"), 2, range);
    };
    std::vector<QByteArray> names;
    bool found = false;
    QByteArray volume = bareValue(bare, with(volumes, ">= ''").c_str(), {}, &found);
    while (found) {
        names.push_back(volume);
        volume = bareValue(bare, with(volumes, "> ?").c_str(), {volume}, &found);
    }
    int labels = 0;
    const std::string step = "SELECT Label FROM " + t +
                             " WHERE VolName = ? AND Label <> '' AND Label %s ORDER BY Label, "
                             "rowid LIMIT 1";
    for (const QByteArray& name : names)
        labels += bareSteps(bare, with(step, "> ''").c_str(), with(step, "> ?").c_str(), {name});
    return labels;
}

void runRegisterDialogs(const std::string& name, AppState& state, Bare& bare,
                        const Options& options) {
    engine::Database& db = *GetDatabase(state, state.CurrentDbPath);
    givePlacesAndLabels(db);
    {
        Case c;
        c.name = "open the Register dialog";
        std::unique_ptr<RegisterDialog> dialog;
        c.prepare = [&] { dialog.reset(); };
        c.program = [&] {
            dialog = std::make_unique<RegisterDialog>(state);
            dialog->show();
            QCoreApplication::processEvents();
        };
        c.bare = [&] { barePlaces(bare); };
        c.check = [&] {
            return expectCount(
                "places", dialog->findChild<QComboBox*>(QStringLiteral("PlacedAt"))->count(), 9);
        };
        run(name, c, options);
        dialog.reset();
    }
    {
        // Each round adds one note, taken away again after the case.
        const QString where = QStringLiteral("Cabinet 0\\");
        RegisterDialog dialog(state);
        dialog.show();
        QCoreApplication::processEvents();
        int added = 0;
        Case c;
        c.name = "add a note";
        c.prepare = [&] {
            dialog.memoPage()->setLocation(where);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtMiscName"))
                ->setText(QStringLiteral("bench note %1").arg(++added));
        };
        c.program = [&] { dialog.findChild<QPushButton*>(QStringLiteral("Command7"))->click(); };
        c.bare = [&] {
            bare.exec("SAVEPOINT note");
            bare.rows(
                "SELECT ObjectName FROM Object WHERE ObjectName = ? AND ObjectContainer = ? "
                "AND ObjectType = ? LIMIT 1",
                {"bench note", utf8(where), "Memo"});
            bare.rows("SELECT max(ObjectID) FROM Object");
            bare.exec(
                "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                "ObjectContainer, RegisteredOn, FilePath, Type, ObjDate1, ObjDate2) SELECT "
                "max(ObjectID) + 1, max(ObjectID) + 1, 'Memo', 'bench note', 'Cabinet 0\\', "
                "'2026-01-01 00:00:00', 'Shelf 1', 'Notes', '2026-01-01 00:00:00', "
                "'2026-01-01 00:00:00' FROM Object");
            barePlaces(bare);
            bare.exec("ROLLBACK TO note");
            bare.exec("RELEASE note");
        };
        c.check = [&] {
            const int stored =
                db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectContainer = ? "
                                         "AND ObjectName >= 'bench note' AND ObjectName < "
                                         "'bench notf'"),
                          {where})
                    .toInt();
            return expectCount("notes added", stored, added);
        };
        run(name, c, options);
        db.execute(QStringLiteral("DELETE FROM Object WHERE ObjectContainer = ? AND ObjectName >= "
                                  "'bench note' AND ObjectName < 'bench notf'"),
                   {where});
    }
    {
        // A folder of a few files on this machine's drive, which has no label file.
        QTemporaryDir files;
        for (int i = 0; i < 10; ++i) {
            QFile file(files.filePath(QStringLiteral("file %1.txt").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        state.ProgramFolder = files.path() + QLatin1Char('/');
        FilesPage page(state);
        std::unique_ptr<FileSelectionDialog> dialog;
        Case c;
        c.name = "open the file-selection dialog";
        c.prepare = [&] {
            dialog.reset();
            state.FileDialogPlace.LastFolder = files.path();
        };
        c.program = [&] { dialog = std::make_unique<FileSelectionDialog>(state, page); };
        c.bare = [&] {
            bareLabels(bare, "Object");
            bareLabels(bare, "Migration");
            bareLabels(bare, "Object");
            bareLabels(bare, "Migration");
        };
        c.check = [&] {
            return expectCount(
                "labels", dialog->findChild<QComboBox*>(QStringLiteral("VolLabel"))->count(), 100);
        };
        run(name, c, options);
    }
}

// ---------------------------------------------------------------------------------------------
// The first opening of a file written by another tool: the catalogue without any of the
// program's speed indexes. The program opens it to a usable explorer while it builds the
// indexes that the explorer's first showing needs, and builds the others in the background.

// The catalogue as another tool leaves it: its declared schema and rows only, made once.
QString plainCatalogue(const QString& path) {
    const QString plain = path.chopped(4) + QStringLiteral("-plain.vyx");
    if (QFileInfo::exists(plain))
        return plain;
    std::fprintf(stderr, "making %s without the speed indexes (once) ...\n", qPrintable(plain));
    const QString partial = plain + QStringLiteral(".part");
    QFile::remove(partial);
    QFile::copy(path, partial);
    {
        Bare bare(partial);
        std::vector<QByteArray> names;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(bare.handle(),
                           "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                           "'speed.%'",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        for (const QByteArray& name : names)
            bare.exec(("DROP INDEX \"" + name + "\"").constData());
        bare.exec("VACUUM");
    }
    QFile::rename(partial, plain);
    return plain;
}

int speedIndexCount(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE "
                       "'speed.%'",
                       -1, &stmt, nullptr);
    const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
}

void runFirstOpen(const std::string& name, const QString& path, AppState& state, MainWindow& window,
                  const Options& options) {
    const std::string title = "first open of a file without indexes";
    if (!options.filter.empty() && title.find(options.filter) == std::string::npos)
        return;
    const QString plain = plainCatalogue(path);
    const QString scratch = plain + QStringLiteral(".scratch");
    const auto freshCopy = [&] {
        state.closeExplorer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        QFile::remove(scratch);
        QFile::remove(scratch + QStringLiteral("-journal"));
        if (!QFile::copy(plain, scratch))
            std::exit(1);
    };
    const int rounds = std::min(options.rounds, 3);
    std::vector<double> connected;
    std::vector<double> opened;
    std::vector<double> background;
    std::vector<double> openingStalls;
    std::vector<double> stalls;
    std::vector<double> unheld;
    std::vector<double> bareOpening;
    std::vector<double> bareUnheld;
    std::vector<double> bareAll;
    std::string wrong;
    QString firstKey;
    long peakKb = 0;
    const auto listed = [] {
        ExplorerWindow* explorer = LoadedExplorer();
        return explorer && explorer->list()->rowCount() > 0;
    };
    for (int round = 0; round < rounds; ++round) {
        freshCopy();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        bench_support::ResetPeakResident();
        // The window's events run while the file is prepared: the longest wait between two
        // ticks of a 10 ms timer, from the opening on, is how long the window stood still.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticks.start(10);
        clock.start();
        window.Connect(scratch);
        connected.push_back(double(clock.elapsed()));
        while (!listed() && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        // The tree and the first list are shown and painted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        opened.push_back(double(clock.elapsed()));
        if (!listed())
            wrong = "no explorer with its first list";
        else
            firstKey = LoadedExplorer()->currentFolder();
        while (CatalogueBeingPrepared(state) && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        unheld.push_back(double(clock.elapsed()));
        openingStalls.push_back(double(std::max(longest, clock.elapsed() - last)));
        longest = 0;
        engine::Database* db = state.CurrentDb.get();
        // Done when the status bar's count is gone: the last index is in.
        const auto building = [&] {
            return db && window.statusBar()->currentMessage().startsWith(
                             QStringLiteral("Preparing the catalogue"));
        };
        while (building() && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ticks.stop();
        peakKb = std::max(peakKb, bench_support::ResidentKb("VmHWM:"));
        background.push_back(double(clock.elapsed()) - unheld.back());
        stalls.push_back(double(longest));
        if (!db || MissingSpeedIndexes(*db) > 0)
            wrong = "the indexes were not all built";
    }
    std::printf("%-10s %-34s %10.1f MB\n", name.c_str(), "resident after the build",
                double(bench_support::ResidentKb()) / 1024);
    std::printf("%-10s %-34s %10.1f MB\n", name.c_str(), "resident at the peak of the build",
                double(peakKb) / 1024);
    // The bare side: the same work straight on libsqlcipher, with the building connection's
    // cache, one statement after the other: the small tables' indexes, the read of the
    // identifiers' ends, the tree's one pass and the cabinets' rows (which the program reads
    // beside the indexes, each on a connection of its own), the first list by row number; then
    // the container index, which the listings of folders wait for; then the other indexes.
    for (int round = 0; round < rounds; ++round) {
        freshCopy();
        Bare bare(scratch);
        bare.exec("PRAGMA cache_size = -32768");
        auto db = engine::Database::open(scratch, DatabasePassword());
        const std::vector<MissingSpeedIndex> wanted = MissingSpeedIndexList(*db);
        db.reset();
        const auto isContainerIndex = [](const MissingSpeedIndex& index) {
            return index.sql.contains(QLatin1String("ContainerName"));
        };
        bareOpening.push_back(timed([&] {
            for (const MissingSpeedIndex& index : wanted) {
                if (index.opening && !index.tree && !isContainerIndex(index))
                    bare.exec(index.sql.toUtf8().constData());
            }
            bare.rows("SELECT min(MasterID), max(MasterID) FROM Object");
            bare.rows(kTreeInOnePass);
            QByteArray among;
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(bare.handle(), kCabinetRowsInOnePass, -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                if (QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) != firstKey)
                    continue;
                among += (among.isEmpty() ? "" : ",") +
                         QByteArray::number(sqlite3_column_int64(stmt, 1));
            }
            sqlite3_finalize(stmt);
            const QByteArray folders =
                QByteArray(kListFolders)
                    .replace(" ORDER BY", " AND rowid IN (" + among + ") ORDER BY");
            const QByteArray items =
                QByteArray(kListItems)
                    .replace(" ORDER BY", " AND o.rowid IN (" + among + ") ORDER BY");
            bare.rows(folders.constData(), {utf8(firstKey)});
            bare.rows(items.constData(), {utf8(firstKey)});
        }));
        bareUnheld.push_back(bareOpening.back() + timed([&] {
                                 for (const MissingSpeedIndex& index : wanted) {
                                     if (isContainerIndex(index))
                                         bare.exec(index.sql.toUtf8().constData());
                                 }
                             }));
        bareAll.push_back(bareUnheld.back() + timed([&] {
                              for (const MissingSpeedIndex& index : wanted) {
                                  if (!index.opening || index.tree)
                                      bare.exec(index.sql.toUtf8().constData());
                              }
                          }));
        if (speedIndexCount(bare.handle()) != int(wanted.size()))
            wrong = "the bare build is short";
    }
    freshCopy();
    state.closeExplorer();
    QFile::remove(scratch);
#ifdef __GLIBC__
    // The bare side's building cache goes back to the system before the next case measures.
    malloc_trim(0);
#endif
    std::printf("%-10s %-34s %10.2f ms\n", name.c_str(), "first open: the connect call",
                median(connected));
    std::printf("%-10s %-34s %10.2f ms %10.2f ms %7.2fx%s%s\n", name.c_str(),
                "first open to a usable explorer", median(opened), median(bareOpening),
                median(opened) / median(bareOpening),
                wrong.empty() ? "" : "  WRONG: ", wrong.c_str());
    std::printf("%-10s %-34s %10.2f ms\n", name.c_str(), "longest stall until listable",
                median(openingStalls));
    std::printf("%-10s %-34s %10.2f ms %10.2f ms %7.2fx\n", name.c_str(),
                "first open, every folder listable", median(unheld), median(bareUnheld),
                median(unheld) / median(bareUnheld));
    std::printf("%-10s %-34s %10.2f ms %10.2f ms %7.2fx\n", name.c_str(),
                "first open, indexes all built", median(unheld) + median(background),
                median(bareAll), (median(unheld) + median(background)) / median(bareAll));
    std::printf("%-10s %-34s %10.2f ms\n", name.c_str(), "longest stall while building",
                median(stalls));
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// The cases

// ---------------------------------------------------------------------------------------------
// What each speed index of Object costs a write of 10,000 rows and what it buys a read.
//
// The writes are the copy and the delete of a subtree of 10,000 rows whose items lie spread
// over the whole table, one of every hundred or so rows, as the items of a folder filled over
// the years lie: each row written then lands on a page of its own in the table and in every
// index whose order is not that of the folder. Each runs on a fresh copy of the file, the
// program's way and the bare statements, on the file with all its indexes and on the file with
// one index dropped. The reads are the statements that the index serves, bare, warm, on the
// same two files. The subtree is either the folder of 10,000 rows written together
// (kSubtree), or with "spread" the one whose rows lie over the whole table. Run alone (it
// copies the file twice a round for each index):
//   scale_bench --catalogue 1m --case "index cost"                 every index
//   scale_bench --catalogue 1m --case "index cost: without Name"   the full file and that one
//   scale_bench --catalogue 1m --case "index cost spread"          the spread subtree

const QString kSpreadName = QStringLiteral("Spread");  // the spread subtree, in kSubtreeParent

// The catalogue with the spread subtree, made once beside `path`.
QString spreadCatalogueFile(const QString& path) {
    QString spread = path;
    spread.replace(QStringLiteral(".vyx"), QStringLiteral("-spread.vyx"));
    if (QFileInfo::exists(spread))
        return spread;
    std::fprintf(stderr, "making %s (once) ...\n", qPrintable(spread));
    const QString partial = spread + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(path, partial)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(path));
        std::exit(1);
    }
    {
        const std::unique_ptr<engine::Database> db =
            engine::Database::open(partial, DatabasePassword());
        givePlacesAndLabels(*db);
        engine::Transaction transaction(*db);
        const auto addFolder = [&](const QString& name, const QString& container) {
            db->execute(QStringLiteral("INSERT INTO Object (ObjectID, MasterID, ObjectType, "
                                       "ObjectName, ObjectContainer, RegisteredOn) SELECT "
                                       "max(ObjectID) + 1, max(ObjectID) + 1, 'Folder', ?, ?, "
                                       "'2019-06-01 12:00:00' FROM Object"),
                        {name, container});
        };
        addFolder(kSpreadName, kSubtreeParent);
        for (int s = 0; s < 9; ++s)
            addFolder(QStringLiteral("Sub %1").arg(s), subtreeKey(kSpreadName));
        const int items = kSubtreeRows - 9;
        const qint64 rest =
            db->scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectName LIKE 'item %'"))
                .toLongLong();
        const qint64 step = std::max<qint64>(1, rest / items);
        const int moved = db->execute(
            QStringLiteral("UPDATE Object SET ObjectContainer = ? || 'Sub ' || (ObjectID % 9) || "
                           "'\\' WHERE rowid IN (SELECT rowid FROM Object WHERE ObjectName LIKE "
                           "'item %' AND ObjectID % ? = 0 LIMIT ?)"),
            {subtreeKey(kSpreadName), step, items});
        if (moved != items)
            operationFailed("spreading", moved);
        transaction.commit();
    }
    QFile::rename(partial, spread);
    return spread;
}

// A read that an index serves, on the bare connection.
struct IndexedRead {
    const char* title;
    std::function<void(Bare& bare)> run;
};

// The reads each index serves, by the index's own name.
std::vector<IndexedRead> readsServedBy(const QString& index) {
    const QByteArray name = utf8(QStringLiteral("*") + kNameWord + QStringLiteral("*"));
    const QByteArray keyword = utf8(QStringLiteral("*") + kKeyword + QStringLiteral("*"));
    const QByteArray description =
        utf8(QStringLiteral("*") + kDescriptionWord + QStringLiteral("*"));
    const QDateTime from = kFirstDate.addSecs(qint64(kDateSearchStart) * 60);
    const QByteArray a = utf8(engine::ToStoredDate(from));
    const QByteArray b = utf8(engine::ToStoredDate(from.addSecs(qint64(kHits - 1) * 60)));
    const QByteArray now = utf8(engine::ToStoredDate(QDateTime(kToday, QTime(9, 30))));
    const std::map<QString, std::vector<IndexedRead>> served = {
        {QStringLiteral("Cabinets"),
         {{"the tree's cabinets", [](Bare& bare) { bare.rows(kTreeCabinets); }}}},
        {QStringLiteral("Folders"),
         {{"the tree's folders", [](Bare& bare) { bare.rows(kTreeFolders); }}}},
        {QStringLiteral("ContainerName"),
         {{"listing 10,000 items", [](Bare& bare) { bareListing(bare, kBigFolder); }},
          {"listing 100 items", [](Bare& bare) { bareListing(bare, kHundredFolder); }}}},
        {QStringLiteral("ContainerFolders"),
         {{"the folders of a folder of 10,000 items",
           [](Bare& bare) { bare.rows(kListFolders, {utf8(kBigFolder)}); }}}},
        {QStringLiteral("Name"),
         {{"search by name", [=](Bare& bare) { bare.rows(kSearchName, {name}); }}}},
        {QStringLiteral("Keywords"),
         {{"search by keywords", [=](Bare& bare) { bare.rows(kSearchKeywords, {keyword}); }}}},
        {QStringLiteral("Description"),
         {{"search by description",
           [=](Bare& bare) { bare.rows(kSearchDescription, {description}); }}}},
        {QStringLiteral("FileDates"),
         {{"search by date",
           [=](Bare& bare) {
               bare.rows(kSearchDate, {a, b, a, b, a, b});
           }}}},
        {QStringLiteral("MemoDates"),
         {{"search by date",
           [=](Bare& bare) {
               bare.rows(kSearchDate, {a, b, a, b, a, b});
           }}}},
        {QStringLiteral("LinkDates"),
         {{"search by date",
           [=](Bare& bare) {
               bare.rows(kSearchDate, {a, b, a, b, a, b});
           }}}},
        {QStringLiteral("MasterID"),
         {{"an item's family (Properties)",
           [](Bare& bare) {
               bare.rows(
                   "SELECT ObjectID, ObjectContainer FROM Object WHERE MasterID = (SELECT "
                   "MasterID FROM Object WHERE ObjectName = 'copy 00000.txt')");
           }}}},
        {QStringLiteral("FilePath"),
         {{"a file registered already?",
           [](Bare& bare) {
               bare.rows(
                   "SELECT 1 FROM Object WHERE FilePath = ? COLLATE BINARY AND ObjectName "
                   "= ? LIMIT 1",
                   {"\\\\BENCH\\/data/item 0000003.txt", "item 0000003.txt"});
           }}}},
        {QStringLiteral("Places"), {{"the notes' places", [](Bare& bare) { barePlaces(bare); }}}},
        {QStringLiteral("VolumeLabels"),
         {{"the files' media labels", [](Bare& bare) { bareLabels(bare, "Object"); }}}},
        {QStringLiteral("TypeStart"),
         {{"the Reminders window's rows",
           [=](Bare& bare) {
               bare.rows(
                   "SELECT ObjectID, MasterID, ObjectName, ObjDate1, FilePath, CAST(ObjDate1 "
                   "AS TEXT), CAST(ObjDate2 AS TEXT), rowid FROM Object WHERE Type = "
                   "'Reminder' AND ObjDate1 < ? AND ObjDate2 > ? ORDER BY ObjDate2",
                   {now, now});
           }}}},
        {QStringLiteral("TypeEnd"),
         {{"the reminders that have ended",
           [=](Bare& bare) {
               bare.rows(
                   "SELECT ObjectID, MasterID, Status, FilePath FROM Object WHERE Type = "
                   "'Reminder' AND ObjDate2 < ?",
                   {now});
           }}}},
        {QStringLiteral("ShownNowhere"),
         {{"the rows shown nowhere (opening)",
           [](Bare& bare) {
               bare.rows(
                   (std::string("SELECT count(*) FROM Object WHERE ") + kTypeShownNowhere).c_str());
           }}}},
    };
    const auto found = served.find(index);
    return found == served.end() ? std::vector<IndexedRead>{} : found->second;
}

double bareReadTime(const QString& path, const IndexedRead& read, int rounds) {
    Bare bare(path);
    read.run(bare);  // warm
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
        times.push_back(timed([&] { read.run(bare); }));
    return median(times);
}

void runIndexCosts(const std::string& catalogue, const QString& path, const Options& options) {
    const QString casePrefix = QStringLiteral("index cost spread");
    const bool spreadOut = QString::fromStdString(options.filter).startsWith(casePrefix);
    const QString spread = spreadOut ? spreadCatalogueFile(path) : path;
    const QString subtree = spreadOut ? kSpreadName : kSubtreeName;
    const QString asked =
        QString::fromStdString(options.filter).mid(spreadOut ? casePrefix.size() + 2 : 12);
    QStringList indexes;
    {
        Bare bare(spread);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(bare.handle(),
                           "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                           "'Object' AND name LIKE 'speed.%' ORDER BY name",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            indexes << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    const QString variant = spread + QStringLiteral(".variant");
    const QString scratch = spread + QStringLiteral(".scratch");
    const auto copyFile = [](const QString& from, const QString& to) {
        QFile::remove(to);
        // A journal left by a run that was stopped would be rolled back into the fresh copy.
        QFile::remove(to + QStringLiteral("-journal"));
        if (!QFile::copy(from, to)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
            std::exit(1);
        }
    };
    const SubtreeOperation* copy = &subtreeOperations()[0];
    const SubtreeOperation* remove = &subtreeOperations()[2];
    // The full file first, then one index dropped at a time.
    for (qsizetype i = -1; i < indexes.size(); ++i) {
        const QString dropped = i < 0 ? QString() : indexes[i];
        const QString title =
            (spreadOut ? casePrefix : QStringLiteral("index cost")) + QStringLiteral(": ") +
            (dropped.isEmpty() ? QStringLiteral("all indexes")
                               : QStringLiteral("without ") + dropped.section(QLatin1Char('.'), 2));
        if (i >= 0 && title.indexOf(asked) < 0)
            continue;
        copyFile(spread, variant);
        if (!dropped.isEmpty()) {
            Bare bare(variant);
            bare.exec(("DROP INDEX " + engine::QuoteIdentifier(dropped)).toUtf8().constData());
        }
        std::unique_ptr<engine::Database> db;
        std::unique_ptr<Bare> bare;
        for (const SubtreeOperation* op : {copy, remove}) {
            Case c;
            c.name = (title + QStringLiteral(": ") +
                      QString::fromLatin1(op->name).section(QLatin1Char(' '), 0, 0))
                         .toStdString();
            // The program's own connection, opened as the engine opens a catalogue but
            // without the opening that would build the dropped index again.
            c.prepare = [&] {
                db.reset();
                bare.reset();
                copyFile(variant, scratch);
                db = engine::Database::open(scratch, DatabasePassword());
            };
            int pagesWritten = 0;
            c.program = [&] {
                op->program(*db, subtree);
                // The pages the operation wrote (to the journal and the file): what the index
                // costs the write whatever the load of the machine.
                int highest = 0;
                sqlite3_db_status(db->handle(), SQLITE_DBSTATUS_CACHE_WRITE, &pagesWritten,
                                  &highest, 0);
            };
            c.prepareBare = [&] {
                db.reset();
                bare.reset();
                copyFile(variant, scratch);
                bare = std::make_unique<Bare>(scratch);
            };
            c.bare = [&] { op->bare(bare->handle(), subtree); };
            Options all = options;
            all.filter.clear();
            run(catalogue, c, all);
            std::printf("%-10s   %-32s %10d\n", "", "pages written by the program", pagesWritten);
            db.reset();
            bare.reset();
        }
        // What the index buys: its reads on the file with it and without it.
        for (const IndexedRead& read : readsServedBy(dropped.section(QLatin1Char('.'), 2))) {
            const double with = bareReadTime(spread, read, options.rounds);
            const double without = bareReadTime(variant, read, options.rounds);
            std::printf("%-10s   %-32s %10.2f ms %10.2f ms  (with / without the index)\n", "",
                        read.title, with, without);
        }
        std::fflush(stdout);
    }
    QFile::remove(variant);
    QFile::remove(scratch);
}

void runCatalogue(const CatalogueShape& shape, const Options& options) {
    const QString path = catalogueFile(shape);
    const std::string name = shape.name;
    if (options.filter.rfind("index cost", 0) == 0) {
        if (shape.items)
            runIndexCosts(name, path, options);
        return;
    }
    AppState state;
    Bare bare(path);
    auto window = std::make_unique<MainWindow>(state);
    window->targets().printerCount = [] { return 0; };
    window->show();

    const auto explorer = [] { return LoadedExplorer(); };
    const auto listed = [&] { return explorer() ? explorer()->list()->rowCount() : -1; };
    const auto nodes = [&] {
        int count = 0;
        if (explorer()) {
            for (QTreeWidgetItemIterator it(explorer()->tree()); *it; ++it)
                ++count;
        }
        return count;
    };
    const int folders = shape.firstCabinet ? shape.firstCabinet
                        : shape.folders50k ? shape.folders50k
                        : shape.bigFolder  ? 3 + kCabinetFolders
                                           : 1000;
    if (!shape.folders50k && !shape.bigFolder)
        runFirstOpen(name, path, state, *window, options);
    const int cabinets = shape.firstCabinet ? 1 : shape.bigFolder ? 2 : 10;
    // The first cabinet's rows: its folders.
    const int firstCabinetRows = shape.firstCabinet ? shape.firstCabinet
                                 : shape.folders50k ? 50
                                 : shape.bigFolder  ? 3
                                                    : 10;
    // The cabinet the explorer lists first: the first by name.
    const QString firstCabinetKey =
        shape.firstCabinet ? QStringLiteral("Big\\") : QStringLiteral("Cabinet 0\\");
    // What the user waits for after a click ends with the window painted: the view's layout
    // and its paint run from the event loop, after the listing returned.
    const auto painted = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    // Connecting: the file opened afresh, the tree built and the first cabinet listed.
    {
        Case c;
        c.name = "connect to a filled explorer";
        c.prepare = [&] {
            state.closeExplorer();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            state.CurrentDb.close();
            state.setCurrentDbPath(QString());
        };
        c.program = [&] { window->Connect(path); };
        c.bare = [&] {
            bare.close();
            bare.open(path);
            bare.rows("SELECT ParamValue FROM Custom WHERE ParamName = 'VersionNo'");
            bare.rows("SELECT * FROM UserTab");
            bare.rows(kTreeCabinets);
            bare.rows(kTreeFolders);
            bareListing(bare, firstCabinetKey);
        };
        c.check = [&] {
            std::string wrong = expectCount("nodes", nodes(), folders + cabinets);
            return wrong.empty() ? expectCount("rows", listed(), firstCabinetRows) : wrong;
        };
        run(name, c, options);
        std::printf("%-10s %-34s %10.1f MB\n", name.c_str(), "resident after connect",
                    double(bench_support::ResidentKb()) / 1024);
    }
    if (!explorer())
        window->Connect(path);  // the connect case was left out
    if (!explorer()) {
        std::fprintf(stderr, "no explorer after connecting\n");
        return;
    }

    {
        Case c;
        c.name = "tree, " + std::to_string(folders) + " folders";
        c.program = [&] { explorer()->InitDisplay(); };
        c.bare = [&] {
            bare.rows(kTreeCabinets);
            bare.rows(kTreeFolders);
            bareListing(bare, firstCabinetKey);
        };
        c.check = [&] { return expectCount("nodes", nodes(), folders + cabinets); };
        run(name, c, options);
    }
    if (shape.folders50k || shape.firstCabinet) {
        window.reset();
        return;
    }

    // Each listing from the click to the painted list. It starts from the other folder listed
    // and painted, so that the 100-item listing after the big one also empties the big list.
    const int bigItems = shape.bigFolder ? shape.bigFolder : kBigItems;
    const int subfolders = shape.bigFolder ? 0 : 9;  // listed before the folder's items
    const std::string big = shape.bigFolder ? "100,000" : "10,000";
    for (const auto& [title, key, before, expected] :
         {std::tuple{std::string("listing a folder of 100 items"), kHundredFolder, kHundredFolder,
                     kHundredItems},
          std::tuple{"listing a folder of " + big + " items", kBigFolder, kHundredFolder, bigItems},
          std::tuple{"100 items after " + big + " (clearing)", kHundredFolder, kBigFolder,
                     kHundredItems}}) {
        Case c;
        c.name = title;
        c.prepare = [&, before = before] {
            explorer()->listNode(explorer()->node(before));
            painted();
        };
        c.program = [&, key = key] {
            explorer()->listNode(explorer()->node(key));
            painted();
        };
        c.bare = [&, key = key] { bareListing(bare, key); };
        c.check = [&, expected = expected] {
            return expectCount("rows", listed(), expected + subfolders);
        };
        c.showFirst = true;
        const bool wanted =
            options.filter.empty() || c.name.find(options.filter) != std::string::npos;
        if (wanted)
            bench_support::ResetPeakResident();
        run(name, c, options);
        if (wanted && key == kBigFolder)
            std::printf("%-10s %-34s %10.1f MB (peak %.1f MB)\n", name.c_str(),
                        ("resident, " + big + " listed").c_str(),
                        double(bench_support::ResidentKb()) / 1024,
                        double(bench_support::ResidentKb("VmHWM:")) / 1024);
    }
    // A click on "Name" with the big folder listed: the other order of the same rows, from
    // the click to the painted list (the bare side: the listing's statements in that order).
    {
        Case c;
        c.name = "sort by Name, " + big + " listed";
        bool descending = false;  // the order the next click gives
        c.prepare = [&] {
            if (explorer()->currentFolder() != kBigFolder) {
                explorer()->tree()->setCurrentItem(explorer()->node(kBigFolder));
                explorer()->onNodeClicked();
                painted();
            }
            // Listed ascending: the folders first, else the copies ("copy …" before "own …").
            descending = explorer()->list()->imageKey(0) == QStringLiteral("folder") ||
                         explorer()->list()->text(0, 0).startsWith(QStringLiteral("copy"));
        };
        c.program = [&] {
            emit explorer()->list()->header()->sectionClicked(0);
            painted();
        };
        c.bare = [&] {
            const QByteArray order = descending ? " DESC" : "";
            bare.rows((QByteArray(kListFolders) + order).constData(), {utf8(kBigFolder)});
            bare.rows((QByteArray(kListItems) + order).constData(), {utf8(kBigFolder)});
        };
        c.check = [&] { return expectCount("rows", listed(), bigItems + subfolders); };
        if (options.filter.empty() || c.name.find(options.filter) != std::string::npos)
            bench_support::ResetPeakResident();
        run(name, c, options);
        if (options.filter.empty() || c.name.find(options.filter) != std::string::npos) {
            std::printf("%-10s %-34s %10.1f MB (peak %.1f MB)\n", name.c_str(),
                        "resident after the sorts", double(bench_support::ResidentKb()) / 1024,
                        double(bench_support::ResidentKb("VmHWM:")) / 1024);
            // Back to the ascending order the other cases list in.
            c.prepare();
            if (!descending)
                c.program();
        }
    }
    if (shape.bigFolder) {
        // A click on the cabinet of 10,000 folders in the tree, as the user lists it.
        Case c;
        c.name = "click on a cabinet of 10,000 folders";
        const auto click = [&](const QString& key) {
            explorer()->tree()->setCurrentItem(explorer()->node(key));
            explorer()->onNodeClicked();
            painted();
        };
        c.prepare = [&] { click(kHundredFolder); };
        c.program = [&] { click(kFoldersCabinet); };
        c.bare = [&] { bareListing(bare, kFoldersCabinet); };
        c.check = [&] { return expectCount("rows", listed(), kCabinetFolders); };
        run(name, c, options);
    }
    if (shape.bigFolder) {
        // The Properties dialog of one item selected in the listed folder of 100,000: the
        // selection collected, the dialog loaded, shown and painted.
        Case c;
        c.name = "Properties of an item of 100,000";
        constexpr int kChosenRow = 50000;
        int shownId = 0;
        c.prepare = [&] {
            if (listed() != bigItems) {
                explorer()->listNode(explorer()->node(kBigFolder));
                painted();
            }
            ItemList* list = explorer()->list();
            list->clearSelection();
            list->setCurrentRow(kChosenRow);
            list->setRowSelected(kChosenRow, true);
        };
        c.program = [&] {
            CollectSelectedObjectIDs(state);
            PropertiesDialog dialog(state, window.get());
            if (dialog.load()) {
                dialog.show();
                painted();
                shownId = dialog.shownMasterId();
            }
        };
        c.bare = [&] {
            // The row's identifier as the list holds it, then the dialog's reads of it.
            const QByteArray id = QByteArray::number(explorer()->list()->objectId(kChosenRow));
            bare.rows("SELECT ObjectID FROM Object WHERE ObjectID = ?", {id});
            bare.rows("SELECT * FROM Object WHERE ObjectID = ?", {id});
            bare.rows("SELECT ObjectID, ObjectContainer FROM Object WHERE MasterID = ?", {id});
            bare.rows(
                "SELECT AnnoID, AnnoCreation, AnnoModification, Annotation FROM "
                "Annotation WHERE ObjectID = ? ORDER BY AnnoID",
                {id});
            bare.rows("SELECT Version, Type FROM Migration WHERE ObjectID = ?", {id});
        };
        c.check = [&] { return shownId ? std::string() : std::string("no item shown"); };
        run(name, c, options);
    }
    if (shape.bigFolder) {
        // Register > Add of one note into the listed folder of 100,000, from the click to the
        // painted list showing it; the notes are taken away again after the case. The bare
        // side: the Add's look-up of the name and its insert.
        RegisterDialog dialog(state);
        dialog.show();
        QCoreApplication::processEvents();
        engine::Database& db = *GetDatabase(state, state.CurrentDbPath);
        int added = 0;
        Case c;
        c.name = "add a note to 100,000 listed";
        c.prepare = [&] {
            if (explorer()->currentFolder() != kBigFolder) {
                explorer()->tree()->setCurrentItem(explorer()->node(kBigFolder));
                explorer()->onNodeClicked();
                painted();
            }
            dialog.memoPage()->setLocation(kBigFolder);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtMiscName"))
                ->setText(QStringLiteral("bench note %1").arg(++added));
        };
        c.program = [&] {
            dialog.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
            painted();
        };
        c.bare = [&] {
            bare.exec("SAVEPOINT note");
            bare.rows(
                "SELECT ObjectName FROM Object WHERE ObjectName = ? AND ObjectContainer = ? "
                "AND ObjectType = ? LIMIT 1",
                {"bench note", utf8(kBigFolder), "Memo"});
            bare.rows(
                "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, "
                "ObjectContainer, RegisteredOn, FilePath, Type, ObjDate1, ObjDate2) SELECT "
                "max(ObjectID) + 1, max(ObjectID) + 1, 'Memo', 'bench note', ?, "
                "'2026-01-01 00:00:00', 'Shelf 1', 'Notes', '2026-01-01 00:00:00', "
                "'2026-01-01 00:00:00' FROM Object",
                {utf8(kBigFolder)});
            bare.exec("ROLLBACK TO note");
            bare.exec("RELEASE note");
        };
        c.check = [&] { return expectCount("rows", listed(), bigItems + added); };
        run(name, c, options);
        db.execute(QStringLiteral("DELETE FROM Object WHERE ObjectContainer = ? AND ObjectName >= "
                                  "'bench note' AND ObjectName < 'bench notf'"),
                   {kBigFolder});
        window.reset();
        return;
    }

    // The Search window's four searches, each to a filled list of kHits rows.
    SearchWindow search(state);
    const auto tab = [&](int index) {
        search.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(index);
    };
    const QByteArray anywhere[] = {
        utf8(QStringLiteral("*") + kNameWord + QStringLiteral("*")),
        utf8(QStringLiteral("*") + kKeyword + QStringLiteral("*")),
        utf8(QStringLiteral("*") + kDescriptionWord + QStringLiteral("*"))};
    const QDateTime from = kFirstDate.addSecs(qint64(kDateSearchStart) * 60);
    const QDateTime to = from.addSecs(qint64(kHits - 1) * 60);
    const QByteArray likeAnywhere[] = {
        utf8(QStringLiteral("%") + kNameWord + QStringLiteral("%")),
        utf8(QStringLiteral("%") + kKeyword + QStringLiteral("%")),
        utf8(QStringLiteral("%") + kDescriptionWord + QStringLiteral("%"))};
    // About 10,000 names, one in a hundred rows over the whole table: each hit's row on a page of
    // its own, as the names a user finds are spread.
    const QByteArray spreadAnywhere = utf8(QStringLiteral("*00.txt*"));
    const QByteArray spreadLike = utf8(QStringLiteral("%00.txt%"));
    // The window lists the masters alone: a family once.
    const int spreadHits = bare.rows(
        "SELECT rowid FROM Object WHERE ObjectName LIKE ? AND ObjectID = MasterID", {spreadLike});
    const struct {
        const char* title;
        std::function<void()> set;
        std::function<void()> bare;
        std::function<void()> bareLike;
        int hits = kHits;
        // The first run of each side starts from an empty page cache of its connection, as the
        // first search after an opening does, whatever the searches before it read.
        bool cold = false;
    } searches[] = {
        {"search by name *report*",
         [&] {
             tab(0);
             search.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(kNameWord);
         },
         [&] { bare.rows(kSearchName, {anywhere[0]}); },
         [&] { bare.rows(kLikeName, {likeAnywhere[0]}); }},
        {"search by name *00.txt*, spread hits",
         [&] {
             tab(0);
             search.findChild<QLineEdit*>(QStringLiteral("Text1"))
                 ->setText(QStringLiteral("00.txt"));
         },
         [&] { bare.rows(kSearchName, {spreadAnywhere}); },
         [&] { bare.rows(kLikeName, {spreadLike}); }, spreadHits, true},
        {"search by keywords *budget*",
         [&] {
             tab(2);
             search.findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->setPlainText(kKeyword);
         },
         [&] { bare.rows(kSearchKeywords, {anywhere[1]}); },
         [&] { bare.rows(kLikeKeywords, {likeAnywhere[1]}); }},
        {"search by description",
         [&] {
             tab(3);
             search.findChild<QPlainTextEdit*>(QStringLiteral("Text3"))
                 ->setPlainText(kDescriptionWord);
         },
         [&] { bare.rows(kSearchDescription, {anywhere[2]}); },
         [&] { bare.rows(kLikeDescription, {likeAnywhere[2]}); }},
        {"search by date, 1,000 hits",
         [&] {
             tab(1);
             search.findChild<QDateEdit*>(QStringLiteral("DTPickerFromDate"))->setDate(from.date());
             search.findChild<QTimeEdit*>(QStringLiteral("DTPickerFromTime"))->setTime(from.time());
             search.findChild<QDateEdit*>(QStringLiteral("DTPickerToDate"))->setDate(to.date());
             search.findChild<QTimeEdit*>(QStringLiteral("DTPickerToTime"))->setTime(to.time());
         },
         [&] {
             const QByteArray a = utf8(engine::ToStoredDate(from));
             const QByteArray b = utf8(engine::ToStoredDate(to));
             bare.rows(kSearchDate, {a, b, a, b, a, b});
         },
         {}},
    };
    for (const auto& s : searches) {
        Case c;
        c.name = s.title;
        bool programCold = s.cold;
        bool bareCold = s.cold;
        c.prepare = [&] {
            s.set();
            if (std::exchange(programCold, false))
                sqlite3_db_release_memory(GetDatabase(state, path)->handle());
        };
        c.prepareBare = [&] {
            if (std::exchange(bareCold, false))
                sqlite3_db_release_memory(bare.handle());
        };
        c.program = [&] { search.onFindNowClicked(); };
        c.bareLike = s.bareLike;
        c.showFirst = true;
        c.bare = s.bare;
        c.check = [&] { return expectCount("hits", search.list()->rowCount(), s.hits); };
        run(name, c, options);
    }
    // The window as the user has it, shown: a day of items found by date, from the click to the
    // painted list.
    {
        constexpr int kDayHits = 24 * 60 + 1;  // one a minute, both ends included
        const QDateTime dayEnd = from.addSecs(qint64(kDayHits - 1) * 60);
        search.show();
        Case c;
        c.name = "search by date, 1,441 hits, shown";
        c.prepare = [&] {
            tab(1);
            search.findChild<QDateEdit*>(QStringLiteral("DTPickerFromDate"))->setDate(from.date());
            search.findChild<QTimeEdit*>(QStringLiteral("DTPickerFromTime"))->setTime(from.time());
            search.findChild<QDateEdit*>(QStringLiteral("DTPickerToDate"))->setDate(dayEnd.date());
            search.findChild<QTimeEdit*>(QStringLiteral("DTPickerToTime"))->setTime(dayEnd.time());
            painted();
        };
        c.program = [&] {
            search.onFindNowClicked();
            painted();
        };
        c.bare = [&] {
            const QByteArray a = utf8(engine::ToStoredDate(from));
            const QByteArray b = utf8(engine::ToStoredDate(dayEnd));
            bare.rows(kSearchDate, {a, b, a, b, a, b});
        };
        c.check = [&] { return expectCount("hits", search.list()->rowCount(), kDayHits); };
        run(name, c, options);
        search.hide();
    }

    // Adding 10,000 rows in one transaction, undone afterwards so that the file stays as made.
    {
        constexpr int kAdded = 10000;
        engine::Database* db = GetDatabase(state, path);
        const int first = NextObjectID(*db);
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 30));
        const QString whenText = engine::ToStoredDate(when);
        const auto values = [&](int i) {
            return engine::FieldValues{
                {QStringLiteral("ObjectID"), first + i},
                {QStringLiteral("MasterID"), first + i},
                {QStringLiteral("ObjectType"), object_type::ElectronicFiles},
                {QStringLiteral("ObjectName"), QStringLiteral("added %1.txt").arg(i)},
                {QStringLiteral("ObjectContainer"), kHundredFolder},
                {QStringLiteral("RegisteredOn"), when},
                {QStringLiteral("Modified"), when},
                {QStringLiteral("Keywords"), QStringLiteral("added")},
                {QStringLiteral("Description"), QStringLiteral("an added file")},
                {QStringLiteral("FilePath"),
                 QStringLiteral("\\\\BENCH\\/data/added %1.txt").arg(i)},
                {QStringLiteral("Type"), QStringLiteral("Text Document")},
                {QStringLiteral("Status"), file_state::Registered}};
        };
        Case c;
        c.name = "adding 10,000 rows";
        c.program = [&] {
            engine::Transaction transaction(*db);
            for (int i = 0; i < kAdded; ++i)
                db->insert(QStringLiteral("Object"), values(i));
        };
        c.bare = [&] {
            bare.exec("SAVEPOINT bench");
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(
                    bare.handle(),
                    "INSERT INTO \"Object\" (\"ObjectID\",\"MasterID\",\"ObjectType\","
                    "\"ObjectName\",\"ObjectContainer\",\"RegisteredOn\",\"Modified\","
                    "\"Keywords\",\"Description\",\"FilePath\",\"Type\",\"Status\") VALUES "
                    "(?,?,?,?,?,?,?,?,?,?,?,?)",
                    -1, &stmt, nullptr) != SQLITE_OK)
                bare.fail("insert");
            const QByteArray type = utf8(object_type::ElectronicFiles);
            const QByteArray container = utf8(kHundredFolder);
            const QByteArray date = utf8(whenText);
            for (int i = 0; i < kAdded; ++i) {
                const QByteArray name = utf8(QStringLiteral("added %1.txt").arg(i));
                const QByteArray file =
                    utf8(QStringLiteral("\\\\BENCH\\/data/added %1.txt").arg(i));
                sqlite3_bind_int(stmt, 1, first + i);
                sqlite3_bind_int(stmt, 2, first + i);
                sqlite3_bind_text(stmt, 3, type.constData(), int(type.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 4, name.constData(), int(name.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 5, container.constData(), int(container.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(stmt, 6, date.constData(), int(date.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 7, date.constData(), int(date.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 8, "added", -1, SQLITE_STATIC);
                sqlite3_bind_text(stmt, 9, "an added file", -1, SQLITE_STATIC);
                sqlite3_bind_text(stmt, 10, file.constData(), int(file.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 11, "Text Document", -1, SQLITE_STATIC);
                sqlite3_bind_int(stmt, 12, file_state::Registered);
                if (sqlite3_step(stmt) != SQLITE_DONE)
                    bare.fail("insert step");
                sqlite3_reset(stmt);
            }
            sqlite3_finalize(stmt);
            bare.exec("ROLLBACK TO bench");
            bare.exec("RELEASE bench");
        };
        c.check = [&] { return expectCount("rows left", NextObjectID(*db), first); };
        run(name, c, options);
    }

    runRegisterDialogs(name, state, bare, options);

    window.reset();
    state.CurrentDb.close();
    runSubtreeOperations(name, path, options);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--catalogue" && i + 1 < argc)
            options.catalogues.push_back(argv[++i]);
        else if (arg == "--case" && i + 1 < argc)
            options.filter = argv[++i];
        else if (arg == "--rounds" && i + 1 < argc)
            options.rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(
                stderr,
                "usage: scale_bench [--catalogue 100k|1m|folders50k|folder100k|cabinet10k]... "
                "[--case TEXT] [--rounds N]\n");
            std::exit(2);
        }
    }
    if (options.catalogues.empty())
        options.catalogues = {"100k", "folders50k", "folder100k", "1m"};
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ReadTimeZoneOnce();  // as the program does at start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const Options options = parse(argc, argv);
    auto boxes = std::make_shared<CountingBoxes>();
    platform::CurrentServices().setMessageBox(boxes);
    std::printf("%-10s %-34s %13s %13s %8s\n", "catalogue", "case", "program", "bare SQL", "ratio");
    for (const std::string& wanted : options.catalogues) {
        for (const CatalogueShape& shape : kCatalogues) {
            if (wanted == shape.name)
                runCatalogue(shape, options);
        }
    }
    return boxes->shown == 0 ? 0 : 1;
}
