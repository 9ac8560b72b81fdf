#include "catalogue/locale_formats.h"

#include "platform/services.h"

namespace item = platform::locale_item;

QString LocaleObj::GetShortDateFormat() const {
    return GetLocaleString(item::ShortDate);
}
QString LocaleObj::GetLongDateFormat() const {
    return GetLocaleString(item::LongDate);
}
QString LocaleObj::GetCurrencySymbol() const {
    return GetLocaleString(item::CurrencySymbol);
}
QString LocaleObj::GetTimeFormat() const {
    return GetLocaleString(item::TimeFormat);
}

QString LocaleObj::GetDateTimeFormat() const {
    return GetLocaleString(item::ShortDate) + QLatin1Char(' ') + GetLocaleString(item::TimeFormat);
}

QString LocaleObj::GetLocaleString(int localeItem) const {
    const QString text = platform::services().locale().localeInfo(localeItem);
    // The service's text ends at its first NUL, as a C string would.
    const int nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}
