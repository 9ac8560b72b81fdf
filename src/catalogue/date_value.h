#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace engine {

// Dates are kept in the file as fixed-width text "YYYY-MM-DD HH:MM:SS" so that stored values
// compare in time order and never depend on the user's date format; a bare date is midnight.
QString ToStoredDate(const QDateTime& value);
QString ToStoredDate(const QDate& value);

// The stored text back as a date and time; an invalid QDateTime when the text is not one.
QDateTime FromStoredDate(const QString& text);

// A date-like QVariant (QDate, QDateTime) as its stored text; anything else unchanged.
QVariant StoredFormOf(const QVariant& value);

}  // namespace engine
