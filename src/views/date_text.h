#pragma once

#include <QString>
#include <QVariant>

// A date-time as the lists show it: the user's short date, and when the time of day is not
// midnight a blank and the time. "" for a value that is not a date.
QString DateText(const QVariant& value);

// The role under which a tree row keeps a cell's date, so that it sorts by time rather than
// by text.
constexpr int DateSortRole = Qt::UserRole + 8;
