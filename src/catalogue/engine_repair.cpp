// Salvage of a damaged catalogue file into a fresh one.
#include "catalogue/engine_database.h"

#include "catalogue/derived_key.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"
#include "catalogue/engine_page_check.h"
#include "catalogue/orphan_pages.h"
#include "catalogue/page_reader.h"
#include "platform/durable_files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <optional>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace engine {

namespace {

const QString kSource = QStringLiteral("Engine.DBEngine");

struct SchemaObject {
    QString type;
    QString name;
    QByteArray sql;
    qint64 rootPage = 0;
};

// Writes the bytes of `from` into the empty file `into`, which is kept (and held) as it is.
bool copyContents(const QString& from, const QString& into) {
    QFile source(from);
    QFile target(into);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = source.read(4 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return source.error() == QFileDevice::NoError && target.flush();
}

// Finalises a statement and closes a handle whatever way the scope is left.
struct StmtGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};
struct HandleGuard {
    sqlite3* db = nullptr;
    ~HandleGuard() { sqlite3_close_v2(db); }
};

DbError nothingSalvaged(const QString& path) {
    return DbError(errc::RepairFailed,
                   QStringLiteral("The database '%1' could not be repaired: nothing in it could "
                                  "be read. It may be another program's file, or one made with "
                                  "another database password. The file has been left as it was")
                       .arg(path),
                   kSource);
}

QString quotedName(QString name) {
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString columnText(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                             sqlite3_column_bytes(stmt, i));
}

// Reads the rows of one table that can still be read, in rowid order, handing each to a sink
// (column 0 is the rowid, then the table's own columns). Where reading breaks off, the rowids
// after the last good one are looked up one by one, and past a wide damaged stretch the read
// jumps ever further and then looks back for the rows it jumped over. A row read from a page
// that failed its check (a text whose last overflow page was damaged reads at its full length,
// its tail turned to zeros) is no row read: it is left out, and counted as cut.
class RowSalvage {
  public:
    using Sink = std::function<void(sqlite3_stmt*)>;

    // `lostRows`, when given, names rows known to run onto pages that cannot be read whole
    // (see RowsRunningOntoLostPages), which the engine may hand over without a word.
    RowSalvage(sqlite3* from, const QString& table, Sink sink,
               const QString& columns = QStringLiteral("*"), const QSet<qint64>* lostRows = nullptr)
        : sink_(std::move(sink)), check_(from), lostRows_(lostRows) {
        const QString quoted = quotedName(table);
        prepare(from,
                QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                    .arg(columns, quoted),
                stream_);
        prepare(from,
                QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?").arg(columns, quoted),
                point_);
    }

    bool ready() const { return stream_.stmt && point_.stmt; }

    // The table's own columns, without the rowid.
    QStringList columnNames() const {
        QStringList names;
        for (int i = 1; ready() && i < sqlite3_column_count(stream_.stmt); ++i)
            names << QString::fromUtf8(sqlite3_column_name(stream_.stmt, i));
        return names;
    }

    // The rows left out because part of them lay on a page that failed its check.
    int cut() const { return int(cut_.size()); }

    // True when the reading met damage (some rows may lie past it unread), false when the
    // table was read to its end.
    bool run() {
        if (!ready())
            return true;
        sqlite3_int64 last = 0;
        bool more = streamFrom(std::numeric_limits<sqlite3_int64>::min(), last);
        const bool damaged = more;
        while (more) {
            if (probeForward(last)) {
                more = streamFrom(last, last);
                continue;
            }
            more = jumpPast(last);
        }
        return damaged;
    }

  private:
    static constexpr int kWindow = 256;  // rowids looked at one by one around a damaged stretch
    static constexpr sqlite3_int64 kMax = std::numeric_limits<sqlite3_int64>::max();

    static void prepare(sqlite3* db, const QString& sql, StmtGuard& into) {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &into.stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(into.stmt);
            into.stmt = nullptr;
        }
    }

