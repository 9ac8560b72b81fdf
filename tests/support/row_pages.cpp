/*
 * Walks a table's b-tree straight from the catalogue file's pages, following SQLite's file format,
 * to find the pages that hold each row. Interior pages lead to their children, and leaf cells give
 * each rowid and the page it lies on. A payload too long for the leaf is followed through its
 * chain of overflow pages.
 */
#include "support/row_pages.h"

#include "catalogue/engine_database.h"
#include "catalogue/page_reader.h"

#include <QFile>

#include <functional>

namespace testing_support {

namespace {

quint32 be16(const QByteArray& page, int at) {
    return quint32(quint8(page[at])) << 8 | quint32(quint8(page[at + 1]));
}

quint32 be32(const QByteArray& page, int at) {
    return be16(page, at) << 16 | be16(page, at + 2);
}

// Reads SQLite's variable-length integer: seven bits from each byte while the top bit is set, and
// all eight bits of a ninth byte; 0x81 0x00 reads as 128.
quint64 varint(const QByteArray& page, int& at) {
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        const quint8 byte = quint8(page[at++]);
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

}  // namespace

RowPageMap RowPages(const QString& path, const QByteArray& passphrase, qint64 rootPage) {
    engine::PageReader reader(path, passphrase);
    const int usable = reader.usableSize();
    RowPageMap rows;
    const std::function<void(qint64)> walk = [&](qint64 number) {
        const QByteArray page = reader.page(number);
        if (page.isEmpty())
            return;
        // Page 1 starts with the 100-byte file header, before its b-tree header.
        const int header = number == 1 ? 100 : 0;
        const quint8 type = quint8(page[header]);
        const int count = int(be16(page, header + 3));
        // Interior table pages (0x05) have a 12-byte header and leaf table pages (0x0d) an 8-byte
        // one; the cell pointer array follows it.
        const int cells = header + (type == 0x05 ? 12 : 8);
        for (int i = 0; i < count; ++i) {
            int at = int(be16(page, cells + 2 * i));
            if (type == 0x05) {
                walk(be32(page, at));
                continue;
            }
            // Any other kind of page ends the walk of this page.
            if (type != 0x0d)
                return;
            const quint64 payload = varint(page, at);
            const qint64 rowid = qint64(varint(page, at));
            std::vector<qint64>& pages = rows[rowid];
            pages.push_back(number);
            const quint64 most = quint64(usable - 35);
            if (payload <= most)
                continue;
            // With 4096 usable bytes, most is 4061 and least is 489. A 5000-byte payload keeps 489
            // + 4511 % 4092 = 908 bytes on the leaf, and the first overflow page number follows
            // them.
            const quint64 least = quint64((usable - 12) * 32 / 255 - 23);
            const quint64 spread = least + (payload - least) % quint64(usable - 4);
            const quint64 local = spread <= most ? spread : least;
            qint64 overflow = be32(page, at + int(local));
            // Each overflow page begins with the next page's number and carries usable - 4 bytes,
            // so the 4092 bytes left in the example fill one page.
            for (quint64 left = payload - local; overflow != 0 && left > 0;) {
                pages.push_back(overflow);
                left -= std::min(left, quint64(usable - 4));
                const QByteArray next = reader.page(overflow);
                overflow = left > 0 && !next.isEmpty() ? be32(next, 0) : 0;
            }
        }
        if (type == 0x05)
            walk(be32(page, header + 8));
    };
    walk(rootPage);
    return rows;
}

std::map<QString, RowPageMap> RowPagesOfTables(const QString& path, const QString& password) {
    std::vector<std::pair<QString, qint64>> roots;
    {
        // The connection is confined to this block, so it is closed before the pages are read.
        auto db = engine::Database::open(path, password);
        const engine::RowSet tables = db->openRecordset(QStringLiteral(
            "SELECT name, rootpage FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
            "'sqlite\\_%' ESCAPE '\\'"));
        for (const auto& row : tables.rows())
            roots.emplace_back(row[0].toString(), row[1].toLongLong());
    }
    std::map<QString, RowPageMap> result;
    for (const auto& [table, root] : roots)
        result[table] = RowPages(path, password.toUtf8(), root);
    return result;
}

void FlipByte(const QString& path, qint64 offset) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset))
        return;
    char byte = 0;
    file.getChar(&byte);
    file.seek(offset);
    file.putChar(char(byte ^ 0x01));
}

}  // namespace testing_support
