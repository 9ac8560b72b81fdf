#pragma once

#include <QString>

// Format texts of the user's default locale, asked afresh on every call. The program reads
// them once at start-up.
class LocaleFormats {
  public:
    QString GetShortDateFormat() const;
    QString GetLongDateFormat() const;
    QString GetCurrencySymbol() const;
    QString GetTimeFormat() const;
    // The short date format, one blank and the time format.
    QString GetDateTimeFormat() const;

  private:
    QString GetLocaleString(int item) const;
};
