/*
 * Extracts a UNC server name: "\\srv\share" gives "srv", while "\\srv" with no further backslash
 * gives the empty text.
 */
#include "platform/path_platform.h"

namespace platform {

QString ServerNameOf(const QString& path) {
    if (!path.startsWith(QLatin1String("\\\\")))
        return QString();
    const int end = path.indexOf(QLatin1Char('\\'), 2);
    return end < 0 ? QString() : path.mid(2, end - 2);
}

}  // namespace platform
