#pragma once

#include <QString>

namespace engine {
class Database;
}

// Giving a cabinet or folder another path (a rename, a move) rewrites the ObjectContainer of
// every row beneath it. These are that rewrite and its size check, written once.

// True when the container path `newKey` and every path beneath `oldKey`, once it begins with
// `newKey` instead, fit ObjectContainer (lengths as the catalogue counts them).
bool SubtreePathsFit(engine::Database& db, const QString& oldKey, const QString& newKey);

// Rewrites the ObjectContainer of every row beneath `oldKey` (a literal prefix, letter case
// aside): the row gets `newKey` followed by the rest of its own path. Returns the number of
// rows rewritten. The caller holds the transaction and has checked the sizes.
int RewritePathsBeneath(engine::Database& db, const QString& oldKey, const QString& newKey);
