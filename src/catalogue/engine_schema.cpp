/*
 * Turns FieldDef, TableDef and IndexDef definitions into SQLite DDL, and reads stored column
 * declarations back into FieldDefs. ColumnSql gives each column a declared type plus named CHECK
 * constraints, whose quoted names ("ty:", "rg:", "sz:" or "zl:" followed by the field name) tell
 * which rule of which field a refused write broke. FieldFromDeclaration later searches the table's
 * SQL for the quoted "zl:" name to recover the zero-length rule, so both sides must build that
 * name the same way. CreateTableSql marks fields of primary indexes NOT NULL, and CreateIndexSql
 * stores indexes under table-prefixed names.
 */
#include "catalogue/engine_schema.h"

#include <QRegularExpression>

namespace engine {

const QString kSpeedIndexPrefix = QStringLiteral("speed.");

// Non-text kinds report 0; for Text a size of 0 means the largest, so size 0 gives 255 and size 40
// gives 40.
int FieldDef::effectiveSize() const {
    if (kind != FieldKind::Text)
        return 0;
    return size > 0 ? size : kLargestTextSize;
}

bool FieldDef::zeroLengthAllowed() const {
    if (kind != FieldKind::Text && kind != FieldKind::Memo)
        return true;
    // An unset value counts as false, so Text and Memo refuse '' unless it was explicitly allowed;
    // every other kind answers true and so never gets a "zl" check.
    return allowZeroLength.value_or(false);
}

QString QuoteIdentifier(const QString& name) {
    // Embedded double quotes are doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// Constraint names carry the rule and the field, so that a refused write reports which rule
// of which field it broke (see ErrorFromSqlite).
QString constraint(const char* rule, const QString& field, const QString& check) {
    // For rule "sz" and field Name this gives CONSTRAINT "sz:Name" CHECK (...).
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
        .arg(QuoteIdentifier(QString::fromLatin1(rule) + QLatin1Char(':') + field), check);
}

QString rangeChecks(const QString& field, const QString& q, qint64 low, qint64 high) {
    // The typeof check refuses texts and reals that the column's affinity would otherwise keep. A
    // NULL makes BETWEEN yield NULL, which a CHECK counts as passing.
    return constraint("ty", field, QStringLiteral("typeof(%1) IN ('integer','null')").arg(q)) +
           constraint("rg", field,
                      QStringLiteral("%1 BETWEEN %2 AND %3").arg(q).arg(low).arg(high));
}

}  // namespace

QString ColumnSql(const FieldDef& field, bool notNull) {
    const QString q = QuoteIdentifier(field.name);
    QString sql = q;
    switch (field.kind) {
        case FieldKind::Long:
            sql += QStringLiteral(" INT");
            break;
        case FieldKind::Integer:
            sql += QStringLiteral(" SMALLINT");
            break;
        case FieldKind::Text:
            // SQLite does not enforce the VARCHAR length, hence the "sz" check added below; NOCASE
            // makes comparisons ignore ASCII letter case.
            sql += QStringLiteral(" VARCHAR(%1) COLLATE NOCASE").arg(field.effectiveSize());
            break;
        case FieldKind::Memo:
            sql += QStringLiteral(" LONGTEXT COLLATE NOCASE");
            break;
        case FieldKind::DateTime:
            sql += QStringLiteral(" DATETIME");
            break;
        case FieldKind::YesNo:
            sql += QStringLiteral(" BOOLEAN");
            break;
    }
    if (notNull)
        sql += QStringLiteral(" NOT NULL");
    switch (field.kind) {
        case FieldKind::Long:
            // Long is held to the 32-bit range and Integer to the 16-bit range, so 40000 passes in
            // a Long field but fails the "rg" check of an Integer field.
            sql += rangeChecks(field.name, q, INT32_MIN, INT32_MAX);
            break;
        case FieldKind::Integer:
            sql += rangeChecks(field.name, q, INT16_MIN, INT16_MAX);
            break;
        case FieldKind::Text:
            // length() counts characters of a text, so a VARCHAR(40) column takes at most 40
            // characters.
            sql += constraint("sz", field.name,
                              QStringLiteral("length(%1) <= %2").arg(q).arg(field.effectiveSize()));
            break;
        case FieldKind::Memo:
            break;
        case FieldKind::DateTime:
            // Fixed-width text only, so that stored dates compare in time order.
            sql += constraint("ty", field.name,
                              QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                                             "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                                             "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
                                  .arg(q));
            break;
        case FieldKind::YesNo:
            // Only 0 and 1 pass; a NULL passes too, because IN with NULL yields NULL.
            sql += constraint("ty", field.name, QStringLiteral("%1 IN (0, 1)").arg(q));
            break;
    }
    if (!field.zeroLengthAllowed())
        sql += constraint("zl", field.name, QStringLiteral("%1 <> ''").arg(q));
    return sql;
}

QString CreateTableSql(const TableDef& table) {
    QStringList keyFields;
    // Fields of every primary index are gathered; they are matched by name without regard to case
    // and become NOT NULL.
    for (const IndexDef& index : table.indexes) {
        if (index.primary)
            keyFields += index.fields;
    }
    QStringList columns;
    for (const FieldDef& field : table.fields) {
        const bool key = keyFields.contains(field.name, Qt::CaseInsensitive);
        columns << ColumnSql(field, key);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QuoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

QString StoredIndexName(const QString& table, const QString& index) {
    // Table "Orders" with index "Date" is stored as "Orders.Date".
    return table + QLatin1Char('.') + index;
}

QString CreateIndexSql(const QString& table, const IndexDef& index) {
    QStringList fields;
    for (const QString& field : index.fields)
        fields << QuoteIdentifier(field);
    // A primary index becomes a UNIQUE index, since the table itself is created with no PRIMARY
    // KEY clause.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
             QuoteIdentifier(StoredIndexName(table, index.name)), QuoteIdentifier(table),
             fields.join(QStringLiteral(", ")));
}

FieldDef FieldFromDeclaration(const QString& name, const QString& declaredType,
                              const QString& tableSql) {
    FieldDef field;
    field.name = name;
    // The type is upper-cased before matching, and each branch mirrors a type that ColumnSql
    // writes.
    const QString type = declaredType.toUpper();
    if (type == QLatin1String("INT") || type == QLatin1String("INTEGER")) {
        field.kind = FieldKind::Long;
    } else if (type == QLatin1String("SMALLINT")) {
        field.kind = FieldKind::Integer;
    } else if (type.startsWith(QLatin1String("VARCHAR"))) {
        field.kind = FieldKind::Text;
        static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)\\)"));
        const auto match = sizeRe.match(type);
        // "VARCHAR(40)" gives 40; "VARCHAR" without a parenthesised size gives the largest text
        // size.
        field.size = match.hasMatch() ? match.captured(1).toInt() : kLargestTextSize;
    } else if (type == QLatin1String("DATETIME")) {
        field.kind = FieldKind::DateTime;
    } else if (type == QLatin1String("BOOLEAN")) {
        field.kind = FieldKind::YesNo;
    } else {
        // Any other declaration, including LONGTEXT and an empty type, is read as Memo.
        field.kind = FieldKind::Memo;
    }
    if (field.kind == FieldKind::Text || field.kind == FieldKind::Memo) {
        // The marker is quoted exactly as constraint() quotes it; if the table's SQL contains it
        // the field refuses '', otherwise it allows it. Other kinds keep the value unset.
        const QString marker = QuoteIdentifier(QStringLiteral("zl:") + name);
        field.allowZeroLength = !tableSql.contains(marker, Qt::CaseInsensitive);
    }
    return field;
}

}  // namespace engine
