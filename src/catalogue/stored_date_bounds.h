#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace engine {

// A query's condition on a column of stored dates, with the parameters of its "?" in order.
struct StoredDateCondition {
    QString sql;
    QVariantList params;
};

// Conditions that narrow a query down to the rows whose stored date, as StoredClockReading
// reads it, may lie at or before (StoredDatesUpTo) or at or after (StoredDatesFrom) the clocks'
// reading `bound`. Every such row is kept whatever form another tool stored its date in (a "T"
// sorts after the blank of the program's own form, a bare date or a time without seconds before
// it); the rows kept are then decided by their readings, so a few more may come. Each is one
// range of the column that its index serves, tight on the program's own form, and tests on the
// same column beside it: `column` as the query names it, "+" in front to keep it from the index.
StoredDateCondition StoredDatesUpTo(const QString& column, const QDateTime& bound);
StoredDateCondition StoredDatesFrom(const QString& column, const QDateTime& bound);

}  // namespace engine
