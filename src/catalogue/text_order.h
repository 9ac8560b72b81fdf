#pragma once

#include <QByteArray>

namespace engine {
class Statement;
}

// A stored value as the engine orders a text field of the catalogue (COLLATE NOCASE): Null
// before every number, numbers by their value before every text, texts by their UTF-8 bytes
// with the 26 ASCII letters taken as lower case (a text before every longer one it begins),
// bytes last. A list that reads its rows in several statements orders them in memory by this,
// so that they stand as one ORDER BY of the same field would have them.
class StoredOrderKey {
  public:
    // The value of column `i` of the statement's current row.
    static StoredOrderKey of(const engine::Statement& row, int i);

    // Negative, zero or positive as `a` comes before, together with or after `b`.
    friend int compare(const StoredOrderKey& a, const StoredOrderKey& b);

  private:
    enum class Kind { Null, Number, Text, Bytes };
    Kind kind_ = Kind::Null;
    double number_ = 0;
    QByteArray bytes_;
};
