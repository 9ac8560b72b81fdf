/*
 * Builds SQL text that finds a copy's master row. MasterRowNumberFor picks the lowest rowid among
 * self-mastered rows bearing the identifier, MasterRowNumberOf applies it only to rows that are
 * not their own master, and MasterRowJoin joins on that number.
 */
#include "catalogue/master_row.h"

#include "catalogue/rows_as_read.h"

QString MasterRowNumberFor(const QString& masterIdExpression) {
    return QStringLiteral(
               "(SELECT min(Bearer.rowid) FROM Object AS Bearer WHERE Bearer.ObjectID = %1 AND "
               "Bearer.MasterID = Bearer.ObjectID AND %2)")
        .arg(masterIdExpression, HeldIdentifierSql(QStringLiteral("Bearer.ObjectID")));
}

// The CASE gives a master Null, so a row never joins another row that bears its identifier.
QString MasterRowNumberOf(const QString& row) {
    return QStringLiteral("CASE WHEN %1.MasterID = %1.ObjectID THEN NULL ELSE %2 END")
        .arg(row, MasterRowNumberFor(row + QStringLiteral(".MasterID")));
}

QString MasterRowJoin(const QString& row, const QString& master) {
    return QStringLiteral(" LEFT JOIN Object AS %1 ON %1.rowid = %2")
        .arg(master, MasterRowNumberOf(row));
}
