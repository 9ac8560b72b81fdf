#include "platform/clock.h"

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

}  // namespace platform
