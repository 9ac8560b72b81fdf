/*
 * Builds an order key from one column of an engine statement's current row and compares two such
 * keys. Rows read by separate statements can then be merged into the order one ORDER BY over a
 * NOCASE text field would give. The key copies its bytes out of the statement, so it stays usable
 * after the statement steps on. Kind decides first, then the value within the kind.
 */
#include "catalogue/text_order.h"

#include "catalogue/engine_statement.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>

StoredOrderKey StoredOrderKey::of(const engine::Statement& row, int i) {
    StoredOrderKey key;
    sqlite3_stmt* stmt = row.handle();
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
            key.kind_ = Kind::Null;
            break;
        case SQLITE_INTEGER:
        // Integers are held as doubles, so that an integer and a real compare by their value.
        case SQLITE_FLOAT:
            key.kind_ = Kind::Number;
            key.number_ = sqlite3_column_double(stmt, i);
            break;
        case SQLITE_BLOB: {
            key.kind_ = Kind::Bytes;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
            key.bytes_ = QByteArray(bytes, sqlite3_column_bytes(stmt, i));
            break;
        }
        // Text lands here, as UTF-8 bytes from sqlite3_column_text.
        default: {
            key.kind_ = Kind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            key.bytes_ = QByteArray(text, sqlite3_column_bytes(stmt, i));
            break;
        }
    }
    return key;
}

int compare(const StoredOrderKey& a, const StoredOrderKey& b) {
    using Kind = StoredOrderKey::Kind;
    // Kinds order as the enum declares them: Null, Number, Text, Bytes.
    if (a.kind_ != b.kind_)
        return a.kind_ < b.kind_ ? -1 : 1;
    switch (a.kind_) {
        case Kind::Null:
            return 0;
        case Kind::Number:
            return a.number_ < b.number_ ? -1 : (b.number_ < a.number_ ? 1 : 0);
        case Kind::Bytes: {
            // Bytes are compared as they are, whatever the field's collation.
            const qsizetype common = std::min(a.bytes_.size(), b.bytes_.size());
            const int r =
                common ? std::memcmp(a.bytes_.constData(), b.bytes_.constData(), size_t(common))
                       : 0;
            // On a common prefix the shorter comes first: "ab" before "abc".
            return r != 0 ? r : int(a.bytes_.size() - b.bytes_.size());
        }
        case Kind::Text: {
            // The engine's own comparison of its NOCASE collation, so that the two never differ.
            const qsizetype common = std::min(a.bytes_.size(), b.bytes_.size());
            const int r = sqlite3_strnicmp(a.bytes_.constData(), b.bytes_.constData(), int(common));
            return r != 0 ? r : int(a.bytes_.size() - b.bytes_.size());
        }
    }
    return 0;
}
