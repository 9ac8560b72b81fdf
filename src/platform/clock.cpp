#include "platform/clock.h"

#include <QFileInfo>

namespace platform {

namespace {
std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> current;
    return current;
}
}  // namespace

QDateTime Now() {
    // Whole seconds: that is what the catalogue stores.
    const QDateTime now = clock() ? clock()() : QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

void SetClock(std::function<QDateTime()> clockFunction) {
    clock() = std::move(clockFunction);
}

void ReadTimeZoneOnce() {
    static const char* const zoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(zoneFile)))
        return;
    // ":" followed by a path names a zone file; with TZ set the library reads it once.
    qputenv("TZ", QByteArray(":") + zoneFile);
}

}  // namespace platform
