#include "views/container_keys.h"

#include "catalogue/object_row.h"

QString ContainerKey(const QString& objectType, const QString& objectName,
                     const QString& objectContainer) {
    return ContainerPathOf(objectType, objectName, objectContainer);
}

QString ListRowKey(std::int32_t objectId) {
    return QStringLiteral("O:%1").arg(objectId);
}

std::int32_t ObjectIdOfRowKey(const QString& key) {
    if (!key.startsWith(QLatin1String("O:")))
        return 0;
    bool ok = false;
    const int id = key.mid(2).toInt(&ok);
    return ok ? id : 0;
}
