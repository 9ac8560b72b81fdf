#pragma once

#include <QString>

namespace platform {

// Item numbers of the locale service.
namespace locale_item {
constexpr int CurrencySymbol = 0x14;
constexpr int ShortDate = 0x1F;
constexpr int LongDate = 0x20;
constexpr int TimeFormat = 0x1003;
}  // namespace locale_item

// Format texts of the user's default locale, in the locale service's own notation (Qt's
// date-format notation here). An item the service does not know gives the empty text.
class LocaleService {
  public:
    virtual ~LocaleService() = default;
    virtual QString localeInfo(int item) const = 0;
};

// The user's locale as Qt reports it for the system.
class QtLocaleService : public LocaleService {
  public:
    QString localeInfo(int item) const override;
};

}  // namespace platform