    // Reads on from `after`; `last` follows the rows read. False when the table is done.
    bool streamFrom(sqlite3_int64 after, sqlite3_int64& last, bool* progressed = nullptr) {
        sqlite3_reset(stream_.stmt);
        sqlite3_bind_int64(stream_.stmt, 1, after);
        int rc;
        while ((rc = sqlite3_step(stream_.stmt)) == SQLITE_ROW) {
            last = sqlite3_column_int64(stream_.stmt, 0);
            if (progressed)
                *progressed = true;
            // The reading goes on past the cut row, as past any other damage.
            if (!sound(stream_.stmt)) {
                rc = SQLITE_CORRUPT;
                break;
            }
            sink_(stream_.stmt);
        }
        sqlite3_reset(stream_.stmt);
        return rc != SQLITE_DONE;
    }

    // True when the row just stepped to lay on pages that all passed their check.
    bool sound(sqlite3_stmt* row) {
        const sqlite3_int64 rowid = sqlite3_column_int64(row, 0);
        if (check_.look() == SQLITE_OK && !(lostRows_ && lostRows_->contains(rowid)))
            return true;
        cut_.insert(rowid);
        return false;
    }

    // True when the row `rowid` could be read (and was handed on).
    bool probe(sqlite3_int64 rowid) {
        sqlite3_reset(point_.stmt);
        sqlite3_bind_int64(point_.stmt, 1, rowid);
        const bool row = sqlite3_step(point_.stmt) == SQLITE_ROW && sound(point_.stmt);
        if (row)
            sink_(point_.stmt);
        sqlite3_reset(point_.stmt);
        return row;
    }

    // Looks at the rowids after `last` one by one; moves `last` to the first one readable.
    bool probeForward(sqlite3_int64& last) {
        for (sqlite3_int64 id = last + 1; id <= last + kWindow && id < kMax; ++id) {
            if (probe(id)) {
                last = id;
                return true;
            }
        }
        return false;
    }

    // Jumps ever further past `last` until reading works again, then looks back over what the
    // jump passed. False when nothing more can be read.
    bool jumpPast(sqlite3_int64& last) {
        for (sqlite3_int64 gap = 2 * kWindow;
             last<kMax - gap; gap = gap> kMax / 2 ? kMax : gap * 2) {
            const sqlite3_int64 from = last + gap;
            bool progressed = false;
            sqlite3_int64 reached = from;
            const bool more = streamFrom(from, reached, &progressed);
            int misses = 0;
            for (sqlite3_int64 id = from; id > last + kWindow && misses < kWindow; --id)
                misses = probe(id) ? 0 : misses + 1;
            if (progressed || !more) {
                last = reached;
                return more;
            }
        }
        return false;
    }

    Sink sink_;
    StmtGuard stream_;
    StmtGuard point_;
    PageCheck check_;
    const QSet<qint64>* lostRows_;
    QSet<sqlite3_int64> cut_;
};

