/*
 * Wraps one prepared SQLite statement for the life of the object: the constructor prepares it,
 * bind or bindValue supply values, step walks result rows, the column readers turn the current row
 * into values, and the destructor finalizes it. Values cross in the program's own forms: Null-like
 * QVariants are bound as SQL NULL and dates as text from StoredFormOf. On reading, an INTEGER
 * column declared BOOLEAN becomes a bool and a DATETIME text in the stored form becomes a
 * QDateTime. Every SQLite failure becomes a DbError through ErrorFromSqlite, tagged with the
 * source given at construction.
 */
#include "catalogue/engine_statement.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_error.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace engine {

namespace {

// Qt 6 no longer counts a QVariant holding a null QString or an invalid date as null, yet both
// are how the program says "no value": they are stored as Null, never as the empty text. An
// empty text that is not null stays the empty text.
bool isNullValue(const QVariant& value) {
    if (value.isNull())
        return true;
    switch (value.typeId()) {
        case QMetaType::QString:
            // The QString is read in place: a null QString counts as Null, while QString("") does
            // not and is stored as ''.
            return static_cast<const QString*>(value.constData())->isNull();
        case QMetaType::QDateTime:
            return !value.toDateTime().isValid();
        case QMetaType::QDate:
            return !value.toDate().isValid();
        default:
            return false;
    }
}

}  // namespace

Statement::Statement(sqlite3* db, const QString& sql, const QString& source)
    : db_(db), source_(source) {
    const QByteArray text = sql.toUtf8();
    // The byte count is passed, so the text needs no terminating NUL; with a null tail pointer
    // only the first statement of the text is prepared.
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_finalize on a null handle is a no-op, so this is harmless whether or not prepare
        // left a handle behind.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw ErrorFromSqlite(db_, rc, source_);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::clear() {
    // Reset comes first because a statement that has been stepped must be reset before it can be
    // bound again.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

void Statement::bind(const QVariantList& params) {
    clear();
    const int expected = parameterCount();
    // The count must match exactly; two placeholders given three values throws General.
    if (params.size() != expected)
        throw DbError(
            errc::General,
            QStringLiteral("Expected %1 parameters, got %2.").arg(expected).arg(params.size()),
            source_);
    // SQLite numbers parameters from 1, so params[0] goes to ?1.
    for (int i = 0; i < params.size(); ++i)
        bindValue(i + 1, params[i]);
}

void Statement::bindValue(int pos, const QVariant& value) {
    int rc = SQLITE_OK;
    if (isNullValue(value)) {
        rc = sqlite3_bind_null(stmt_, pos);
    } else {
        switch (value.typeId()) {
            case QMetaType::Bool:
                // A bool is stored as 1 or 0, the only values a YesNo column's check accepts.
                rc = sqlite3_bind_int(stmt_, pos, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt_, pos, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, pos, value.toDouble());
                break;
            case QMetaType::QString: {
                // Converted from the held text itself, without a copy of the variant.
                const QByteArray utf8 = static_cast<const QString*>(value.constData())->toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` is destroyed at the
                // end of this block.
                rc = sqlite3_bind_text(stmt_, pos, utf8.constData(), int(utf8.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime:
            case QMetaType::QDate: {
                const QByteArray utf8 = StoredFormOf(value).toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, pos, utf8.constData(), int(utf8.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Any other type is bound as its toString() text.
                const QByteArray utf8 = value.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, pos, utf8.constData(), int(utf8.size()),
                                       SQLITE_TRANSIENT);
            }
        }
    }
    if (rc != SQLITE_OK)
        throw ErrorFromSqlite(db_, rc, source_);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is built before the reset so that the reset cannot change the error state it
    // reads; the reset then readies the statement to run again.
    const DbError error = ErrorFromSqlite(db_, rc, source_);
    sqlite3_reset(stmt_);
    throw error;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QVariant Statement::column(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt_, i);
            // The declared type comes from the table column; for a computed column it is null, so
            // such values never become bools or dates.
            const char* decl = sqlite3_column_decltype(stmt_, i);
            if (decl && std::strcmp(decl, "BOOLEAN") == 0)
                return QVariant(v != 0);
            // A value that fits in 32 bits comes back as int: 5 gives int, 5000000000 gives
            // qlonglong.
            if (v >= INT32_MIN && v <= INT32_MAX)
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        // TEXT and BLOB columns both arrive here and are read as UTF-8 text.
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            const QString value = QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i));
            const char* decl = sqlite3_column_decltype(stmt_, i);
            // Only the program's own form becomes a date-time: a text in another form is handed
            // over as stored, so that a row read is compared and written back as it is; its
            // date is read where it is used (StoredClockReading).
            if (decl && std::strcmp(decl, "DATETIME") == 0 &&
                ReadStoredDate(QStringView(value)).isValid()) {
                const QDateTime when = FromStoredDate(value);
                if (when.isValid())
                    return QVariant(when);
            }
            return QVariant(value);
        }
    }
}

bool Statement::isNull(int i) const {
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

QString Statement::text(int i) const {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // A Null column gives a null pointer, so the result is a null QString, not an empty one.
    if (!value)
        return {};
    return QString::fromUtf8(value, sqlite3_column_bytes(stmt_, i));
}

QByteArrayView Statement::utf8(int i) const {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!value)
        return {};
    // The view points into SQLite's own buffer, with no copy.
    return QByteArrayView(value, sqlite3_column_bytes(stmt_, i));
}

bool Statement::isNumber(int i) const {
    const int type = sqlite3_column_type(stmt_, i);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

qint64 Statement::integer(int i) const {
    // SQLite converts a non-integer column by its own rules; Null gives 0, so check isNull first
    // when that matters.
    return sqlite3_column_int64(stmt_, i);
}

}  // namespace engine
