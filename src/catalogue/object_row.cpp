#include "catalogue/object_row.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"

#include <limits>

namespace {

// The largest plus one; past the largest identifier a field can hold there is none to give, and
// the row is refused rather than given a number that wraps round onto rows already there.
std::int32_t nextAfterLargest(engine::Database& db, const QString& sql, const QString& what) {
    const QVariant largest = db.scalar(sql);
    if (largest.isNull())
        return 1;
    const qint64 next = largest.toLongLong() + 1;
    if (next > std::numeric_limits<std::int32_t>::max())
        throw engine::DbError(engine::errc::OutOfRange,
                              QStringLiteral("No %1 can be added: the catalogue already holds the "
                                             "largest identifier there is.")
                                  .arg(what));
    return std::int32_t(next);
}

}  // namespace

std::int32_t NextObjectID(engine::Database& db) {
    return nextAfterLargest(db, QStringLiteral("SELECT max(ObjectID) FROM Object"),
                            QStringLiteral("item"));
}

std::int32_t NextAnnoID(engine::Database& db) {
    return nextAfterLargest(db, QStringLiteral("SELECT max(AnnoID) FROM Annotation"),
                            QStringLiteral("annotation"));
}

QString ContainerPathOf(const QString& objectType, const QString& objectName,
                        const QString& objectContainer) {
    if (objectType == object_type::Cabinet)
        return objectName + QLatin1Char('\\');
    return objectContainer + objectName + QLatin1Char('\\');
}

QString BeneathCondition(const QString& column) {
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
}

QVariantList BeneathParameters(const QString& containerKey) {
    // The highest character sorts after everything that can follow the key.
    return {containerKey, containerKey + QString::fromUcs4(U"\U0010FFFF")};
}
