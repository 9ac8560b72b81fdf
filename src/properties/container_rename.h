#pragma once

#include <QString>

#include <cstdint>

namespace engine {
class Database;
}
class ItemRecord;

// Why `newName` cannot become the name of the row, "" when it can. Every new name must hold
// more than blanks and fit ObjectName; a cabinet's or folder's must hold no backslash, make no
// path beneath it longer than ObjectContainer holds, and be borne by no other cabinet (for a
// cabinet) or no other folder of the same container (for a folder), letter case aside. The row
// itself is left out of that test, so "Tax" can become "TAX".
QString NameRefusal(engine::Database& db, const ItemRecord& row, const QString& newName);

// The words of a refused name that another container bears.
QString NameClashText(const QString& newName);

// Carries a cabinet's or folder's new name into the ObjectContainer of every row beneath it,
// at any depth: a row whose path begins with the old path (a literal prefix, letter case aside)
// gets the new path followed by the rest of its own. Returns the new path; "" when nothing was
// done (no such row, its stored name equals the new one exactly, or it has none). The caller
// holds the transaction that also writes the container's own row, and has checked the name.
QString RenameContainerPaths(engine::Database& db, std::int32_t objectId, const QString& newName);
