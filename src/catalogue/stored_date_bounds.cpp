#include "catalogue/stored_date_bounds.h"

#include "catalogue/date_value.h"

namespace engine {

namespace {

// The "YYYY-MM-DD" of a day, as every stored form begins.
QString dayText(const QDate& day) {
    return ToStoredDate(day).left(10);
}

QString clockText(const QTime& time, qsizetype parts) {
    return time.toString(QStringLiteral("HH:mm:ss")).left(parts * 3 - 1);
}

}  // namespace

StoredDateCondition StoredDatesUpTo(const QString& column, const QDateTime& bound) {
    // Texts sort by their day first; within the bound's day the program's own form and the other
    // blank-separated ones sort by their time up to the bound's, then whatever follows it (a
    // fraction, a zone) below "~"; the "T" forms sort after every blank one, the "t" forms after
    // those. One range up to the "t" forms' bound takes them all; the test beside it leaves out
    // the blank forms of the bound's day past its time, which the range takes in between.
    const QString day = dayText(bound.date());
    const QString clock = clockText(bound.time(), 3) + QLatin1Char('~');
    return {
        QStringLiteral("%1 <= ? AND (%1 <= ? OR %1 >= ?)").arg(column),
        {day + QLatin1Char('t') + clock, day + QLatin1Char(' ') + clock, day + QLatin1Char('T')}};
}

StoredDateCondition StoredDatesFrom(const QString& column, const QDateTime& bound) {
    // A text that stops early sorts before the program's own form of the same reading ("09:00"
    // before "09:00:00", a bare date before its midnight): the bound keeps only the parts of the
    // time that are not zero. A reading of midnight may also be written as "24:00" of the day
    // before, which sorts after every other blank form of that day.
    const QTime time = bound.time();
    const QString day = dayText(bound.date());
    QString from;
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        from = dayText(bound.date().addDays(-1)) + QStringLiteral(" 24");
    else if (time.minute() == 0 && time.second() == 0)
        from = day + QLatin1Char(' ') + clockText(time, 1);
    else if (time.second() == 0)
        from = day + QLatin1Char(' ') + clockText(time, 2);
    else
        from = day + QLatin1Char(' ') + clockText(time, 3);
    return {QStringLiteral("%1 >= ?").arg(column), {from}};
}

}  // namespace engine
