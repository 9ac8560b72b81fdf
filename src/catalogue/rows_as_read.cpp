#include "catalogue/rows_as_read.h"

#include "catalogue/engine_database.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The engine's limit of bound parameters in one statement.
constexpr size_t kParametersPerStatement = 999;

// A table whose rows an action checks as it read them: the field that names a row, and the
// fields compared besides the engine's row number.
struct CheckedTable {
    QString table;
    QString identifier;
    QStringList fields;
};

const CheckedTable& objectRows() {
    static const CheckedTable checked{QStringLiteral("Object"),
                                      QStringLiteral("ObjectID"),
                                      {QStringLiteral("ObjectType"), QStringLiteral("ObjectName"),
                                       QStringLiteral("ObjectContainer")}};
    return checked;
}

const CheckedTable& annotationRows() {
    // Named by its engine row number alone (see AnnotationAsRead); its AnnoID is compared as
    // the other fields are, as stored.
    static const CheckedTable checked{
        QStringLiteral("Annotation"),
        QStringLiteral("rowid"),
        {QStringLiteral("AnnoID"), QStringLiteral("ObjectID"), QStringLiteral("AnnoCreation"),
         QStringLiteral("AnnoModification"), QStringLiteral("Annotation")}};
    return checked;
}

// A value as the check compares it: a field without value reads as the empty text.
QVariant stated(const QVariant& value) {
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return QVariant(QStringLiteral(""));
    return value;
}

// A row as read, in the order the check takes it: its identifier, its engine row number, then
// the values of the table's compared fields.
using ReadValues = QVariantList;

// A row of `rows` that is no longer as read, and how many rows bear its identifier now.
struct ChangedRow {
    size_t position;
    qint64 bearing;
};

// The rows of `rows` that are no longer as read. They are written into a temporary table and
// joined once with the table by its identifiers' index, so that a check of 100,000 rows costs
// one pass and not 100,000 look-ups. The temporary columns take text, and each stored value is
// compared as text, exactly (letter case included, a missing value as the empty text): a value
// reads back as the very value stored, whatever its form.
std::vector<ChangedRow> changedRows(engine::Database& db, const CheckedTable& checked,
                                    const std::vector<ReadValues>& rows) {
    if (rows.empty())
        return {};
    const QString temp = QStringLiteral("temp.vyx_%1_as_read").arg(checked.table);
    QStringList columns{QStringLiteral("Position INTEGER PRIMARY KEY"),
                        QStringLiteral("Identifier INTEGER"), QStringLiteral("RowNumber INTEGER")};
    QStringList same{QStringLiteral("o.%1 = r.Identifier").arg(checked.identifier),
                     QStringLiteral("o.rowid = r.RowNumber")};
    for (qsizetype i = 0; i < checked.fields.size(); ++i) {
        columns << QStringLiteral("F%1 TEXT").arg(i);
        same << QStringLiteral("coalesce(o.%1, '') = r.F%2 COLLATE BINARY")
                    .arg(checked.fields[i])
                    .arg(i);
    }
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                   .arg(temp, columns.join(QStringLiteral(", "))));
    db.execute(QStringLiteral("DELETE FROM %1").arg(temp));
    const size_t perRow = size_t(columns.size());
    const size_t rowsPerInsert = kParametersPerStatement / perRow;
    QStringList rowMarks;
    for (size_t i = 0; i < perRow; ++i)
        rowMarks << QStringLiteral("?");
    const QString marksOfRow =
        QLatin1Char('(') + rowMarks.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (size_t from = 0; from < rows.size(); from += rowsPerInsert) {
        const size_t to = std::min(rows.size(), from + rowsPerInsert);
        QStringList marks;
        QVariantList values;
        values.reserve(qsizetype((to - from) * perRow));
        for (size_t i = from; i < to; ++i) {
            marks << marksOfRow;
            values << qint64(i) << rows[i][0] << rows[i][1];
            for (qsizetype f = 2; f < rows[i].size(); ++f)
                values << stated(rows[i][f]);
        }
        db.execute(
            QStringLiteral("INSERT INTO %1 VALUES ").arg(temp) + marks.join(QStringLiteral(", ")),
            values);
    }
    // A row as read is still there when exactly one row bears its identifier and that row is
    // the same in every respect read; twins of an identifier are never taken for it.
    const QString bearing = QStringLiteral("(SELECT count(*) FROM %1 o WHERE o.%2 = r.Identifier)")
                                .arg(checked.table, checked.identifier);
    const engine::RowSet changed = db.openRecordset(
        QStringLiteral("SELECT r.Position, %1 FROM %2 r WHERE NOT EXISTS (SELECT 1 FROM %3 o "
                       "WHERE %4) OR %1 <> 1 ORDER BY r.Position")
            .arg(bearing, temp, checked.table, same.join(QStringLiteral(" AND "))));
    db.execute(QStringLiteral("DELETE FROM %1").arg(temp));
    std::vector<ChangedRow> result;
    result.reserve(size_t(changed.recordCount()));
    for (const auto& values : changed.rows())
        result.push_back({size_t(values[0].toLongLong()), values[1].toLongLong()});
    return result;
}

}  // namespace

