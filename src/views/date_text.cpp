#include "views/date_text.h"

#include "catalogue/locale_formats.h"

#include <QDateTime>
#include <QHash>

QString DateText(const QVariant& value) {
    const QDateTime when = value.toDateTime();
    if (value.isNull() || !when.isValid())
        return QString();
    // The formats are read once; a list of many rows would otherwise ask for them per row.
    static const QString dateFormat = LocaleFormats().GetShortDateFormat();
    static const QString timeFormat = LocaleFormats().GetTimeFormat();
    // Formatting through a format string costs microseconds, and the rows of a list share
    // few days and times: each is formatted once.
    static QHash<qint64, QString> days;
    static QHash<int, QString> times;
    constexpr qsizetype kKept = 4096;
    const QDate day = when.date();
    auto known = days.constFind(day.toJulianDay());
    if (known == days.constEnd()) {
        if (days.size() >= kKept)
            days.clear();
        known = days.insert(day.toJulianDay(), day.toString(dateFormat));
    }
    const QTime time = when.time();
    if (time == QTime(0, 0))
        return *known;
    auto knownTime = times.constFind(time.msecsSinceStartOfDay());
    if (knownTime == times.constEnd()) {
        if (times.size() >= kKept)
            times.clear();
        knownTime = times.insert(time.msecsSinceStartOfDay(), time.toString(timeFormat));
    }
    return *known + QLatin1Char(' ') + *knownTime;
}