// The tables and indexes of the damaged file, from every entry of its schema table that can be
// read. Where pages of the schema are damaged, SQLite loads the entries before the damage, so
// the rows of those tables can be salvaged; the entries found past it are made again in the
// fresh file, but their rows cannot be reached. `roots` gathers the root page of every entry
// read, the engine's own included.
std::vector<SchemaObject> readSchema(sqlite3* db, std::vector<qint64>* roots = nullptr) {
    // A schema that breaks off while it loads fails the first statement; the next one is
    // compiled against the part that loaded (the connection is in recovery mode).
    for (int attempt = 0; attempt < 2; ++attempt) {
        StmtGuard probe;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master", -1, &probe.stmt, nullptr) ==
            SQLITE_OK)
            break;
    }
    // The entries are read without their text first: a text that runs on into a damaged
    // overflow page then loses only itself, and the table's root page is still known.
    std::vector<std::pair<sqlite3_int64, SchemaObject>> entries;
    RowSalvage(
        db, QStringLiteral("sqlite_master"),
        [&](sqlite3_stmt* row) {
            // rowid, type, name, tbl_name, rootpage
            const QString name = columnText(row, 2);
            if (roots)
                roots->push_back(sqlite3_column_int64(row, 4));
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                return;
            entries.push_back({sqlite3_column_int64(row, 0),
                               {columnText(row, 1), name, {}, sqlite3_column_int64(row, 4)}});
        },
        QStringLiteral("type, name, tbl_name, rootpage"))
        .run();
    std::vector<SchemaObject> objects;
    StmtGuard text;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE rowid = ?", -1, &text.stmt,
                       nullptr);
    PageCheck check(db);
    for (auto& [rowid, object] : entries) {
        sqlite3_reset(text.stmt);
        sqlite3_bind_int64(text.stmt, 1, rowid);
        const bool read = sqlite3_step(text.stmt) == SQLITE_ROW && check.look() == SQLITE_OK;
        if (read && sqlite3_column_type(text.stmt, 0) == SQLITE_TEXT)
            object.sql = columnText(text.stmt, 0).toUtf8();
        // An index of the engine's own has no text; a table whose text was lost is still
        // listed, for its rows.
        else if (read || object.type != QLatin1String("table"))
            continue;
        objects.push_back(std::move(object));
    }
    sqlite3_reset(text.stmt);
    return objects;
}

// Hands each column of a table of the fresh file, in their order, to `take` as the row of
// PRAGMA table_info (1: its name, 2: its declared type).
void forEachColumn(sqlite3* db, const QString& table,
                   const std::function<void(sqlite3_stmt*)>& take) {
    StmtGuard info;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &info.stmt, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(info.stmt) == SQLITE_ROW)
        take(info.stmt);
}

// What the rows of a table of the fresh file hold, column by column; a row of the damaged file
// carries no fewer than `fewest` columns.
TableShape shapeOf(sqlite3* db, const QString& table, int fewest) {
    TableShape shape;
    forEachColumn(db, table, [&](sqlite3_stmt* column) {
        shape.columns.push_back(ColumnKindOf(columnText(column, 2)));
    });
    shape.fewestColumns = std::min(fewest, int(shape.columns.size()));
    return shape;
}

// The columns of a table of the fresh file, in their order.
QStringList columnsOf(sqlite3* db, const QString& table) {
    QStringList names;
    forEachColumn(db, table, [&](sqlite3_stmt* column) { names << columnText(column, 1); });
    return names;
}

// What was copied of one table.
struct Salvaged {
    int rows = 0;
    bool damaged = false;  // the reading met damage: rows past it may be missing
    int cut = 0;           // rows left out, part of them having lain on a damaged page
};

