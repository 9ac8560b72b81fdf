#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <initializer_list>

// A date-time read from a value of the catalogue: a date, or a date's stored text (read through
// an expression, or from a column another tool declared as text). Invalid for anything else.
QDateTime DateOf(const QVariant& value);

// A date-time as the lists show it: the user's short date, and when the time of day is not
// midnight a blank and the time. "" for a value that is not a date.
QString DateText(const QVariant& value);

// What a memo page tells before it stores a reminder's or to-do's times as typed when the clocks
// skip some of them (they go forward over them): when each of those will be due. Empty when the
// clocks show every one of the readings (platform::ClockReading) given.
QString SkippedTimesNotice(std::initializer_list<QDateTime> readings);

// The role under which a tree row keeps a cell's date, so that it sorts by time rather than
// by text.
constexpr int DateSortRole = Qt::UserRole + 8;
