/*
 * Checks an opened catalogue for identifier values the program cannot hold. kIdentifierTables
 * lists the identifier columns of each table; oddIdentifier fetches one row that matches
 * OddIdentifierRows, through the odd-identifiers index when the file has it, and reports its first
 * field that is neither Null nor an integer in 32-bit range. twinRows then looks for two rows
 * sharing the non-null fields of each unique or primary index declared in ObjectTableDef,
 * MigrationTableDef and CustomTableDef that the file does not itself enforce.
 * FindUnholdableIdentifier runs the range checks and then the twin checks, stops at the first
 * finding, and UnholdableIdentifierText turns that finding into the message.
 */
#include "catalogue/identifier_range.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/stored_value_text.h"

#include <QSet>
#include <QStringList>

#include <limits>

namespace {

// One table's identifier columns; the order of `fields` decides which column of an odd row is
// reported first.
struct IdentifierTable {
    const char* table;
    std::initializer_list<const char*> fields;
};

const IdentifierTable kIdentifierTables[] = {
    {"Object", {"ObjectID", "MasterID"}},
    {"Annotation", {"ObjectID", "AnnoID"}},
    {"Migration", {"ObjectID"}},
};

// Linear, case-insensitive lookup; nullptr for a table not listed, which gives OddIdentifierRows
// an empty condition.
const IdentifierTable* identifierTable(const QString& table) {
    for (const IdentifierTable& known : kIdentifierTables) {
        if (table.compare(QString::fromLatin1(known.table), Qt::CaseInsensitive) == 0)
            return &known;
    }
    return nullptr;
}

std::optional<UnholdableIdentifier> oddIdentifier(engine::Database& db,
                                                  const IdentifierTable& identifiers,
                                                  const QSet<QString>& indexes) {
    const QString table = QString::fromLatin1(identifiers.table);
    // Each field's kind, the part of it the user is shown, and its whole length.
    QStringList columns;
    for (const char* field : identifiers.fields) {
        const QString q = engine::QuoteIdentifier(QString::fromLatin1(field));
        // Three columns per field: its type name, its shown text, and its full length. A blob
        // shows the hex of its first kStoredValueShownCharacters / 2 bytes, so the hex is at most
        // kStoredValueShownCharacters long; other values are cut to kStoredValueShownCharacters
        // characters. The reading loop below steps by three in this same order.
        columns << QStringLiteral("typeof(%1)").arg(q)
                << QStringLiteral(
                       "CASE typeof(%1) WHEN 'blob' THEN hex(substr(%1, 1, %2)) ELSE substr(%1, "
                       "1, %3) END")
                       .arg(q)
                       .arg(kStoredValueShownCharacters / 2)
                       .arg(kStoredValueShownCharacters)
                << QStringLiteral("length(%1)").arg(q);
    }
    // The index of such rows holds none in a sound file: the look reads one page of it. A file
    // that lacks it (one that cannot be written, say) is read in one pass.
    const QString oddIndex = StoredSpeedIndexName(table, QString::fromLatin1(kOddIdentifiersIndex));
    // The index is named only when sqlite_master lists it, because INDEXED BY naming a missing
    // index makes the engine reject the query.
    const QString indexed = indexes.contains(oddIndex)
                                ? QStringLiteral(" INDEXED BY ") + engine::QuoteIdentifier(oddIndex)
                                : QString();
    // The WHERE clause is exactly OddIdentifierRows(table); LIMIT 1 because one such row is enough
    // to refuse the file.
    const engine::RowSet found = db.openRecordset(
        QStringLiteral("SELECT %1 FROM %2%3 WHERE %4 LIMIT 1")
            .arg(columns.join(QStringLiteral(", ")), engine::QuoteIdentifier(table), indexed,
                 OddIdentifierRows(table)));
    if (found.rows().empty())
        return std::nullopt;
    const std::vector<QVariant>& row = found.rows().front();
    size_t at = 0;
    for (const char* field : identifiers.fields) {
        const QString type = row[at].toString();
        const QString text = row[at + 1].toString();
        const qint64 length = row[at + 2].toLongLong();
        at += 3;
        // Null counts as holdable, an integer only within int32 range, and a real, text or blob
        // never does. Example: type 'integer' with text "3000000000" exceeds 2147483647, so the
        // field is reported.
        bool whole = type == QLatin1String("null");
        if (type == QLatin1String("integer")) {
            const qint64 value = text.toLongLong();
            whole = value >= std::numeric_limits<std::int32_t>::min() &&
                    value <= std::numeric_limits<std::int32_t>::max();
        }
        if (!whole)
            return UnholdableIdentifier{table, QString::fromLatin1(field),
                                        StoredValueText(type, text, length)};
    }
    return std::nullopt;
}

// Two rows that share the fields of a unique index of the declared schema, looked for only
// where the file lacks that index: in one pass over the table.
std::optional<UnholdableIdentifier> twinRows(engine::Database& db, const QString& table,
                                             const QStringList& fields) {
    // Nothing to look for when the file already has a unique index on exactly these fields, or
    // when the table lacks one of them.
    if (KeepsRowsApart(db, table, fields) || !HasFields(db, table, fields))
        return std::nullopt;
    QStringList quoted;
    QStringList present;
    for (const QString& field : fields) {
        quoted << engine::QuoteIdentifier(field);
        // A unique index lets any number of rows hold Null.
        present << engine::QuoteIdentifier(field) + QStringLiteral(" IS NOT NULL");
    }
    const QString list = quoted.join(QStringLiteral(", "));
    // Groups the rows whose fields are all non-null by those fields and keeps any group of more
    // than one. Example: ObjectID 7 held by two Object rows returns one row with 7.
    const engine::RowSet found = db.openRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING count(*) > 1 LIMIT 1")
            .arg(list, engine::QuoteIdentifier(table), present.join(QStringLiteral(" AND "))));
    if (found.rows().empty())
        return std::nullopt;
    QStringList values;
    for (const QVariant& value : found.rows().front())
        values << StoredValueText(value);
    // `twice` is set so that the text speaks of two rows; fields and values are joined with ", "
    // in the index's field order.
    return UnholdableIdentifier{table, fields.join(QStringLiteral(", ")),
                                values.join(QStringLiteral(", ")), true};
}

}  // namespace

