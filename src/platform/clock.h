#pragma once

#include <QDateTime>

#include <functional>

namespace platform {

// The current date and time as the program sees it: the system clock, or the one a test set.
QDateTime Now();
void SetClock(std::function<QDateTime()> clock);  // an empty function brings the system clock back

// Has the C library read the system's time-zone file once instead of at every local-time
// conversion (which it does while TZ is unset, and which a listing of many dated rows feels).
// Call it first thing in main(); a TZ already set is left as it is.
void ReadTimeZoneOnce();

}  // namespace platform
