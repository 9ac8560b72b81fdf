// Salvage of a damaged catalogue file into a fresh one.
#include "catalogue/engine_database.h"

#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <functional>
#include <limits>

namespace engine {

namespace {

const QString kSource = QStringLiteral("Engine.DBEngine");

struct SchemaObject {
    QString type;
    QString name;
    QByteArray sql;
};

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
// jumps ever further and then looks back for the rows it jumped over.
class RowSalvage {
  public:
    using Sink = std::function<void(sqlite3_stmt*)>;

    RowSalvage(sqlite3* from, const QString& table, Sink sink) : sink_(std::move(sink)) {
        const QString quoted = quotedName(table);
        prepare(
            from,
            QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid").arg(quoted),
            stream_);
        prepare(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(quoted),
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

    void run() {
        if (!ready())
            return;
        sqlite3_int64 last = 0;
        bool more = streamFrom(std::numeric_limits<sqlite3_int64>::min(), last);
        while (more) {
            if (probeForward(last)) {
                more = streamFrom(last, last);
                continue;
            }
            more = jumpPast(last);
        }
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
            sink_(stream_.stmt);
            if (progressed)
                *progressed = true;
        }
        sqlite3_reset(stream_.stmt);
        return rc != SQLITE_DONE;
    }

    // True when the row `rowid` could be read (and was handed on).
    bool probe(sqlite3_int64 rowid) {
        sqlite3_reset(point_.stmt);
        sqlite3_bind_int64(point_.stmt, 1, rowid);
        const bool row = sqlite3_step(point_.stmt) == SQLITE_ROW;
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
};

// The tables and indexes of the damaged file, from every entry of its schema table that can be
// read. Where pages of the schema are damaged, SQLite loads the entries before the damage, so
// the rows of those tables can be salvaged; the entries found past it are made again in the
// fresh file, but their rows cannot be reached.
std::vector<SchemaObject> readSchema(sqlite3* db) {
    // A schema that breaks off while it loads fails the first statement; the next one is
    // compiled against the part that loaded (the connection is in recovery mode).
    for (int attempt = 0; attempt < 2; ++attempt) {
        StmtGuard probe;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master", -1, &probe.stmt, nullptr) ==
            SQLITE_OK)
            break;
    }
    std::vector<SchemaObject> objects;
    RowSalvage(db, QStringLiteral("sqlite_master"), [&](sqlite3_stmt* row) {
        // rowid, type, name, tbl_name, rootpage, sql
        if (sqlite3_column_type(row, 5) != SQLITE_TEXT)
            return;
        const QString name = columnText(row, 2);
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            return;
        objects.push_back({columnText(row, 1), name, columnText(row, 5).toUtf8()});
    }).run();
    return objects;
}

// Copies the readable rows of one table into the same table of the fresh file, keeping their
// rowids. Returns the number of rows copied.
int salvageTable(sqlite3* from, sqlite3* to, const QString& table) {
    StmtGuard write;
    int copied = 0;
    int failed = SQLITE_OK;
    RowSalvage salvage(from, table, [&](sqlite3_stmt* read) {
        if (!write.stmt)
            return;
        sqlite3_reset(write.stmt);
        for (int i = 0; i < sqlite3_column_count(read); ++i)
            sqlite3_bind_value(write.stmt, i + 1, sqlite3_column_value(read, i));
        const int rc = sqlite3_step(write.stmt);
        if (rc == SQLITE_DONE)
            ++copied;
        else if ((rc & 0xff) != SQLITE_CONSTRAINT)
            failed = rc;  // the fresh file cannot be written: the repair stops
        // A row refused here (a repeat) is left out.
    });
    if (!salvage.ready())
        return 0;
    QStringList names{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?")};
    for (const QString& name : salvage.columnNames()) {
        names << quotedName(name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quotedName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
            .toUtf8();
    if (sqlite3_prepare_v2(to, sql.constData(), -1, &write.stmt, nullptr) != SQLITE_OK)
        return 0;
    salvage.run();
    // Rows that were read but could not be written would be counted as lost to the damage.
    if (failed != SQLITE_OK)
        throw ErrorFromSqlite(to, failed, kSource);
    return copied;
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

void execOrThrow(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ErrorFromSqlite(db, sqlite3_errcode(db), kSource);
}

}  // namespace

bool Database::canSalvage(const QString& path, const QString& password) {
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return false;
    HandleGuard from;
    try {
        from.db = openHandle(path, SQLITE_OPEN_READONLY);
    } catch (const DbError&) {
        return false;
    }
    const QByteArray key = password.toUtf8();
    if (!key.isEmpty())
        sqlite3_key(from.db, key.constData(), int(key.size()));
    sqlite3_exec(from.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    for (const SchemaObject& object : readSchema(from.db)) {
        if (object.type == QLatin1String("table"))
            return true;
    }
    return false;
}

RepairReport Database::repair(const QString& path, const QString& password,
                              const RepairFinish& finish) {
    if (!QFileInfo(path).isFile())
        throw DbError(errc::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                      kSource);
    if (QFileInfo(path).size() == 0)
        throw nothingSalvaged(path);

    HandleGuard from;
    from.db = openHandle(path, SQLITE_OPEN_READWRITE);
    const QByteArray key = password.toUtf8();
    if (!key.isEmpty())
        sqlite3_key(from.db, key.constData(), int(key.size()));
    // Lets SQLite read a file that is shorter than its header says, and load the readable part
    // of a damaged schema, instead of refusing it whole; nothing is written through this
    // connection.
    sqlite3_exec(from.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    const std::vector<SchemaObject> objects = readSchema(from.db);
    bool anyTable = false;
    for (const SchemaObject& object : objects)
        anyTable = anyTable || object.type == QLatin1String("table");
    if (!anyTable)
        throw nothingSalvaged(path);

    RepairReport report;
    const QString fresh = TemporaryPathBeside(path);
    const auto salvageInto = [&](const QString& into) {
        HandleGuard to;
        to.db = openHandle(into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!key.isEmpty())
            sqlite3_key(to.db, key.constData(), int(key.size()));
        execOrThrow(to.db, "PRAGMA journal_mode = DELETE");
        execOrThrow(to.db, "PRAGMA synchronous = FULL");
        execOrThrow(to.db, "BEGIN");
        // An entry that cannot be made again (damaged text, an index of a lost table) is left
        // out with what depends on it.
        std::vector<QString> tables;
        for (const SchemaObject& object : objects) {
            const bool table = object.type == QLatin1String("table");
            if (!table && object.type != QLatin1String("index"))
                continue;
            const int rc = sqlite3_exec(to.db, object.sql.constData(), nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK && table)
                tables.push_back(object.name);
            // A table left out because the fresh file cannot be written would look lost.
            if (rc != SQLITE_OK && writeFailure(rc))
                throw ErrorFromSqlite(to.db, rc, kSource);
        }
        if (tables.empty())
            throw nothingSalvaged(path);
        for (const QString& table : tables)
            report.rowsKept.emplace_back(table, salvageTable(from.db, to.db, table));
        execOrThrow(to.db, "COMMIT");
    };
    try {
        salvageInto(fresh);
        if (finish) {
            const std::unique_ptr<Database> repaired = open(fresh, password);
            finish(*repaired, report);
            repaired->close();
        }
    } catch (...) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(from.db);
    from.db = nullptr;

    // Keep the damaged original, and any journal of it, beside the repaired file. The original
    // keeps its own name until the repaired file takes it in one rename, so that a program
    // stopped at any point here leaves a catalogue under that name.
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
            QFile::rename(kept + QStringLiteral("-journal"), journal);
        QFile::remove(kept);
        throw;
    }
    report.keptPath = kept;
    return report;
}

}  // namespace engine
