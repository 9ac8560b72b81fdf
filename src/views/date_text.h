#pragma once

#include <QString>
#include <QVariant>

class QTreeWidgetItem;

// A date-time as the lists show it: the user's short date, and when the time of day is not
// midnight a blank and the time. "" for a value that is not a date.
QString DateText(const QVariant& value);

// A list cell showing a date-time: its text, and the value itself under DateSortRole so that
// the column sorts by time rather than by text.
void SetDateCell(QTreeWidgetItem& row, int column, const QVariant& value);
constexpr int DateSortRole = Qt::UserRole + 8;
