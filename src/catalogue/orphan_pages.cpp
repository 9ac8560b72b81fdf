/*
 * Reads raw b-tree pages through PageReader to find what the engine cannot report.
 * RowsRunningOntoLostPages walks one table tree from its root and collects the rowids whose
 * overflow chains break off. FindOrphanedTrees marks the pages reachable from page 1, from the
 * named roots and from the freelist. It then treats the table pages left over as candidate trees,
 * and keeps each tree whose pages are its own and whose rows all fit exactly one of the given
 * shapes. Any page that reads wrongly is rejected rather than guessed at.
 */
#include "catalogue/orphan_pages.h"

#include "catalogue/page_reader.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// These are page type bytes read at the start of the b-tree header. Only the two table types can
// become orphans, while interior pages of both kinds are followed when marking the named trees.
constexpr quint8 kIndexInterior = 0x02;
constexpr quint8 kTableInterior = 0x05;
constexpr quint8 kTableLeaf = 0x0d;

// What the first pass found a page to be.
enum PageState : quint8 { kUnseen, kHeld, kFailed };

// Reads a big-endian value. Callers make sure the bytes read lie inside the page.
quint32 be16(const QByteArray& page, int at) {
    return quint32(quint8(page[at])) << 8 | quint32(quint8(page[at + 1]));
}

quint32 be32(const QByteArray& page, int at) {
    return be16(page, at) << 16 | be16(page, at + 2);
}

// Page 1 holds the file header before its b-tree header.
int headerAt(qint64 number) {
    // That puts page 1's type byte at offset 100.
    return number == 1 ? 100 : 0;
}

quint8 typeOf(const QByteArray& page, qint64 number) {
    const int at = headerAt(number);
    // A page too short to hold the type byte gives 0, which matches no page type.
    return page.size() > at ? quint8(page[at]) : 0;
}

bool interior(quint8 type) {
    return type == kIndexInterior || type == kTableInterior;
}

// Where the cells of a b-tree page begin; false when the cell array does not fit the page.
bool cellOffsets(const QByteArray& page, qint64 number, std::vector<int>& cells) {
    const int header = headerAt(number);
    // Interior headers are 12 bytes, because they carry the rightmost child pointer at header+8.
    // Leaf headers are 8.
    const int arrayAt = header + (interior(typeOf(page, number)) ? 12 : 8);
    if (page.size() < arrayAt)
        return false;
    // The cell count is the two bytes at header+3.
    const int count = int(be16(page, header + 3));
    if (arrayAt + 2 * count > page.size())
        return false;
    cells.clear();
    for (int i = 0; i < count; ++i) {
        const int at = int(be16(page, arrayAt + 2 * i));
        // Each offset must lie past the pointer array and inside the page. Example: a leaf page
        // with 3 cells has its array at 8..13, so offsets below 14 are refused.
        if (at < arrayAt + 2 * count || at >= page.size())
            return false;
        cells.push_back(at);
    }
    return true;
}

// The pages an interior page points to: each cell's left child, then the rightmost one.
bool childPages(const QByteArray& page, qint64 number, std::vector<qint64>& children) {
    std::vector<int> cells;
    if (!cellOffsets(page, number, cells))
        return false;
    children.clear();
    for (const int at : cells) {
        if (at + 4 > page.size())
            return false;
        // An interior cell begins with its left child's four-byte page number.
        children.push_back(be32(page, at));
    }
    children.push_back(be32(page, headerAt(number) + 8));
    return true;
}

// Reads a variable-length integer. Each of up to eight bytes adds seven bits, with the high bit
// saying another byte follows, and a ninth byte adds all eight bits. Example: 0x81 0x00 gives 128.
// Running into `end` gives false.
bool readVarint(const QByteArray& page, int& at, int end, quint64& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return false;
        const quint8 byte = quint8(page[at++]);
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return true;
    }
    return true;
}

