#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace engine {

class PageReader;

// What a column of a table may hold as stored, by its declared type as the engine reads it.
enum class ColumnKind { Integer, Real, Numeric, Text, Any };
ColumnKind ColumnKindOf(const QString& declaredType);

// The rows a table holds: the kind of each column, and the fewest columns a row may carry
// (a row written before columns were added to its table has fewer).
struct TableShape {
    std::vector<ColumnKind> columns;
    int fewestColumns = 0;
};

// A b-tree of table rows that nothing in the file leads to any more (its parent page or its
// table's entry in the schema was lost), with the one shape of `shapes` its rows fit.
struct OrphanedTree {
    qint64 rootPage = 0;
    int shape = -1;
};

// Finds the b-trees of table rows that hang from no table or index named by the file
// (`namedRoots`, the schema's own from page 1 aside), nor lie on its freelist, and tells for
// each the shape its rows fit. Pages that fail their check are passed over. A tree whose rows
// fit none of the shapes or more than one, or that reaches into a page held by another tree,
// is left out; where the freelist cannot be read whole none is given, since a page of deleted
// rows could not then be told from a lost one. At most 32 shapes.
std::vector<OrphanedTree> FindOrphanedTrees(PageReader& reader,
                                            const std::vector<qint64>& namedRoots,
                                            const std::vector<TableShape>& shapes);

// The rows of the table b-tree at `rootPage` whose payload runs on into an overflow page that
// cannot be read whole: it fails its check, its bytes are all zeros (which the engine hands
// over as a page of zeros, with nothing said) or it lies past the end of the file. By rowid.
// What lies beneath a page that cannot be read is not reached, by the engine either.
QSet<qint64> RowsRunningOntoLostPages(PageReader& reader, qint64 rootPage);

}  // namespace engine
