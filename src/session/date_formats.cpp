#include "session/date_formats.h"

#include "catalogue/locale_formats.h"
#include "session/app_state.h"

namespace {

// Four-digit years and numbers only: a date written in it reads back as the same day in any
// locale.
const QString kFallbackShortDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kFallbackLongDateFormat = QStringLiteral("dddd, d MMMM yyyy");

QString orFallback(const QString& format, const QString& fallback) {
    return format.trimmed().isEmpty() ? fallback : format;
}

}  // namespace

void ReadDateFormats(AppState& state) {
    const LocaleFormats locale;
    state.ShortDateFormat = orFallback(locale.GetShortDateFormat(), kFallbackShortDateFormat);
    state.LongDateFormat = orFallback(locale.GetLongDateFormat(), kFallbackLongDateFormat);
    state.DateTimeFormat = locale.GetDateTimeFormat();
}

QString ShortDateFormatOf(const AppState& state) {
    return orFallback(state.ShortDateFormat, kFallbackShortDateFormat);
}

QString LongDateFormatOf(const AppState& state) {
    return orFallback(state.LongDateFormat, kFallbackLongDateFormat);
}