// The serial types of the record in the cell at `at` of a table leaf page.
bool recordTypes(const QByteArray& page, int at, int usable, std::vector<quint64>& types) {
    const int end = int(page.size());
    quint64 payload = 0, rowid = 0;
    if (!readVarint(page, at, end, payload) || !readVarint(page, at, end, rowid))
        return false;
    // The part of the payload kept on the page; the rest runs on into overflow pages.
    const quint64 most = quint64(usable - 35);
    quint64 local = payload;
    if (payload > most) {
        // Example with a usable size of 4096: most is 4061 and least is 4084*32/255-23 = 489. A
        // payload of 5000 then gives spread 489 + 4511 % 4092 = 908, which stays on the page.
        const quint64 least = quint64((usable - 12) * 32 / 255 - 23);
        const quint64 spread = least + (payload - least) % quint64(usable - 4);
        local = spread <= most ? spread : least;
    }
    const int start = at;
    quint64 headerSize = 0;
    // The record header opens with its own size, which counts this varint. The size must be
    // nonzero, must lie within the local part and must fit the page.
    if (!readVarint(page, at, end, headerSize) || headerSize == 0 || headerSize > local ||
        start + qint64(headerSize) > end)
        return false;
    const int headerEnd = start + int(headerSize);
    types.clear();
    // Each varint left in the header is one column's serial type, so `types` ends up holding one
    // entry per column.
    while (at < headerEnd) {
        quint64 type = 0;
        if (!readVarint(page, at, headerEnd, type))
            return false;
        types.push_back(type);
    }
    return at == headerEnd;
}

