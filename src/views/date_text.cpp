#include "views/date_text.h"

#include "catalogue/locale_formats.h"

#include <QDateTime>
#include <QTreeWidgetItem>

QString DateText(const QVariant& value) {
    const QDateTime when = value.toDateTime();
    if (value.isNull() || !when.isValid())
        return QString();
    // The formats are read once; a list of many rows would otherwise ask for them per row.
    static const QString dateFormat = LocaleFormats().GetShortDateFormat();
    static const QString timeFormat = LocaleFormats().GetTimeFormat();
    QString text = when.date().toString(dateFormat);
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + when.time().toString(timeFormat);
    return text;
}

void SetDateCell(QTreeWidgetItem& row, int column, const QVariant& value) {
    const QString text = DateText(value);
    row.setText(column, text);
    row.setData(column, DateSortRole, text.isEmpty() ? QVariant() : QVariant(value.toDateTime()));
}
