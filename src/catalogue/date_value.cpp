#include "catalogue/date_value.h"

#include "platform/local_time.h"

#include <algorithm>

namespace engine {

namespace {

// Written and read by hand: Qt's format-string parser costs several microseconds a call,
// which adds up when a folder of many rows is listed.
void putDigits(QChar* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

template <class Char>
int digits(const Char* in, int width) {
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const auto c = char16_t(in[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-MM-DD HH:MM:SS" of 19 characters, in any character width.
template <class Char>
StoredReading readStored(const Char* in, qsizetype size) {
    if (size != 19)
        return {};
    if (in[4] != '-' || in[7] != '-' || in[10] != ' ' || in[13] != ':' || in[16] != ':')
        return {};
    const int parts[6] = {digits(in, 4),      digits(in + 5, 2),  digits(in + 8, 2),
                          digits(in + 11, 2), digits(in + 14, 2), digits(in + 17, 2)};
    for (const int part : parts) {
        if (part < 0)
            return {};
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return {date, time};
}

QString formatted(const QDate& date, const QTime& time) {
    QString text(19, QLatin1Char(' '));
    QChar* out = text.data();
    putDigits(out, date.year(), 4);
    out[4] = QLatin1Char('-');
    putDigits(out + 5, date.month(), 2);
    out[7] = QLatin1Char('-');
    putDigits(out + 8, date.day(), 2);
    putDigits(out + 11, time.hour(), 2);
    out[13] = QLatin1Char(':');
    putDigits(out + 14, time.minute(), 2);
    out[16] = QLatin1Char(':');
    putDigits(out + 17, time.second(), 2);
    return text;
}

// The time of day of an ISO time text ("09", "09:00", "09:00:00", with a fraction), the zone
// another tool may have written after it ("Z", "+02:00") left aside: the reading is the clock
// time as written. Invalid when the text is none.
QTime timeOfDay(QStringView text) {
    if (text.endsWith(u'Z') || text.endsWith(u'z')) {
        text.chop(1);
    } else {
        const qsizetype sign = std::max(text.lastIndexOf(u'+'), text.lastIndexOf(u'-'));
        if (sign > 0)
            text.truncate(sign);
    }
    return QTime::fromString(text.toString(), Qt::ISODate);
}

bool storable(const QDate& date) {
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

}  // namespace

QString ToStoredDate(const QDateTime& value) {
    return value.isValid() && storable(value.date()) ? formatted(value.date(), value.time())
                                                     : QString();
}

QString ToStoredDate(const QDate& value) {
    return storable(value) ? formatted(value, QTime(0, 0)) : QString();
}

StoredReading ReadStoredDate(QByteArrayView utf8) {
    return readStored(utf8.data(), utf8.size());
}

StoredReading ReadStoredDate(QStringView text) {
    return readStored(text.utf16(), text.size());
}

QDateTime FromStoredDate(const QString& text) {
    const StoredReading reading = StoredClockReadingOf(QStringView(text));
    if (!reading.isValid())
        return {};
    // A time that the clocks skip is kept as the reading it is, so that it is shown and written
    // back as stored; it is due when the clocks come to it (platform::DueMoment).
    const QDateTime local(reading.date, reading.time);
    return local.isValid() ? local : platform::ClockReading(reading.date, reading.time);
}

QDateTime StoredClockReading(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime) {
        const QDateTime value = stored.toDateTime();
        return platform::ClockReading(value.date(), value.time());
    }
    if (stored.typeId() != QMetaType::QString)
        return {};
    // The stored form is the reading itself: no local date-time, which looks up the time zone,
    // is made of it.
    const StoredReading reading = StoredClockReadingOf(QStringView(stored.toString()));
    return reading.isValid() ? platform::ClockReading(reading.date, reading.time) : QDateTime();
}

StoredReading StoredClockReadingOf(QByteArrayView utf8) {
    if (utf8.isNull())
        return {};
    const StoredReading reading = ReadStoredDate(utf8);
    if (reading.isValid())
        return reading;
    return StoredClockReadingOf(QStringView(QString::fromUtf8(utf8)));
}

StoredReading StoredClockReadingOf(QStringView text) {
    const StoredReading normal = ReadStoredDate(text);
    if (normal.isValid())
        return normal;
    // A time of day alone (another tool's date without its day): no date, but its time can
    // still be shown.
    if (text.size() >= 3 && text[2] == u':')
        return {QDate(), timeOfDay(text)};
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int year = digits(text.utf16(), 4);
    const int month = digits(text.utf16() + 5, 2);
    const int day = digits(text.utf16() + 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    // A bare date is the reading of its midnight, whether or not the clocks show it.
    if (text.size() == 10)
        return {date, QTime(0, 0)};
    if (text[10] != u'T' && text[10] != u't' && text[10] != u' ')
        return {};
    const QStringView clock = text.mid(11);
    const QTime time = timeOfDay(clock);
    if (!time.isValid())
        return {};
    // "24:00" is the midnight that ends the day.
    if (clock.startsWith(u"24"))
        return {date.addDays(1), time};
    return {date, time};
}

QVariant StoredFormOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return ToStoredDate(value.toDateTime());
        case QMetaType::QDate:
            return ToStoredDate(value.toDate());
        default:
            return value;
    }
}

}  // namespace engine
