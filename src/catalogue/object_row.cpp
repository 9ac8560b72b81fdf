#include "catalogue/object_row.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/rows_as_read.h"

#include <algorithm>
#include <limits>

namespace {

// The largest plus one, 1 in an empty table. A table whose identifiers are all below 1 also
// starts at 1: no identifier handed out is negative or 0.
std::int64_t afterLargest(engine::Database& db, const QString& sql) {
    const std::optional<std::int32_t> largest = HeldIdentifier(db.scalar(sql));
    return largest ? std::max<std::int64_t>(std::int64_t(*largest) + 1, 1) : 1;
}

// Past the largest identifier a field can hold there is none to give, and the row is refused
// rather than given a number that wraps round onto rows already there.
std::int32_t checkedIdentifier(std::int64_t next, const QString& what) {
    if (next > std::numeric_limits<std::int32_t>::max())
        throw engine::DbError(engine::errc::OutOfRange,
                              QStringLiteral("No %1 can be added: the catalogue already holds the "
                                             "largest identifier there is.")
                                  .arg(what));
    return std::int32_t(next);
}

std::int32_t nextAfterLargest(engine::Database& db, const QString& sql, const QString& what) {
    return checkedIdentifier(afterLargest(db, sql), what);
}

// The largest of the identifiers the program can hold. Another tool may have written a text, a
// blob, a fraction or a number past 32 bits into the column, even while the file is open; such
// a value may sort above every held one, and read as a number it would hand out an identifier
// that rows already bear (a text reads as 0, so the next would be 1). The index of the field
// is read from its top down to the first held one.
QString largestHeld(const char* field, const char* table) {
    const QString column = QLatin1String(field);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 DESC LIMIT 1")
        .arg(column, QLatin1String(table), HeldIdentifierSql(column));
}

const QString kLargestObjectId = largestHeld("ObjectID", "Object");

}  // namespace

std::int32_t NextObjectID(engine::Database& db) {
    return nextAfterLargest(db, kLargestObjectId, QStringLiteral("item"));
}

ObjectIdRun::ObjectIdRun(engine::Database& db) : next_(afterLargest(db, kLargestObjectId)) {}

std::int32_t ObjectIdRun::take() {
    if (next_ > std::numeric_limits<std::int32_t>::max())
        throw engine::DbError(engine::errc::OutOfRange,
                              QStringLiteral("The rows cannot all be added: they would need "
                                             "identifiers past the largest there is, %1. None of "
                                             "them was written.")
                                  .arg(std::numeric_limits<std::int32_t>::max()));
    return std::int32_t(next_++);
}

std::int32_t NextAnnoID(engine::Database& db) {
    return nextAfterLargest(db, largestHeld("AnnoID", "Annotation"), QStringLiteral("annotation"));
}

QString BeneathCondition(const QString& column) {
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
}

QVariantList BeneathParameters(const QString& containerKey) {
    // The highest character sorts after everything that can follow the key.
    return {containerKey, containerKey + QString::fromUcs4(U"\U0010FFFF")};
}
