#include "views/container_keys.h"

#include <cstdio>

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
