// Salvage of a damaged catalogue file into a fresh one.
#include "catalogue/engine_database.h"

#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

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
                                  "be read. The file has been left as it was.")
                       .arg(path),
                   kSource);
}

bool readSchema(sqlite3* db, std::vector<SchemaObject>& objects) {
    StmtGuard stmt;
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                           -1, &stmt.stmt, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt.stmt)) == SQLITE_ROW) {
        objects.push_back(
            {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.stmt, 0))),
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.stmt, 1))),
             QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt.stmt, 2)))});
    }
    return rc == SQLITE_DONE;
}

// Copies the rows of one table that can still be read, keeping their rowids. Reading goes in
// rowid order; where it breaks off, the rowids after the last good one are looked up one by
// one, and past a wide damaged stretch the read jumps ever further and then looks back for the
// rows it jumped over.
class TableSalvage {
  public:
    TableSalvage(sqlite3* from, sqlite3* to, const QString& table) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
        prepare(
            from,
            QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid").arg(quoted),
            stream_);
        prepare(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(quoted),
                point_);
        if (!stream_.stmt || !point_.stmt)
            return;
        columns_ = sqlite3_column_count(stream_.stmt) - 1;
        QStringList names{QStringLiteral("rowid")};
        QStringList marks{QStringLiteral("?")};
        for (int i = 1; i <= columns_; ++i) {
            QString name = QString::fromUtf8(sqlite3_column_name(stream_.stmt, i));
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            names << QLatin1Char('"') + name + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        prepare(to,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoted, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                write_);
    }

    void run() {
        if (!write_.stmt)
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

    void copy(sqlite3_stmt* read) {
        sqlite3_reset(write_.stmt);
        for (int i = 0; i <= columns_; ++i)
            sqlite3_bind_value(write_.stmt, i + 1, sqlite3_column_value(read, i));
        sqlite3_step(write_.stmt);  // a row refused here (a repeat) is left out
    }

    // Reads on from `after`; `last` follows the rows copied. False when the table is done.
    bool streamFrom(sqlite3_int64 after, sqlite3_int64& last, bool* progressed = nullptr) {
        sqlite3_reset(stream_.stmt);
        sqlite3_bind_int64(stream_.stmt, 1, after);
        int rc;
        while ((rc = sqlite3_step(stream_.stmt)) == SQLITE_ROW) {
            last = sqlite3_column_int64(stream_.stmt, 0);
            copy(stream_.stmt);
            if (progressed)
                *progressed = true;
        }
        sqlite3_reset(stream_.stmt);
        return rc != SQLITE_DONE;
    }

    // True when the row `rowid` could be read (and was copied).
    bool probe(sqlite3_int64 rowid) {
        sqlite3_reset(point_.stmt);
        sqlite3_bind_int64(point_.stmt, 1, rowid);
        const bool row = sqlite3_step(point_.stmt) == SQLITE_ROW;
        if (row)
            copy(point_.stmt);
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

    StmtGuard stream_;
    StmtGuard point_;
    StmtGuard write_;
    int columns_ = 0;
};

void execOrThrow(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw errorFromSqlite(db, sqlite3_errcode(db), kSource);
}

}  // namespace

QString Database::repair(const QString& path, const QString& password) {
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
    // Lets SQLite read a file that is shorter than its header says, instead of refusing it
    // whole; nothing is written through this connection.
    sqlite3_exec(from.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    std::vector<SchemaObject> objects;
    if (!readSchema(from.db, objects))
        throw nothingSalvaged(path);
    bool anyTable = false;
    for (const SchemaObject& object : objects)
        anyTable = anyTable || object.type == QLatin1String("table");
    if (!anyTable)
        throw nothingSalvaged(path);

    const QString fresh = temporaryPathBeside(path);
    try {
        HandleGuard to;
        to.db = openHandle(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!key.isEmpty())
            sqlite3_key(to.db, key.constData(), int(key.size()));
        execOrThrow(to.db, "PRAGMA journal_mode = DELETE");
        execOrThrow(to.db, "PRAGMA synchronous = FULL");
        execOrThrow(to.db, "BEGIN");
        for (const SchemaObject& object : objects) {
            if (object.type == QLatin1String("table") || object.type == QLatin1String("index"))
                execOrThrow(to.db, object.sql.constData());
        }
        for (const SchemaObject& object : objects) {
            if (object.type == QLatin1String("table"))
                TableSalvage(from.db, to.db, object.name).run();
        }
        execOrThrow(to.db, "COMMIT");
    } catch (...) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(from.db);
    from.db = nullptr;

    // Keep the damaged original, and any journal of it, beside the repaired file.
    const QString kept = keptAsidePath(path);
    const QString journal = path + QStringLiteral("-journal");
    if (!QFile::rename(path, kept)) {
        QFile::remove(fresh);
        throw DbError(errc::RepairFailed,
                      QStringLiteral("The database '%1' could not be repaired: the damaged file "
                                     "could not be set aside.")
                          .arg(path),
                      kSource);
    }
    if (QFileInfo::exists(journal))
        QFile::rename(journal, kept + QStringLiteral("-journal"));
    try {
        replaceFile(fresh, path);
    } catch (...) {
        QFile::rename(kept, path);
        throw;
    }
    return kept;
}

}  // namespace engine
