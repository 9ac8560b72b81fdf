#include "catalogue/identifier_range.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"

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

}  // namespace

std::optional<UnholdableIdentifier> FindUnholdableIdentifier(engine::Database& db) {
    QSet<QString> tables;
    const engine::RowSet schema =
        db.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    for (const auto& row : schema.rows())
        tables << row[0].toString().toLower();
    for (const IdentifierColumn& column : kIdentifierColumns) {
        const QString table = QString::fromLatin1(column.table);
        if (!tables.contains(table.toLower()))
            continue;
        const QString field = QString::fromLatin1(column.field);
        // Each of min() and max() on its own, so that an index on the field answers it at
        // once. Numbers sort before texts, so the largest also finds any text.
        for (const char* end : {"min", "max"}) {
            const QVariant value =
                db.scalar(QStringLiteral("SELECT %1(%2) FROM %3")
                              .arg(QString::fromLatin1(end), engine::QuoteIdentifier(field),
                                   engine::QuoteIdentifier(table)));
            if (!holdable(value))
                return UnholdableIdentifier{table, field, value};
        }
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