// A record fits a shape when its column count lies between shape.fewestColumns and the shape's
// column count, and every serial type suits its column's kind. Types 8 and 9 are the stored
// constants 0 and 1, types 10 and 11 fit no kind, and type 15, a one-byte text, fits Text, Numeric
// and Any.
bool fits(const std::vector<quint64>& types, const TableShape& shape) {
    if (types.size() < size_t(shape.fewestColumns) || types.size() > shape.columns.size())
        return false;
    for (size_t i = 0; i < types.size(); ++i) {
        const quint64 t = types[i];
        const bool null = t == 0;
        const bool integer = (t >= 1 && t <= 6) || t == 8 || t == 9;
        const bool real = t == 7;
        const bool text = t >= 13 && t % 2 == 1;
        const bool blob = t >= 12 && t % 2 == 0;
        bool ok = false;
        switch (shape.columns[i]) {
            case ColumnKind::Integer:
                ok = null || integer;
                break;
            case ColumnKind::Real:
                ok = null || integer || real;
                break;
            case ColumnKind::Numeric:
                ok = null || integer || real || text;
                break;
            case ColumnKind::Text:
                ok = null || text;
                break;
            case ColumnKind::Any:
                ok = null || integer || real || text || blob;
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// One table b-tree page that no named tree reaches.
struct Orphan {
    // An interior orphan lists its children. One whose pointers cannot be read keeps fits 0, so no
    // tree holding it is reported.
    bool interior = false;
    std::vector<qint64> children;
    quint32 fits = ~0u;  // the shapes every row on it fits (leaves)
    // Set once a cell's record has been read; a tree of empty leaves is not reported.
    bool hasRows = false;
};

}  // namespace

// A depth-first walk from rootPage over table pages only. The `seen` set visits each page once
// even when pointers loop, and pages out of range or unreadable are skipped. A closed reader gives
// an empty set.
QSet<qint64> RowsRunningOntoLostPages(PageReader& reader, qint64 rootPage) {
    QSet<qint64> lost;
    if (!reader.isOpen())
        return lost;
    const int usable = reader.usableSize();
    const qint64 count = reader.pageCount();
    std::unordered_set<qint64> seen;
    std::vector<qint64> stack{rootPage};
    std::vector<qint64> children;
    std::vector<int> cells;
    while (!stack.empty()) {
        const qint64 number = stack.back();
        stack.pop_back();
        // The insert also marks the page as seen.
        if (number < 1 || number > count || !seen.insert(number).second)
            continue;
        const QByteArray page = reader.page(number);
        if (page.isEmpty())
            continue;
        const quint8 type = typeOf(page, number);
        if (type == kTableInterior) {
            if (childPages(page, number, children))
                stack.insert(stack.end(), children.begin(), children.end());
            continue;
        }
        if (type != kTableLeaf || !cellOffsets(page, number, cells))
            continue;
        const int end = int(page.size());
        for (int at : cells) {
            quint64 payload = 0, rowid = 0;
            // A cell whose varints cannot be read is skipped, not reported.
            if (!readVarint(page, at, end, payload) || !readVarint(page, at, end, rowid))
                continue;
            const quint64 most = quint64(usable - 35);
            // Only a payload above usable-35 bytes spills into overflow pages.
            if (payload <= most)
                continue;
            const quint64 least = quint64((usable - 12) * 32 / 255 - 23);
            const quint64 spread = least + (payload - least) % quint64(usable - 4);
            const quint64 local = spread <= most ? spread : least;
            // The four-byte number of the first overflow page follows the local part. A cell whose
            // pointer would pass the page end is skipped.
            if (at + qint64(local) + 4 > end)
                continue;
            // The chain is followed for as many pages as the payload needs: each holds the
            // number of the next before its share.
            qint64 next = be32(page, at + int(local));
            quint64 left = payload - local;
            std::unordered_set<qint64> chain;
            // The chain breaks when a number is out of range, repeats within this chain, or reads
            // back shorter than its next-page pointer, and the rowid is then reported. Example:
            // usable 4096, payload 5000 and local 908 leave 4092 bytes, which is one overflow
            // page, so its next pointer is never followed.
            while (left > 0) {
                const QByteArray overflow = next >= 1 && next <= count && chain.insert(next).second
                                                ? reader.page(next)
                                                : QByteArray();
                if (overflow.size() < 4) {
                    lost.insert(qint64(rowid));
                    break;
                }
                // Each overflow page carries usable-4 bytes after its pointer.
                left -= std::min(left, quint64(usable - 4));
                next = be32(overflow, 0);
            }
        }
    }
    return lost;
}

// The tests run in this order and the first match decides, ignoring case. So "FLOATING POINT"
// holds INT and is Integer, "VARCHAR(30)" is Text, "" is Any, "DOUBLE" is Real and "DECIMAL" is
// Numeric.
ColumnKind ColumnKindOf(const QString& declaredType) {
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return ColumnKind::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return ColumnKind::Text;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return ColumnKind::Any;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return ColumnKind::Real;
    return ColumnKind::Numeric;
}

std::vector<OrphanedTree> FindOrphanedTrees(PageReader& reader,
                                            const std::vector<qint64>& namedRoots,
                                            const std::vector<TableShape>& shapes) {
    // Shapes are tracked as bits of a 32-bit mask. No shapes, more than 32 shapes, or a closed
    // reader therefore give no result.
    if (!reader.isOpen() || shapes.empty() || shapes.size() > 32)
        return {};
    const qint64 count = reader.pageCount();
    // Indexed by page number, so slot 0 stays unused.
    std::vector<quint8> state(size_t(count) + 1, kUnseen);

    // Every page of the trees the schema names.
    std::vector<qint64> stack{1};
    // Page 1 starts the walk alongside the named roots, so it and every tree it points to count as
    // held.
    stack.insert(stack.end(), namedRoots.begin(), namedRoots.end());
    std::vector<qint64> children;
    while (!stack.empty()) {
        const qint64 number = stack.back();
        stack.pop_back();
        // A page reached twice is walked once, which stops pointer loops.
        if (number < 1 || number > count || state[size_t(number)] != kUnseen)
            continue;
        const QByteArray page = reader.page(number);
        // An empty read marks the page failed, and a failed page is not followed.
        state[size_t(number)] = page.isEmpty() ? kFailed : kHeld;
        if (!page.isEmpty() && interior(typeOf(page, number)) && childPages(page, number, children))
            stack.insert(stack.end(), children.begin(), children.end());
    }

    // The freelist: its pages may still hold rows deleted long ago, which must stay deleted.
    qint64 freePages = 0;
    for (qint64 trunk = reader.firstFreelistTrunk(); trunk != 0;) {
        // Any freelist page that is out of range, already held, or met twice ends the whole
        // search. Without a sound freelist, a freed page could not be told from a lost one.
        if (trunk < 1 || trunk > count || state[size_t(trunk)] != kUnseen)
            return {};
        const QByteArray page = reader.page(trunk);
        if (page.size() < 8)
            return {};
        state[size_t(trunk)] = kHeld;
        ++freePages;
        // A trunk holds the next trunk at offset 0, its leaf count at 4, and that many leaf page
        // numbers from offset 8.
        const qint64 leaves = be32(page, 4);
        if (8 + 4 * leaves > page.size())
            return {};
        for (qint64 i = 0; i < leaves; ++i) {
            const qint64 leaf = be32(page, int(8 + 4 * i));
            if (leaf < 1 || leaf > count || state[size_t(leaf)] != kUnseen)
                return {};
            state[size_t(leaf)] = kHeld;
            ++freePages;
        }
        trunk = be32(page, 0);
    }
    // The pages counted must match the freelist count the reader reports, or nothing is returned.
    if (freePages != reader.freelistCount())
        return {};

    // The table pages left over.
    std::unordered_map<qint64, Orphan> orphans;
    std::vector<int> cells;
    std::vector<quint64> types;
    // Page 1 was already marked in the first pass.
    for (qint64 number = 2; number <= count; ++number) {
        if (state[size_t(number)] != kUnseen)
            continue;
        const QByteArray page = reader.page(number);
        if (page.isEmpty()) {
            // A failed page later lets a tree that points to it still count as sound.
            state[size_t(number)] = kFailed;
            continue;
        }
        const quint8 type = typeOf(page, number);
        if (type == kTableInterior) {
            Orphan orphan;
            orphan.interior = true;
            // A page whose children cannot be read fits no shape.
            if (!childPages(page, number, orphan.children))
                orphan.fits = 0;
            orphans.emplace(number, std::move(orphan));
        } else if (type == kTableLeaf) {
            Orphan orphan;
            if (!cellOffsets(page, number, cells))
                orphan.fits = 0;
            for (const int at : cells) {
                if (!recordTypes(page, at, reader.usableSize(), types)) {
                    orphan.fits = 0;
                    break;
                }
                // Each row sets one bit per shape it fits, and ANDing across rows keeps only the
                // shapes every row fits. Example: with shapes at bits 0 and 1, rows giving 0b11
                // and 0b01 leave 0b01.
                quint32 fitting = 0;
                for (size_t s = 0; s < shapes.size(); ++s)
                    fitting |= fits(types, shapes[s]) ? 1u << s : 0u;
                orphan.fits &= fitting;
                orphan.hasRows = true;
            }
            orphans.emplace(number, std::move(orphan));
        }
    }

    // The tops of the left-over trees: pages no other left-over page points to.
    std::unordered_set<qint64> pointedTo;
    for (const auto& [number, orphan] : orphans) {
        for (const qint64 child : orphan.children)
            pointedTo.insert(child);
    }
    std::vector<OrphanedTree> found;
    std::unordered_set<qint64> visited;
    // Only tops are walked. A ring of leftover pages that all point to each other has no top and
    // is not reported.
    for (const auto& [top, orphan] : orphans) {
        if (pointedTo.count(top))
            continue;
        quint32 fitting = ~0u;
        bool hasRows = false;
        bool sound = true;
        std::vector<qint64> below{top};
        // Every page's mask is ANDed in, and the walk stops once the tree proves unsound.
        while (!below.empty() && sound) {
            const qint64 number = below.back();
            below.pop_back();
            const auto it = orphans.find(number);
            if (it == orphans.end()) {
                // A page the damage took, or that a file cut short lost, is passed over; one
                // that another tree or the freelist holds, or that is no table page, tells
                // this tree is no sound one.
                sound = number >= 1 && (number > count || state[size_t(number)] == kFailed);
                continue;
            }
            // `visited` is shared across tops, so a page reached a second time, within this tree
            // or from an earlier one, makes the tree unsound. Of two trees sharing a page, the one
            // walked later is refused.
            if (!visited.insert(number).second) {
                sound = false;
                break;
            }
            fitting &= it->second.fits;
            hasRows = hasRows || it->second.hasRows;
            below.insert(below.end(), it->second.children.begin(), it->second.children.end());
        }
        // A tree is kept only when it is sound, holds a row, and fits exactly one shape. The shape
        // index is that bit's position, so mask 0b100 gives shape 2. Because some leaf with rows
        // was ANDed in, no bit at or above shapes.size() can remain.
        if (sound && hasRows && std::popcount(fitting) == 1)
            found.push_back({top, std::countr_zero(fitting)});
    }
    // Sorting by root page makes the result independent of the hash map's order.
    std::sort(found.begin(), found.end(),
              [](const OrphanedTree& a, const OrphanedTree& b) { return a.rootPage < b.rootPage; });
    return found;
}

}  // namespace engine
