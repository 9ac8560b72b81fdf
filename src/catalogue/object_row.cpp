#include "catalogue/object_row.h"

#include "catalogue/engine_database.h"

std::int32_t NextObjectID(engine::Database& db) {
    const QVariant largest = db.scalar(QStringLiteral("SELECT max(ObjectID) FROM Object"));
    return largest.isNull() ? 1 : largest.toInt() + 1;
}

std::int32_t NextAnnoID(engine::Database& db) {
    const QVariant largest = db.scalar(QStringLiteral("SELECT max(AnnoID) FROM Annotation"));
    return largest.isNull() ? 1 : largest.toInt() + 1;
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
