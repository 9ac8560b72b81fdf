#pragma once

#include <QDateTime>

#include <functional>

namespace platform {

// The current date and time as the program sees it: the system clock, or the one a test set.
QDateTime Now();
void SetClock(std::function<QDateTime()> clock);  // an empty function brings the system clock back

}  // namespace platform
