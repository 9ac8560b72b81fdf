#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <limits>

// A date-time read from a value of the catalogue: a date, or a date's stored text (read through
// an expression, or from a column another tool declared as text). Invalid for anything else.
QDateTime DateOf(const QVariant& value);

// A date-time as the lists show it: the user's short date, and when the time of day is not
// midnight a blank and the time. "" for a value that is not a date.
QString DateText(const QVariant& value);

// A date-time as a list row keeps it: its date and time of day as one number, which orders as
// the readings do and costs no date-time object per row. kNoListDate (before every date) for a
// row without one.
using ListDate = qint64;
inline constexpr ListDate kNoListDate = std::numeric_limits<qint64>::min();
ListDate ListDateOf(const QDate& date, const QTime& time);
// The number of what DateOf reads of a value (Null, and what is no date: kNoListDate).
ListDate ListDateOf(const QVariant& value);
// The number of a stored date's text as the engine hands it over; a text that is not in the
// stored form is read as DateOf reads it.
ListDate ListDateOfStored(QByteArrayView utf8);
// What DateText shows of the reading.
QString DateText(ListDate when);

// What a memo page tells before it stores a reminder's or to-do's times as typed when the clocks
// skip some of them (they go forward over them): when each of those will be due. Empty when the
// clocks show every one of the readings (platform::ClockReading) given.
QString SkippedTimesNotice(std::initializer_list<QDateTime> readings);

// The role under which a tree row keeps a cell's date, so that it sorts by time rather than
// by text.
constexpr int DateSortRole = Qt::UserRole + 8;
