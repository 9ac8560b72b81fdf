#pragma once

#include <QString>

// The row that holds a copy's data, as every list, window and pass takes it: of the rows that
// bear the copy's MasterID as a held identifier and are their own masters, the first written.
// Another tool may have written a second row under that identifier, or made two copies name
// each other (a cycle, in which neither is a master): a join on the identifier alone would
// then give one row twice, or show each copy under the other's name and have the user act on
// the wrong one. A row that is its own master is never joined: it shows itself, even where
// another row bears its identifier. Such rows may be written while the file is open, so this
// is how the rows are read at any time, not only after the opening looked at the file.

// The engine row number of that master, Null when there is none, for the row `row` (an alias
// of Object in the query).
QString MasterRowNumberOf(const QString& row);

// " LEFT JOIN Object AS master ON ..." the master of `row`, all its fields Null when there is
// none: for a master itself, a copy whose master is gone, and a copy whose master is no master.
QString MasterRowJoin(const QString& row, const QString& master);

// The engine row number of the master of `masterIdExpression` (an identifier bound or read),
// Null when no row that is its own master bears it.
QString MasterRowNumberFor(const QString& masterIdExpression);
