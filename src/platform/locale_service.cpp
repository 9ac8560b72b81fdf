#include "platform/locale_service.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

QString QtLocaleService::localeInfo(int item) const {
    const QLocale locale = QLocale::system();
    switch (item) {
        case locale_item::ShortDate:
            return locale.dateFormat(QLocale::ShortFormat);
        case locale_item::LongDate:
            return locale.dateFormat(QLocale::LongFormat);
        case locale_item::CurrencySymbol:
            return locale.currencySymbol();
        case locale_item::TimeFormat: {
            // The long time format without its time-zone part, which a clock time never shows.
            static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
            return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
        }
        default:
            return QString();
    }
}

}  // namespace platform
