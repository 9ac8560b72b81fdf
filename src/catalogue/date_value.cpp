#include "catalogue/date_value.h"

namespace engine {

namespace {
const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString toStoredDate(const QDateTime& value) {
    return value.isValid() ? value.toString(kStoredFormat) : QString();
}

QString toStoredDate(const QDate& value) {
    return value.isValid() ? QDateTime(value, QTime(0, 0)).toString(kStoredFormat) : QString();
}

QDateTime fromStoredDate(const QString& text) {
    return QDateTime::fromString(text, kStoredFormat);
}

QVariant storedFormOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return toStoredDate(value.toDateTime());
        case QMetaType::QDate:
            return toStoredDate(value.toDate());
        default:
            return value;
    }
}

}  // namespace engine