// Builds one OR of two tests per field: a type other than integer or null, or a value outside
// int32. A Null makes NOT BETWEEN yield Null, so a row of only Null identifiers never matches.
QString OddIdentifierRows(const QString& table) {
    const IdentifierTable* identifiers = identifierTable(table);
    if (!identifiers)
        return {};
    QStringList odd;
    for (const char* field : identifiers->fields) {
        const QString q = engine::QuoteIdentifier(QString::fromLatin1(field));
        odd << QStringLiteral("typeof(%1) NOT IN ('integer', 'null')").arg(q)
            << QStringLiteral("%1 NOT BETWEEN %2 AND %3")
                   .arg(q)
                   .arg(std::numeric_limits<std::int32_t>::min())
                   .arg(std::numeric_limits<std::int32_t>::max());
    }
    // Parenthesised so that the condition can be placed in a WHERE clause beside other terms.
    return QLatin1Char('(') + odd.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

bool HasFields(engine::Database& db, const QString& table, const QStringList& fields) {
    const engine::RowSet columns = db.openRecordset(
        QStringLiteral("PRAGMA table_info(%1)").arg(engine::QuoteIdentifier(table)));
    QSet<QString> present;
    for (const auto& column : columns.rows())
        present << column[size_t(columns.fieldIndex(QStringLiteral("name")))].toString().toLower();
    for (const QString& field : fields) {
        if (!present.contains(field.toLower()))
            return false;
    }
    return true;
}

bool KeepsRowsApart(engine::Database& db, const QString& table, const QStringList& fields) {
    const engine::RowSet list = db.openRecordset(
        QStringLiteral("PRAGMA index_list(%1)").arg(engine::QuoteIdentifier(table)));
    const int name = list.fieldIndex(QStringLiteral("name"));
    const int unique = list.fieldIndex(QStringLiteral("unique"));
    const int partial = list.fieldIndex(QStringLiteral("partial"));
    for (const auto& index : list.rows()) {
        // Skips indexes that are not unique and partial ones, since a partial index leaves some
        // rows unchecked; when index_list has no "partial" column, each unique index counts as
        // covering all rows.
        if (index[size_t(unique)].toInt() == 0 || (partial >= 0 && index[size_t(partial)].toInt()))
            continue;
        const engine::RowSet info =
            db.openRecordset(QStringLiteral("PRAGMA index_info(%1)")
                                 .arg(engine::QuoteIdentifier(index[size_t(name)].toString())));
        QSet<QString> held;
        for (const auto& column : info.rows())
            held << column[size_t(info.fieldIndex(QStringLiteral("name")))].toString().toLower();
        QSet<QString> wanted;
        for (const QString& field : fields)
            wanted << field.toLower();
        // Set equality ignores order: an index on (MasterID, ObjectID) keeps rows apart by
        // ObjectID, MasterID.
        if (held == wanted)
            return true;
    }
    return false;
}

std::optional<UnholdableIdentifier> FindUnholdableIdentifier(engine::Database& db) {
    QSet<QString> tables;
    QSet<QString> indexes;
    // One read of the schema gives both the tables present and the indexes present, the latter for
    // oddIdentifier's INDEXED BY choice.
    const engine::RowSet schema = db.openRecordset(
        QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')"));
    // Table names are matched without regard to case, as the engine matches them.
    for (const auto& row : schema.rows()) {
        // Index names are kept as written, since they are compared exactly with
        // StoredSpeedIndexName's result.
        if (row[0].toString() == QLatin1String("table"))
            tables << row[1].toString().toLower();
        else
            indexes << row[1].toString();
    }
    // All range checks run before any twin search, so a range finding is reported ahead of a
    // shared value.
    for (const IdentifierTable& identifiers : kIdentifierTables) {
        if (!tables.contains(QString::fromLatin1(identifiers.table).toLower()))
            continue;
        if (auto found = oddIdentifier(db, identifiers, indexes))
            return found;
    }
    for (const engine::TableDef& table :
         {ObjectTableDef(), MigrationTableDef(), CustomTableDef()}) {
        if (!tables.contains(table.name.toLower()))
            continue;
        QList<QStringList> looked;
        for (const engine::IndexDef& index : table.indexes) {
            // Only unique or primary indexes count; a field list declared twice in one table is
            // searched once.
            if ((!index.unique && !index.primary) || looked.contains(index.fields))
                continue;
            looked << index.fields;
            if (auto found = twinRows(db, table.name, index.fields))
                return found;
        }
    }
    return std::nullopt;
}

QString UnholdableIdentifierText(const QString& path, const UnholdableIdentifier& found) {
    // The twin text says "the fields" when `found.field` holds a comma, i.e. several joined names,
    // and "the field" otherwise.
    if (found.twice)
        return QStringLiteral(
                   "The catalogue %1 cannot be opened: its table %2 holds %3 twice in %4 %5, "
                   "which tells its rows apart, so that an action on either row would reach "
                   "both. Another program wrote it there; no item of the file was changed.")
            .arg(path, found.table, found.value.toString(),
                 found.field.contains(QLatin1Char(',')) ? QStringLiteral("the fields")
                                                        : QStringLiteral("the field"),
                 found.field);
    // The range text prints the bounds as -2147483648 and 2147483647.
    return QStringLiteral(
               "The catalogue %1 cannot be opened: its table %2 holds %3 in the "
               "identifier field %4, and this program holds identifiers only as whole "
               "numbers from %5 to %6. Another program wrote it there; no item of "
               "the file was changed.")
        .arg(path, found.table, found.value.toString(), found.field,
             QString::number(std::numeric_limits<std::int32_t>::min()),
             QString::number(std::numeric_limits<std::int32_t>::max()));
}
