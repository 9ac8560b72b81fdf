#include "session/date_formats.h"

#include "catalogue/locale_formats.h"
#include "session/app_state.h"

QString ShortDateFormatOf(const AppState& state) {
    return state.ShortDateFormat.isEmpty() ? LocaleFormats().GetShortDateFormat()
                                           : state.ShortDateFormat;
}

QString LongDateFormatOf(const AppState& state) {
    return state.LongDateFormat.isEmpty() ? LocaleFormats().GetLongDateFormat()
                                          : state.LongDateFormat;
}
