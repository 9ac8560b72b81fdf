#include "views/container_keys.h"

#include "catalogue/object_row.h"

#include <cstdio>

QString ContainerKey(const QString& objectType, const QString& objectName,
                     const QString& objectContainer) {
    return ContainerPathOf(objectType, objectName, objectContainer);
}

QString ListRowKey(std::int32_t objectId) {
    // Spelt out rather than through arg(): a list of many rows makes one key per row.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "O:%d", int(objectId));
    return QString::fromLatin1(digits, length);
}

std::int32_t ObjectIdOfRowKey(const QString& key) {
    if (!key.startsWith(QLatin1String("O:")))
        return 0;
    bool ok = false;
    const int id = key.mid(2).toInt(&ok);
    return ok ? id : 0;
}

QString ParentContainerKey(const QString& key) {
    if (key.size() < 2)
        return QString();
    const qsizetype cut = key.lastIndexOf(QLatin1Char('\\'), key.size() - 2);
    return cut < 0 ? QString() : key.left(cut + 1);
}
