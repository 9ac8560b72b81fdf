#include "views/date_text.h"

#include "catalogue/date_value.h"
#include "catalogue/locale_formats.h"
#include "platform/local_time.h"

#include <QDateTime>
#include <QHash>

QDateTime DateOf(const QVariant& value) {
    // A stored text is read as the engine reads a date column: Qt's own reading of text calls
    // a time that the clocks skip no date, and moves a bare date whose midnight they skip.
    if (value.typeId() == QMetaType::QString)
        return engine::FromStoredDate(value.toString());
    return value.toDateTime();
}

namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

// The user's short date, and when the time of day is not midnight a blank and the time.
QString readingText(const QDate& day, const QTime& time) {
    // The formats are read once; a list of many rows would otherwise ask for them per row.
    static const QString dateFormat = LocaleFormats().GetShortDateFormat();
    static const QString timeFormat = LocaleFormats().GetTimeFormat();
    // Formatting through a format string costs microseconds, and the rows of a list share
    // few days and times: each is formatted once.
    static QHash<qint64, QString> days;
    static QHash<int, QString> times;
    constexpr qsizetype kKept = 4096;
    auto known = days.constFind(day.toJulianDay());
    if (known == days.constEnd()) {
        if (days.size() >= kKept)
            days.clear();
        known = days.insert(day.toJulianDay(), day.toString(dateFormat));
    }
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

}  // namespace

QString DateText(const QVariant& value) {
    const QDateTime when = DateOf(value);
    if (value.isNull() || !when.isValid())
        return QString();
    return readingText(when.date(), when.time());
}

ListDate ListDateOf(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return kNoListDate;
    return date.toJulianDay() * kMsecsPerDay + time.msecsSinceStartOfDay();
}

ListDate ListDateOf(const QVariant& value) {
    if (value.isNull())
        return kNoListDate;
    const QDateTime when = DateOf(value);
    return when.isValid() ? ListDateOf(when.date(), when.time()) : kNoListDate;
}

ListDate ListDateOfStored(QByteArrayView utf8) {
    if (utf8.isNull())
        return kNoListDate;
    const engine::StoredReading reading = engine::StoredClockReadingOf(utf8);
    return reading.isValid() ? ListDateOf(reading.date, reading.time) : kNoListDate;
}

QString DateText(ListDate when) {
    if (when == kNoListDate)
        return QString();
    const qint64 day = when >= 0 ? when / kMsecsPerDay : (when - kMsecsPerDay + 1) / kMsecsPerDay;
    return readingText(QDate::fromJulianDay(day),
                       QTime::fromMSecsSinceStartOfDay(int(when - day * kMsecsPerDay)));
}

QString SkippedTimesNotice(std::initializer_list<QDateTime> readings) {
    QString notice;
    for (const QDateTime& reading : readings) {
        if (!platform::ClocksSkip(reading.date(), reading.time()))
            continue;
        notice += QStringLiteral("The clocks skip ") + DateText(reading) +
                  QStringLiteral(": it will be due at ") + DateText(platform::DueMoment(reading)) +
                  QStringLiteral(".\r\n");
    }
    if (!notice.isEmpty())
        notice += QStringLiteral("Press \"OK\" to keep the time as typed.");
    return notice;
}