// Copies the readable rows of table `source` of the damaged file into table `table` of the
// fresh file, keeping their rowids; the rows of `lostRows` are left out as cut.
Salvaged salvageTable(sqlite3* from, const QString& source, sqlite3* to, const QString& table,
                      const QSet<qint64>& lostRows) {
    StmtGuard write;
    int copied = 0;
    // The first write that failed, in its own words: a full disk or a failing write may take
    // the fresh file's whole transaction with it, its tables too, so that every row after it
    // would fail for a table that is no longer there.
    std::optional<DbError> failure;
    RowSalvage salvage(
        from, source,
        [&](sqlite3_stmt* read) {
            if (!write.stmt || failure)
                return;
            sqlite3_reset(write.stmt);
            for (int i = 0; i < sqlite3_column_count(read); ++i)
                sqlite3_bind_value(write.stmt, i + 1, sqlite3_column_value(read, i));
            const int rc = sqlite3_step(write.stmt);
            if (rc == SQLITE_DONE)
                ++copied;
            else if ((rc & 0xff) != SQLITE_CONSTRAINT)
                failure = ErrorFromSqlite(to, rc, kSource);  // the repair stops
            // A row refused here (a repeat) is left out.
        },
        QStringLiteral("*"), &lostRows);
    if (!salvage.ready())
        return {0, true};
    // The damaged file's columns are written by position into the fresh table, which may have
    // more of them (fields of the catalogue's schema that the file lacked).
    const QStringList freshColumns = columnsOf(to, table);
    const QStringList readColumns = salvage.columnNames();
    if (readColumns.size() > freshColumns.size())
        return {0, true};
    QStringList names{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?")};
    for (qsizetype i = 0; i < readColumns.size(); ++i) {
        names << quotedName(freshColumns[i]);
        marks << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quotedName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
            .toUtf8();
    if (sqlite3_prepare_v2(to, sql.constData(), -1, &write.stmt, nullptr) != SQLITE_OK)
        return {0, true};
    const bool damaged = salvage.run();
    // Rows that were read but could not be written would be counted as lost to the damage.
    if (failure)
        throw *failure;
    return {copied, damaged, salvage.cut()};
}

// The damaged file opened for reading only, as it lies: no lock taken, no journal beside it
// played back into it, nothing written.
sqlite3* openUntouched(const QString& path, const QByteArray& key,
                       sqlite3* (*open)(const QString&, int)) {
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?immutable=1");
    sqlite3* db = open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!key.isEmpty()) {
        const QByteArray text = KeyTextFor(key, path);
        sqlite3_key(db, text.constData(), int(text.size()));
    }
    // Lets SQLite read a file that is shorter than its header says, and load the readable part
    // of a damaged schema, instead of refusing it whole.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    return db;
}

// A byte copy of the damaged file whose schema holds only entries of its own, each naming a
// tree of table rows that the file's own schema no longer leads to or that cannot be loaded
// (a table whose entry was lost but whose root page is known, or a tree whose parent page was
// lost): their rows are then read through these entries, under the columns of the fresh
// file's table.
class PatchedCopy {
  public:
    PatchedCopy(const QString& original, QByteArray key, sqlite3* (*open)(const QString&, int))
        : original_(original), key_(std::move(key)), open_(open) {}
    ~PatchedCopy() {
        reader_.reset();
        if (!path_.isEmpty()) {
            QFile::remove(path_);
            QFile::remove(path_ + QStringLiteral("-journal"));
        }
    }

    // Asks for the table of `columns` whose b-tree begins at `rootPage`; returns the name to
    // read it under, "" when the copy cannot be made or given the entry.
    QString add(qint64 rootPage, const QStringList& columns) {
        if (rootPage < 2 || columns.isEmpty() || failed_ || !ensureCopy())
            return {};
        const QString name = QStringLiteral("vyx salvage %1").arg(++count_);
        QStringList quoted;
        for (const QString& column : columns)
            quoted << quotedName(column);
        const QByteArray create =
            QStringLiteral("CREATE TABLE %1(%2)").arg(quotedName(name), quoted.join(u',')).toUtf8();
        StmtGuard insert;
        const char* sql =
            "INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) VALUES ('table', ?, "
            "?, ?, ?)";
        for (int attempt = 0; attempt < 2 && !insert.stmt; ++attempt) {
            if (sqlite3_prepare_v2(writer_.db, sql, -1, &insert.stmt, nullptr) != SQLITE_OK) {
                sqlite3_finalize(insert.stmt);
                insert.stmt = nullptr;
            }
        }
        if (!insert.stmt)
            return {};
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(insert.stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.stmt, 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.stmt, 3, rootPage);
        sqlite3_bind_text(insert.stmt, 4, create.constData(), int(create.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert.stmt) != SQLITE_DONE)
            return {};
        reader_.reset();
        return name;
    }

    // A connection that has loaded the entries added so far.
    sqlite3* reader() {
        if (!reader_) {
            reader_ = std::make_unique<HandleGuard>();
            reader_->db = openUntouched(path_, key_, open_);
        }
        return reader_->db;
    }

  private:
    bool ensureCopy() {
        if (writer_.db)
            return true;
        try {
            copy_.emplace(original_);
        } catch (const DbError&) {
            failed_ = true;
            return false;
        }
        path_ = copy_->path();
        // The copy's own schema is emptied: its damaged pages could stop the entries given
        // here from being written or loaded.
        if (!copyContents(original_, path_) || !ClearSchemaOfCopy(path_, key_)) {
            failed_ = true;
            return false;
        }
        try {
            writer_.db = open_(path_, SQLITE_OPEN_READWRITE);
        } catch (const DbError&) {
            failed_ = true;
            return false;
        }
        if (!key_.isEmpty()) {
            const QByteArray text = KeyTextFor(key_, path_);
            sqlite3_key(writer_.db, text.constData(), int(text.size()));
        }
        sqlite3_exec(writer_.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        sqlite3_exec(writer_.db, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
        return true;
    }

    // First, so that the copy stays held until the handles on it are closed.
    std::optional<RepairCopy> copy_;
    QString original_;
    QByteArray key_;
    sqlite3* (*open_)(const QString&, int);
    QString path_;
    HandleGuard writer_;
    std::unique_ptr<HandleGuard> reader_;
    int count_ = 0;
    bool failed_ = false;
};

bool hasIndex(sqlite3* db, const QString& name) {
    StmtGuard find;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", -1,
                       &find.stmt, nullptr);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(find.stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return sqlite3_step(find.stmt) == SQLITE_ROW;
}

// A failure of the file being written rather than of the entry being made again.
bool writeFailure(int rc) {
    switch (rc & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

// The rows of a table as the damaged file counts them: the engine counts through the smallest
// index of the table, which damage to the table's own pages may have spared. Nothing when any
// page of what it counts through cannot be read.
std::optional<qint64> countedRows(sqlite3* db, const QString& table) {
    StmtGuard count;
    const QByteArray sql =
        QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &count.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(count.stmt) != SQLITE_ROW)
        return std::nullopt;
    const qint64 rows = sqlite3_column_int64(count.stmt, 0);
    if (sqlite3_step(count.stmt) != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

// True when pages of the file read under this password, though the engine could read nothing
// of its schema: the file is a catalogue of this password whose schema was damaged, its first
// page perhaps with it (whose salt, in the clear, still keys the others).
bool pagesReadable(const QString& path, const QByteArray& key) {
    return !key.isEmpty() && PageReader(path, key).isOpen();
}

void execOrThrow(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ErrorFromSqlite(db, sqlite3_errcode(db), kSource);
}

// What one repair works on, from the damaged file read to the fresh file written. The stages
// below each take what the ones before them left here and add their own part.
struct RepairState {
    // Given before the stages.
    QString path;    // the damaged file, named in what the repair throws
    QString source;  // the file the rows are read from: the damaged one, or its played-back copy
    QByteArray key;
    const std::vector<TableDef>* schema = nullptr;  // what the file is known to hold
    sqlite3* (*open)(const QString&, int) = nullptr;
    sqlite3* from = nullptr;            // the source, opened untouched
    std::vector<SchemaObject> objects;  // the entries of its schema that could be read
    std::vector<qint64> namedRoots;     // the root pages those entries name
    sqlite3* to = nullptr;              // the fresh file, inside its one transaction

    // The fresh schema: the tables made, in the file's order, and the columns each was made
    // with from the file's own entry, before any field the file lacked was added.
    std::vector<QString> tables;
    QHash<QString, int> ownColumns;

    // What was read of each table made, in the order of `tables`.
    struct Reading {
        QString table;
        Salvaged kept{0, false};
        bool known = false;  // some tree of its rows was found
    };
    std::vector<Reading> readings;
    // Trees whose rows are read through the patched copy: the reading each adds to, and its
    // root page.
    using Trees = std::vector<std::pair<size_t, qint64>>;
    Trees lostEntries;

    RepairReport report;

    // The source's pages as they lie, read apart from the engine.
    std::unique_ptr<PageReader> pages;
    // The rows of the table tree at `rootPage` that run onto pages that cannot be read whole.
    QSet<qint64> lostRowsOf(qint64 rootPage) {
        if (!pages)
            pages = std::make_unique<PageReader>(source, key);
        return rootPage >= 2 ? RowsRunningOntoLostPages(*pages, rootPage) : QSet<qint64>();
    }
};

// Stage: the fresh schema. Makes in the fresh file every table and index of the damaged file's
// entries that can be made again, in their order (an entry whose text was lost or does not
// compile is left out, with what depends on it), then every table, field and index of the known
// schema that those lacked. Fills `tables` and `ownColumns`. Throws where the fresh file cannot
// be written (a table left out for that would look lost), and 3049 when no table was made.
void makeFreshSchema(RepairState& state) {
    const auto make = [&](const QByteArray& sql) {
        const int rc = sqlite3_exec(state.to, sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && writeFailure(rc))
            throw ErrorFromSqlite(state.to, rc, kSource);
        return rc == SQLITE_OK;
    };
    QSet<QString> made;
    for (const SchemaObject& object : state.objects) {
        const bool table = object.type == QLatin1String("table");
        if (!table && object.type != QLatin1String("index"))
            continue;
        if (!object.sql.isEmpty() && make(object.sql) && table) {
            state.tables.push_back(object.name);
            made.insert(object.name.toLower());
            state.ownColumns.insert(object.name.toLower(),
                                    int(columnsOf(state.to, object.name).size()));
        }
    }
    for (const TableDef& def : *state.schema) {
        if (!made.contains(def.name.toLower())) {
            if (!make(CreateTableSql(def).toUtf8()))
                continue;
            state.tables.push_back(def.name);
            made.insert(def.name.toLower());
        } else {
            const QStringList present = columnsOf(state.to, def.name);
            for (const FieldDef& field : def.fields) {
                if (!present.contains(field.name, Qt::CaseInsensitive))
                    make(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                             .arg(QuoteIdentifier(def.name), ColumnSql(field, false))
                             .toUtf8());
            }
        }
        for (const IndexDef& index : def.indexes) {
            if (!hasIndex(state.to, StoredIndexName(def.name, index.name)))
                make(CreateIndexSql(def.name, index).toUtf8());
        }
    }
    if (state.tables.empty())
        throw nothingSalvaged(state.path);
}

// Stage: the known tables. For each table made, in order: notes the rows the damaged file
// counts for it (report.rowsBefore, where it can count them), and copies the rows its own entry
// still reaches. A table whose entry was lost or does not load, but whose root page an entry
// still names, is put in `lostEntries` for the next stage. Fills `readings`, one per table.
// Throws a failed write of the fresh file (see salvageTable).
void salvageKnownTables(RepairState& state) {
    for (const QString& table : state.tables) {
        if (const auto before = countedRows(state.from, table))
            state.report.rowsBefore.emplace_back(table, *before);
        RepairState::Reading reading{table};
        if (RowSalvage(state.from, table, {}).ready()) {
            reading.known = true;
            qint64 root = 0;
            for (const SchemaObject& object : state.objects) {
                if (object.type == QLatin1String("table") &&
                    object.name.compare(table, Qt::CaseInsensitive) == 0)
                    root = object.rootPage;
            }
            reading.kept = salvageTable(state.from, table, state.to, table, state.lostRowsOf(root));
        } else {
            for (const SchemaObject& object : state.objects) {
                if (object.type != QLatin1String("table") ||
                    object.name.compare(table, Qt::CaseInsensitive) != 0 || object.rootPage < 2)
                    continue;
                reading.known = true;
                state.lostEntries.push_back({state.readings.size(), object.rootPage});
                break;
            }
        }
        state.readings.push_back(std::move(reading));
    }
}

// Reads the rows of each tree of `trees` through the patched copy into its reading's table,
// adding to what the reading kept. Every entry is added before the copy is opened to read
// them: each opening derives the key again. A tree the copy cannot be given counts as damage.
void readTreesFromCopy(RepairState& state, PatchedCopy& patched, const RepairState::Trees& trees) {
    std::vector<QString> aliases;
    for (const auto& [reading, root] : trees)
        aliases.push_back(patched.add(root, columnsOf(state.to, state.readings[reading].table)));
    for (size_t i = 0; i < trees.size(); ++i) {
        RepairState::Reading& reading = state.readings[trees[i].first];
        const Salvaged kept = aliases[i].isEmpty()
                                  ? Salvaged{0, true}
                                  : salvageTable(patched.reader(), aliases[i], state.to,
                                                 reading.table, state.lostRowsOf(trees[i].second));
        reading.kept.rows += kept.rows;
        reading.kept.damaged = reading.kept.damaged || kept.damaged;
        reading.kept.cut += kept.cut;
    }
}

// Stage: the lost entries. Reads the tables of `lostEntries` from their root pages through the
// patched copy.
void salvageLostEntries(RepairState& state, PatchedCopy& patched) {
    readTreesFromCopy(state, patched, state.lostEntries);
}

// Stage: the orphaned trees. The rows of a table whose reading met damage, or that no tree was
// found for, may still lie on whole pages that nothing leads to any more: a tree of them whose
// rows fit one of these tables alone (at most 32 of them are looked for) is read as that
// table's, through the patched copy, and the table is then known and counted as damaged (what
// lay under the lost page above the tree cannot be known to be whole).
void salvageOrphanedTrees(RepairState& state, PatchedCopy& patched) {
    std::vector<size_t> wanting;
    std::vector<TableShape> shapes;
    for (size_t i = 0; i < state.readings.size() && shapes.size() < 32; ++i) {
        if (state.readings[i].known && !state.readings[i].kept.damaged)
            continue;
        const QString& table = state.readings[i].table;
        wanting.push_back(i);
        shapes.push_back(shapeOf(
            state.to, table,
            state.ownColumns.value(table.toLower(), int(columnsOf(state.to, table).size()))));
    }
    if (wanting.empty())
        return;
    PageReader pages(state.source, state.key);
    RepairState::Trees orphaned;
    for (const OrphanedTree& tree : FindOrphanedTrees(pages, state.namedRoots, shapes)) {
        RepairState::Reading& reading = state.readings[wanting[size_t(tree.shape)]];
        reading.known = true;
        reading.kept.damaged = true;
        orphaned.push_back({wanting[size_t(tree.shape)], tree.rootPage});
    }
    readTreesFromCopy(state, patched, orphaned);
}

// Stage: the report. The rows kept of every table, in order; the tables no tree of rows was
// found for (lost), and those whose reading met damage.
void reportReadings(RepairState& state) {
    for (const RepairState::Reading& reading : state.readings) {
        state.report.rowsKept.emplace_back(reading.table, reading.kept.rows);
        if (reading.kept.cut > 0)
            state.report.rowsCut.emplace_back(reading.table, reading.kept.cut);
        if (!reading.known)
            state.report.lost.push_back(reading.table);
        else if (reading.kept.damaged)
            state.report.damaged.push_back(reading.table);
    }
}

// The stages from the fresh schema to the report, run into the new, empty file `fresh` inside
// one transaction that is committed only when all are done: a repair stopped on the way
// leaves no half-written catalogue that could pass for a whole one.
void salvageInto(RepairState& state, const QString& fresh) {
    HandleGuard to;
    to.db = state.open(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!state.key.isEmpty())
        sqlite3_key(to.db, state.key.constData(), int(state.key.size()));
    execOrThrow(to.db, "PRAGMA journal_mode = DELETE");
    execOrThrow(to.db, "PRAGMA synchronous = EXTRA");
    execOrThrow(to.db, "BEGIN");
    state.to = to.db;
    makeFreshSchema(state);
    salvageKnownTables(state);
    PatchedCopy patched(state.source, state.key, state.open);
    salvageLostEntries(state, patched);
    salvageOrphanedTrees(state, patched);
    reportReadings(state);
    execOrThrow(to.db, "COMMIT");
    state.to = nullptr;
}

// Stage: the swap into place. Keeps the damaged original, and any journal of it, beside the
// repaired file `fresh` (report.keptPath), then gives `fresh` the original's name. The original
// keeps its own name until the repaired file takes it in one rename, so that a program stopped
// at any point here leaves a catalogue under that name; where the swap fails, the original and
// its journal are put back as they were and `fresh` is removed.
void swapIntoPlace(const QString& path, const QString& fresh, RepairReport& report) {
    const QString kept = KeptAsidePath(path);
    const QString journal = path + QStringLiteral("-journal");
    if (!KeepAside(path, kept)) {
        QFile::remove(fresh);
        throw DbError(errc::RepairFailed,
                      QStringLiteral("The database '%1' could not be repaired: the damaged file "
                                     "could not be set aside.")
                          .arg(path),
                      kSource);
    }
    // A journal left beside the repaired file would be played back into it.
    const bool journalKept =
        QFileInfo::exists(journal) && KeepAside(journal, kept + QStringLiteral("-journal"));
    if (journalKept)
        QFile::remove(journal);
    try {
        ReplaceFile(fresh, path);
    } catch (...) {
        if (journalKept)
            platform::RenameDurably(kept + QStringLiteral("-journal"), journal);
        QFile::remove(kept);
        throw;
    }
    report.keptPath = kept;
}

}  // namespace

bool Database::canSalvage(const QString& path, const QString& password) {
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return false;
    HandleGuard from;
    try {
        from.db = openUntouched(path, password.toUtf8(), &Database::openHandle);
    } catch (const DbError&) {
        return false;
    }
    for (const SchemaObject& object : readSchema(from.db)) {
        if (object.type == QLatin1String("table"))
            return true;
    }
    return pagesReadable(path, password.toUtf8());
}

RepairReport Database::repair(const QString& path, const QString& password,
                              const RepairFinish& finish, const std::vector<TableDef>& schema) {
    if (!QFileInfo(path).isFile())
        throw DbError(errc::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                      kSource);
    if (QFileInfo(path).size() == 0)
        throw nothingSalvaged(path);

    RepairState state;
    state.path = path;
    state.key = password.toUtf8();
    state.schema = &schema;
    state.open = &Database::openHandle;
    // What a cut-off write left in its journal is not salvaged: the rows are read from the file
    // as its last committed write left it.
    struct PlayedBack {
        QString path;
        ~PlayedBack() {
            if (!path.isEmpty()) {
                QFile::remove(path);
                QFile::remove(path + QStringLiteral("-journal"));
            }
        }
    } playedBack;
    if (hotJournalBeside(path, password))
        playedBack.path = playedBackCopy(path, password);
    state.source = playedBack.path.isEmpty() ? path : playedBack.path;
    HandleGuard from;
    from.db = openUntouched(state.source, state.key, state.open);
    state.from = from.db;
    state.objects = readSchema(from.db, &state.namedRoots);
    // Where no entry of the schema can be read (its first page lost, or the pages of its
    // entries), the tables' trees are found as any others that nothing leads to, under the
    // known schema.
    if (std::none_of(
            state.objects.begin(), state.objects.end(),
            [](const SchemaObject& object) { return object.type == QLatin1String("table"); }) &&
        (schema.empty() || !pagesReadable(state.source, state.key)))
        throw nothingSalvaged(path);

    // Copies that earlier repairs of the file left when they were stopped go first.
    RemoveLeftoverRepairCopies(path);
    const RepairCopy freshCopy(path);
    const QString fresh = freshCopy.path();
    try {
        salvageInto(state, fresh);
        if (finish) {
            const std::unique_ptr<Database> repaired = open(fresh, password);
            finish(*repaired, state.report);
            repaired->close();
        }
    } catch (...) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(from.db);
    from.db = nullptr;
    state.from = nullptr;

    swapIntoPlace(path, fresh, state.report);
    return std::move(state.report);
}

}  // namespace engine
