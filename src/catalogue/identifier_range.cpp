#include "catalogue/identifier_range.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace {

struct IdentifierColumn {
    const char* table;
    const char* field;
};

constexpr IdentifierColumn kIdentifierColumns[] = {
    {"Object", "ObjectID"},   {"Object", "MasterID"},    {"Annotation", "ObjectID"},
    {"Annotation", "AnnoID"}, {"Migration", "ObjectID"},
};

// The engine hands back a stored integer that fits in 32 bits as an int, and anything else
// (a wider integer, a real, a text) as another kind.
bool holdable(const QVariant& value) {
    return value.isNull() || value.typeId() == QMetaType::Int;
}

// The fields that an index of `table` begins with, in lower case: min() or max() of such a
// field is read from the index at once.
QSet<QString> indexedFirstFields(engine::Database& db, const QString& table) {
    QSet<QString> fields;
    const engine::RowSet indexes = db.openRecordset(
        QStringLiteral("PRAGMA index_list(%1)").arg(engine::QuoteIdentifier(table)));
    for (const auto& index : indexes.rows()) {
        const engine::RowSet columns =
            db.openRecordset(QStringLiteral("PRAGMA index_info(%1)")
                                 .arg(engine::QuoteIdentifier(index[1].toString())));
        for (const auto& column : columns.rows())
            if (column[0].toInt() == 0)
                fields << column[2].toString().toLower();
    }
    return fields;
}

}  // namespace

std::optional<UnholdableIdentifier> FindUnholdableIdentifier(engine::Database& db) {
    QSet<QString> tables;
    const engine::RowSet schema =
        db.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    for (const auto& row : schema.rows())
        tables << row[0].toString().toLower();
    QHash<QString, QSet<QString>> indexed;
    for (const IdentifierColumn& column : kIdentifierColumns) {
        const QString table = QString::fromLatin1(column.table);
        if (!tables.contains(table.toLower()))
            continue;
        if (!indexed.contains(table))
            indexed.insert(table, indexedFirstFields(db, table));
        const QString field = QString::fromLatin1(column.field);
        const QString quotedField = engine::QuoteIdentifier(field);
        const QString quotedTable = engine::QuoteIdentifier(table);
        // Numbers sort before texts, so the largest also finds any text. With an index, each of
        // min() and max() on its own is answered from it at once; without one (a large file
        // whose indexes are still being built) both come from one pass over the table.
        QVariantList ends;
        if (indexed.value(table).contains(field.toLower())) {
            for (const char* end : {"min", "max"})
                ends << db.scalar(QStringLiteral("SELECT %1(%2) FROM %3")
                                      .arg(QString::fromLatin1(end), quotedField, quotedTable));
        } else {
            const engine::RowSet both = db.openRecordset(
                QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(quotedField, quotedTable));
            ends = QVariantList(both.rows().front().begin(), both.rows().front().end());
        }
        for (const QVariant& value : ends)
            if (!holdable(value))
                return UnholdableIdentifier{table, field, value};
    }
    return std::nullopt;
}

QString UnholdableIdentifierText(const QString& path, const UnholdableIdentifier& found) {
    return QStringLiteral(
               "The catalogue %1 cannot be opened: its table %2 holds %3 in the "
               "identifier field %4, and this program holds identifiers only as whole "
               "numbers from %5 to %6. Another program wrote it there; no item of "
               "the file was changed.")
        .arg(path, found.table, found.value.toString(), found.field,
             QString::number(std::numeric_limits<std::int32_t>::min()),
             QString::number(std::numeric_limits<std::int32_t>::max()));
}
