#include "catalogue/rows_as_read.h"

#include "catalogue/engine_database.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Rows per insert into the temporary table: six values each, below the engine's limit of 999
// bound parameters.
constexpr size_t kRowsPerInsert = 150;

// A text as the check compares it: a field without value reads as the empty text.
QVariant stated(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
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
    if (rows.empty())
        return {};
    db.execute(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS vyx_rows_as_read (Position INTEGER PRIMARY KEY, "
        "ObjectID INTEGER, RowNumber INTEGER, ObjectType TEXT, ObjectName TEXT, "
        "ObjectContainer TEXT)"));
    db.execute(QStringLiteral("DELETE FROM temp.vyx_rows_as_read"));
    for (size_t from = 0; from < rows.size(); from += kRowsPerInsert) {
        const size_t to = std::min(rows.size(), from + kRowsPerInsert);
        QStringList marks;
        QVariantList values;
        values.reserve(qsizetype(to - from) * 6);
        for (size_t i = from; i < to; ++i) {
            marks << QStringLiteral("(?, ?, ?, ?, ?, ?)");
            values << qint64(i) << rows[i].id << rows[i].rowNumber << stated(rows[i].type)
                   << stated(rows[i].name) << stated(rows[i].container);
        }
        db.execute(QStringLiteral("INSERT INTO temp.vyx_rows_as_read VALUES ") +
                       marks.join(QStringLiteral(", ")),
                   values);
    }
    // A row as read is still there when exactly one row bears its identifier and that row is
    // the same in every respect read; twins of an identifier are never taken for it.
    const engine::RowSet changed = db.openRecordset(QStringLiteral(
        "SELECT r.Position FROM temp.vyx_rows_as_read r WHERE NOT EXISTS (SELECT 1 FROM Object o "
        "WHERE o.ObjectID = r.ObjectID AND o.rowid = r.RowNumber AND coalesce(o.ObjectType, '') = "
        "r.ObjectType COLLATE BINARY AND coalesce(o.ObjectName, '') = r.ObjectName COLLATE BINARY "
        "AND coalesce(o.ObjectContainer, '') = r.ObjectContainer COLLATE BINARY) OR (SELECT "
        "count(*) FROM Object o WHERE o.ObjectID = r.ObjectID) <> 1 ORDER BY r.Position"));
    db.execute(QStringLiteral("DELETE FROM temp.vyx_rows_as_read"));
    std::vector<RowAsRead> result;
    result.reserve(size_t(changed.recordCount()));
    for (const auto& values : changed.rows())
        result.push_back(rows[size_t(values[0].toLongLong())]);
    return result;
}

QString ChangedByAnotherProgramText(const QString& name) {
    return name + QStringLiteral(" was changed by another program. Nothing was written.");
}
