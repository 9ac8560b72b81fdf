/*
 * Holds a query's whole result as field names, rows and a cursor position `pos_`, so the count is
 * known before any row is read. The constructor builds a hash from each case-folded name to its
 * column once, and every lookup by name folds the asked name the same way. Reading a value with no
 * current row, or stepping past the last row, throws DbError tagged with kSource.
 */
#include "catalogue/engine_rowset.h"

#include "catalogue/engine_error.h"

namespace engine {

namespace {
const QString kSource = QStringLiteral("Engine.Recordset");
}

RowSet::RowSet(QStringList names, std::vector<std::vector<QVariant>> rows)
    : names_(std::move(names)), rows_(std::move(rows)) {
    // Walking backwards lets the first of two equal names win, as a query's first column does.
    for (int i = int(names_.size()) - 1; i >= 0; --i)
        index_[names_[i].toCaseFolded()] = i;
}

void RowSet::moveNext() {
    // Only stepping past the end is refused; on an empty set moveFirst just leaves eof() true.
    if (eof())
        throw DbError(errc::NoCurrentRecord, QStringLiteral("No current record."), kSource);
    ++pos_;
}

int RowSet::fieldIndex(const QString& name) const {
    // An unknown name gives -1 here; value(name) turns that into NoSuchField.
    return index_.value(name.toCaseFolded(), -1);
}

bool RowSet::hasField(const QString& name) const {
    return fieldIndex(name) >= 0;
}

QVariant RowSet::value(const QString& name) const {
    const int field = fieldIndex(name);
    if (field < 0)
        throw DbError(errc::NoSuchField,
                      QStringLiteral("Item '%1' not found in this collection.").arg(name), kSource);
    return value(field);
}

QVariant RowSet::value(int field) const {
    if (eof())
        throw DbError(errc::NoCurrentRecord, QStringLiteral("No current record."), kSource);
    // Checked after eof(), so a value asked past the last row reports NoCurrentRecord even for a
    // bad field.
    if (field < 0 || field >= fieldCount())
        throw DbError(errc::NoSuchField, QStringLiteral("Item not found in this collection."),
                      kSource);
    return rows_[pos_][size_t(field)];
}

}  // namespace engine
