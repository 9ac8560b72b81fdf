#include "catalogue/date_value.h"

#include "platform/local_time.h"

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

int digits(const QChar* in, int width) {
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char16_t c = in[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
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

QDateTime FromStoredDate(const QString& text) {
    if (text.size() != 19)
        return {};
    const QChar* in = text.constData();
    if (in[4] != u'-' || in[7] != u'-' || in[10] != u' ' || in[13] != u':' || in[16] != u':')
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
    // A stored time that the clocks skipped (written by another tool) reads as they read it.
    return platform::LocalDateTime(date, time);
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