std::optional<std::int32_t> HeldIdentifier(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    qint64 whole = 0;
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            whole = value.toLongLong();
            break;
        case QMetaType::ULongLong:
            if (value.toULongLong() > quint64(std::numeric_limits<std::int32_t>::max()))
                return std::nullopt;
            whole = qint64(value.toULongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double real = value.toDouble();
            if (!std::isfinite(real) || std::trunc(real) != real ||
                std::fabs(real) > double(std::numeric_limits<std::int32_t>::max()) + 1)
                return std::nullopt;
            whole = qint64(real);
            break;
        }
        default:
            // A text or a blob in an identifier column: no identifier.
            return std::nullopt;
    }
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(whole);
}

QString HeldIdentifierSql(const QString& column) {
    return QStringLiteral("(typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3)")
        .arg(column)
        .arg(std::numeric_limits<std::int32_t>::min())
        .arg(std::numeric_limits<std::int32_t>::max());
}

QString RowAsReadColumns(const QString& alias) {
    const QString of = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1rowid, %1ObjectID, %1ObjectType, %1ObjectName, %1ObjectContainer")
        .arg(of);
}

RowAsRead RowAsReadAt(const std::vector<QVariant>& values, size_t first) {
    RowAsRead row;
    row.rowNumber = values[first].toLongLong();
    row.id = HeldIdentifier(values[first + 1]).value_or(0);
    row.type = values[first + 2].toString();
    row.name = values[first + 3].toString();
    row.container = values[first + 4].isNull() ? QString() : values[first + 4].toString();
    return row;
}

std::optional<RowAsRead> ReadRowAsRead(engine::Database& db, std::int32_t id) {
    if (id == 0)
        return std::nullopt;
    // Two rows at most: a second one is a twin, and then neither is the row.
    const engine::RowSet found = db.openRecordset(
        QStringLiteral("SELECT %1 FROM Object WHERE ObjectID = ? LIMIT 2").arg(RowAsReadColumns()),
        {id});
    if (found.recordCount() != 1)
        return std::nullopt;
    return RowAsReadAt(found.rows().front());
}

std::vector<RowAsRead> RowsChangedSince(engine::Database& db, const std::vector<RowAsRead>& rows) {
    std::vector<ReadValues> read;
    read.reserve(rows.size());
    for (const RowAsRead& row : rows)
        read.push_back({row.id, row.rowNumber, row.type, row.name, row.container});
    std::vector<RowAsRead> result;
    for (const ChangedRow& changed : changedRows(db, objectRows(), read))
        result.push_back(rows[changed.position]);
    return result;
}

QString AnnotationAsReadColumns(const QString& text) {
    return QStringLiteral("rowid, AnnoID, ObjectID, AnnoCreation, AnnoModification, ") + text;
}

AnnotationAsRead AnnotationAsReadAt(const std::vector<QVariant>& values, size_t first) {
    AnnotationAsRead row;
    row.rowNumber = values[first].toLongLong();
    row.annoId = values[first + 1];
    row.objectId = values[first + 2];
    row.created = values[first + 3];
    row.modified = values[first + 4];
    row.text = values[first + 5];
    return row;
}

AnnotationNow AnnotationChangedSince(engine::Database& db, const AnnotationAsRead& row) {
    const std::vector<ChangedRow> changed =
        changedRows(db, annotationRows(),
                    {{row.rowNumber, row.rowNumber, row.annoId, row.objectId, row.created,
                      row.modified, row.text}});
    if (changed.empty())
        return AnnotationNow::AsRead;
    return changed.front().bearing == 0 ? AnnotationNow::Gone : AnnotationNow::Changed;
}

QString ChangedByAnotherProgramText(const QString& name) {
    return name + QStringLiteral(" was changed by another program. Nothing was written.");
}
