#pragma once

#include <QByteArray>

#include <ctime>

namespace testing_support {

// Puts the process in a time zone (a TZ name such as "Europe/Berlin") for the lifetime of the
// object, and back where it was afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone)
        : wasSet_(qEnvironmentVariableIsSet("TZ")), was_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (wasSet_)
            qputenv("TZ", was_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    bool wasSet_;
    QByteArray was_;
};

}  // namespace testing_support
