#include "catalogue/engine_error.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace engine {

DbError::DbError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
    what_ = QStringLiteral("%1: %2").arg(number_).arg(description_).toUtf8();
}

namespace {

// Constraints are named "<rule>:<field>" by the schema code, so a refused write can be told
// apart and worded like the field rule it broke.
DbError fromConstraint(const QString& message, const QString& source) {
    const int colon = message.lastIndexOf(QLatin1String(": "));
    const QString name = colon >= 0 ? message.mid(colon + 2) : QString();
    const QString field = name.section(QLatin1Char(':'), 1);
    if (name.startsWith(QLatin1String("zl:")))
        return ZeroLengthError(field, source);
    if (name.startsWith(QLatin1String("sz:")))
        return TooLongError(field, source);
    if (name.startsWith(QLatin1String("rg:")))
        return DbError(errc::OutOfRange,
                       QStringLiteral("The value is out of range for field '%1'.").arg(field),
                       source);
    if (name.startsWith(QLatin1String("ty:")))
        return DbError(errc::TypeMismatch,
                       QStringLiteral("Data type mismatch in field '%1'.").arg(field), source);
    if (message.contains(QLatin1String("UNIQUE constraint failed")))
        return DbError(errc::DuplicateKey,
                       QStringLiteral("The changes you requested to the table were not "
                                      "successful because they would create duplicate values "
                                      "in the index, primary key, or relationship."),
                       source);
    if (message.contains(QLatin1String("NOT NULL constraint failed")))
        return DbError(errc::NullKey,
                       QStringLiteral("Index or primary key can't contain a Null value."), source);
    return DbError(errc::General, message, source);
}

// A file that cannot be opened or made may lie in a folder that cannot be written: SQLite makes
// its journal (or the new file) there, and says only that it cannot open a file.
bool inReadOnlyFolder(const QString& file) {
    if (file.isEmpty())
        return false;
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return folder.isDir() && ::access(QFile::encodeName(folder.filePath()).constData(), W_OK) != 0;
}

// A file that is there but that this user may not read: SQLite says only that it cannot open
// a file, and a folder that cannot be written would be blamed for it.
bool cannotBeRead(const QString& file) {
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return ::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), R_OK, AT_EACCESS) != 0;
}

}  // namespace

QString CatalogueDiskFullText() {
    return QStringLiteral("The disk that holds the catalogue is full");
}

DbError ZeroLengthError(const QString& field, const QString& source) {
    return DbError(errc::ZeroLength,
                   QStringLiteral("Field '%1' can't be a zero-length string.").arg(field), source);
}

DbError TooLongError(const QString& field, const QString& source) {
    return DbError(errc::TooLong,
                   QStringLiteral("The field '%1' is too small to accept the amount of data you "
                                  "attempted to add.")
                       .arg(field),
                   source);
}

bool DbError::lostTheFile() const {
    return (engineCode_ & 0xff) == SQLITE_IOERR || engineCode_ == SQLITE_READONLY_DBMOVED;
}

namespace {

// The file a connection has open, or "" for a failed open without a path.
QString fileOf(sqlite3* db, const QString& path) {
    if (!path.isEmpty())
        return path;
    const char* open = db ? sqlite3_db_filename(db, "main") : nullptr;
    return open ? QString::fromUtf8(open) : QString();
}

// True when the file lies on a file system mounted read-only (a locked card, a CD, a medium
// the system remounted after errors).
bool onReadOnlyMedium(const QString& file) {
    struct statvfs fs {};
    const QString folder = QFileInfo(file).absolutePath();
    return !file.isEmpty() && ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 &&
           (fs.f_flag & ST_RDONLY) != 0;
}

DbError translated(sqlite3* db, int rc, const QString& source, const QString& path);

}  // namespace

DbError ErrorFromSqlite(sqlite3* db, int rc, const QString& source, const QString& path) {
    DbError error = translated(db, rc, source, path);
    error.setEngineCode(rc);
    return error;
}

namespace {

DbError translated(sqlite3* db, int rc, const QString& source, const QString& path) {
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return DbError(errc::Unreadable, QStringLiteral("Unrecognized database format."),
                           source);
        case SQLITE_CONSTRAINT:
            return fromConstraint(message, source);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbError(errc::Locked, QStringLiteral("The file is in use: %1").arg(message),
                           source);
        case SQLITE_FULL:
            return DbError(errc::DiskFull, message, source);
        case SQLITE_READONLY:
        case SQLITE_PERM: {
            const QString file = fileOf(db, path);
            // The engine says only that it may not write; what stops it is said.
            if (rc == SQLITE_READONLY_DBMOVED)
                return DbError(errc::ReadOnly,
                               QStringLiteral("The catalogue %1 was replaced or changed by "
                                              "another program while it was open.")
                                   .arg(file),
                               source);
            if (onReadOnlyMedium(file))
                return DbError(errc::ReadOnly,
                               QStringLiteral("The catalogue %1 is on a medium that cannot be "
                                              "written.")
                                   .arg(file),
                               source);
            return DbError(errc::ReadOnly,
                           QStringLiteral("The database can't be written: %1").arg(message),
                           source);
        }
        case SQLITE_CANTOPEN: {
            const QString file = fileOf(db, path);
            if (cannotBeRead(file))
                return DbError(errc::ReadOnly,
                               QStringLiteral("The file '%1' cannot be read: you have no "
                                              "permission to read it.")
                                   .arg(QFileInfo(file).absoluteFilePath()),
                               source);
            if (inReadOnlyFolder(file))
                return DbError(errc::ReadOnly,
                               QStringLiteral("The database can't be written: the folder '%1' "
                                              "is read-only.")
                                   .arg(QFileInfo(file).absolutePath()),
                               source);
            return DbError(errc::FileNotFound,
                           QStringLiteral("The file can't be opened: %1").arg(message), source);
        }
        default:
            break;
    }
    // A page that fails its check as it is read (damage written while the file is open, read
    // by a connection that holds the pages before it) is given by the cipher as the bare
    // error code, with no words of its own; every SQL error the engine finds has its own.
    if (rc == SQLITE_ERROR && message == QString::fromUtf8(sqlite3_errstr(SQLITE_ERROR)))
        return DbError(errc::Unreadable, QStringLiteral("Unrecognized database format."), source);
    // A copy made by the cipher's export (a backup, a new key) hands over the failure of its
    // own writes in their words only, under the bare error code.
    if (rc == SQLITE_ERROR && message == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
        return DbError(errc::DiskFull, message, source);
    // A schema entry that does not parse is damage to the file, whatever code SQLite gives it.
    if (message.startsWith(QLatin1String("malformed database schema")))
        return DbError(errc::Unreadable, QStringLiteral("Unrecognized database format."), source);
    if (message.startsWith(QLatin1String("no such table")))
        return DbError(errc::NoSuchTable, message, source);
    if (message.startsWith(QLatin1String("table ")) &&
        message.endsWith(QLatin1String("already exists")))
        return DbError(errc::TableExists, message, source);
    if (message.startsWith(QLatin1String("duplicate column name")))
        return DbError(errc::FieldExists, message, source);
    return DbError(errc::General, message, source);
}

}  // namespace

}  // namespace engine
