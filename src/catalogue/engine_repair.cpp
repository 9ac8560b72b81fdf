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

// Copies the rows of one table that can still be read, in rowid order. A damaged stretch is
// stepped over by resuming ever further past the last row read.
qint64 salvageTable(sqlite3* from, sqlite3* to, const QString& table) {
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');

    StmtGuard read;
    if (sqlite3_prepare_v2(from,
                           QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid")
                               .arg(quoted)
                               .toUtf8()
                               .constData(),
                           -1, &read.stmt, nullptr) != SQLITE_OK)
        return 0;
    const int columns = sqlite3_column_count(read.stmt) - 1;
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    StmtGuard write;
    if (sqlite3_prepare_v2(to,
                           QStringLiteral("INSERT INTO %1 VALUES (%2)")
                               .arg(quoted, marks.join(QLatin1Char(',')))
                               .toUtf8()
                               .constData(),
                           -1, &write.stmt, nullptr) != SQLITE_OK)
        return 0;

    qint64 copied = 0;
    sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 gap = 1;
    for (int attempts = 0; attempts < 64;) {
        sqlite3_reset(read.stmt);
        sqlite3_bind_int64(read.stmt, 1, last);
        int rc;
        bool progressed = false;
        while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
            last = sqlite3_column_int64(read.stmt, 0);
            progressed = true;
            sqlite3_reset(write.stmt);
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(write.stmt, i + 1, sqlite3_column_value(read.stmt, i + 1));
            if (sqlite3_step(write.stmt) == SQLITE_DONE)
                ++copied;
        }
        if (rc == SQLITE_DONE)
            break;
        if (progressed)
            gap = 1;
        else
            ++attempts;
        if (last > std::numeric_limits<sqlite3_int64>::max() - gap)
            break;
        last = (last == std::numeric_limits<sqlite3_int64>::min()) ? gap - 1 : last + gap;
        gap *= 2;
    }
    return copied;
}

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
                salvageTable(from.db, to.db, object.name);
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
