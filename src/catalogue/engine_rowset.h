#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace engine {

// The rows of one query, read completely when the query runs: the count is exact from the
// start, and a change written while walking the rows cannot bring a row back a second time.
// Field names are matched without regard to letter case; a Null field is an empty QVariant.
class RowSet {
  public:
    RowSet() = default;
    RowSet(QStringList names, std::vector<std::vector<QVariant>> rows);

    int recordCount() const { return int(rows_.size()); }
    bool eof() const { return pos_ >= rows_.size(); }
    void moveFirst() { pos_ = 0; }
    void moveNext();

    int fieldCount() const { return int(names_.size()); }
    const QStringList& fieldNames() const { return names_; }
    bool hasField(const QString& name) const;

    // The current row's value; DbError 3265 for an unknown name, 3021 past the last row.
    QVariant value(const QString& name) const;
    QVariant value(int field) const;
    QVariant operator[](const QString& name) const { return value(name); }

    // Whole-set access for callers that fill a view in one pass.
    const std::vector<std::vector<QVariant>>& rows() const { return rows_; }
    int fieldIndex(const QString& name) const;  // -1 when absent

  private:
    QStringList names_;
    QHash<QString, int> index_;  // folded name -> position
    std::vector<std::vector<QVariant>> rows_;
    size_t pos_ = 0;
};

}  // namespace engine
