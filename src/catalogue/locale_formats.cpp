/*
 * Fetches each locale format text from the platform services on every call and cuts it at its
 * first NUL; the date-time format joins the short date and time texts with one blank.
 */
#include "catalogue/locale_formats.h"

#include "platform/services.h"

namespace item = platform::locale_item;

QString LocaleFormats::GetShortDateFormat() const {
    return GetLocaleString(item::ShortDate);
}
QString LocaleFormats::GetLongDateFormat() const {
    return GetLocaleString(item::LongDate);
}
QString LocaleFormats::GetCurrencySymbol() const {
    return GetLocaleString(item::CurrencySymbol);
}
QString LocaleFormats::GetTimeFormat() const {
    return GetLocaleString(item::TimeFormat);
}

QString LocaleFormats::GetDateTimeFormat() const {
    return GetLocaleString(item::ShortDate) + QLatin1Char(' ') + GetLocaleString(item::TimeFormat);
}

QString LocaleFormats::GetLocaleString(int localeItem) const {
    const QString text = platform::CurrentServices().locale().localeInfo(localeItem);
    // The service's text ends at its first NUL, as a C string would.
    const int nul = text.indexOf(QChar(u'\0'));
    // Example: "dd/MM/yyyy" followed by a NUL and more characters yields "dd/MM/yyyy"; a text
    // without NUL is returned whole.
    return nul < 0 ? text : text.left(nul);
}
