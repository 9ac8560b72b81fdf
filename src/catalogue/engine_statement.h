#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One prepared SQL statement. Values are always bound, never pasted into the text.
class Statement {
  public:
    Statement(sqlite3* db, const QString& sql, const QString& source);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantList& params);
    // Clears the statement for new values, then binds one value at 1-based position `pos`;
    // for callers that bind from their own containers without building a list.
    void clear();
    void bindValue(int pos, const QVariant& value);
    int parameterCount() const;
    // Runs one step; true while a row is ready.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    // The column as it is stored, without the value conversions of column(): for readers of
    // many rows that know what each column holds.
    bool isNull(int i) const;
    QString text(int i) const;  // a null QString for Null
    qint64 integer(int i) const;
    // The stored text's UTF-8 bytes without a copy, valid until the next step or reset; null for
    // Null. A number comes as its digits.
    QByteArrayView utf8(int i) const;
    // True when the column holds a number (whole or not) rather than a text, a blob or Null.
    bool isNumber(int i) const;

    sqlite3_stmt* handle() const { return stmt_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString source_;
};

}  // namespace engine
