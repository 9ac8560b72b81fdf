#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace engine {

// Field kinds with the type codes that table definitions give them.
enum class FieldKind { YesNo = 1, Integer = 3, Long = 4, DateTime = 8, Text = 10, Memo = 12 };

constexpr int kLargestTextSize = 255;

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;  // Text only; 0 means the largest text size
    // Text and Memo only: unset takes the engine's default, which refuses the empty text.
    std::optional<bool> allowZeroLength;

    int effectiveSize() const;
    bool zeroLengthAllowed() const;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// What the table walk shows of a stored table.
struct TableInfo {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// SQL for a field as it stands in CREATE TABLE or ALTER TABLE ADD COLUMN.
QString ColumnSql(const FieldDef& field, bool notNull);
QString CreateTableSql(const TableDef& table);
QString CreateIndexSql(const QString& table, const IndexDef& index);

// The kind, size and zero-length rule of a stored column, read back from its declaration.
FieldDef FieldFromDeclaration(const QString& name, const QString& declaredType,
                              const QString& columnSql);

// Index names are kept per table, as the catalogue declares them; in the file they are
// prefixed with the table so that two tables may use one name.
QString StoredIndexName(const QString& table, const QString& index);

// Indexes that the engine keeps for speed carry this prefix and are not shown by the walk.
extern const QString kSpeedIndexPrefix;

QString QuoteIdentifier(const QString& name);

}  // namespace engine
