#pragma once

#include "catalogue/engine_schema.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Database;
}

// The tables of a catalogue file, with their fields, sizes, zero-length rules and indexes.
engine::TableDef ObjectTableDef();
engine::TableDef MigrationTableDef();
engine::TableDef UserTabTableDef();
engine::TableDef AnnotationTableDef();
engine::TableDef CustomTableDef();

// The field that the version check adds to a UserTab made without it.
engine::FieldDef LoginPasswordFieldDef();

// Indexes the program keeps on Object for speed (a folder's contents, a family's rows, the
// tree, the searched columns). They are not part of the declared schema; a file that cannot
// take them works without them. A damaged table found while building them is thrown as the
// unreadable-format error (3343). `progress` hears (built, missing) before each index is built
// and once at the end; it is not called when nothing is missing.
using SpeedIndexProgress = std::function<void(int built, int missing)>;
int MissingSpeedIndexes(engine::Database& db);

// A speed index the file lacks: the statement that builds it, and whether opening a large file
// is prepared for it (the tree's, the first list's and those of the small tables) or lets it
// be built while the user works. The list is in the order they are best built; it begins with
// the unique indexes of the declared schema that another tool dropped, which the opening makes
// again (and which MissingSpeedIndexes counts too).
struct MissingSpeedIndex {
    QString sql;
    bool opening = false;
    // One of the tree's: a preparation need not wait for it, as the tree can be read in one
    // pass over the table beside it (see ReadTreeNodes).
    bool tree = false;
    bool reminders = false;  // read by the queries of the reminders and to-dos that are due
};
std::vector<MissingSpeedIndex> MissingSpeedIndexList(engine::Database& db);

// The name under which the speed index `name` of `table` is stored.
QString StoredSpeedIndexName(const QString& table, const QString& name);

// The speed index of each table with identifiers that holds the rows whose identifiers the
// program cannot hold (see OddIdentifierRows).
inline constexpr const char* kOddIdentifiersIndex = "OddIdentifiers";

// Whether the file has the indexes from which the tree's cabinets and folders are read.
bool HasTreeIndexes(engine::Database& db);

// The Object rows of a type that no window shows, or of none: the tree takes cabinets and
// folders whatever their letter case, a list takes the three kinds of items only as written.
// The condition of a speed index that holds only these rows (none in a catalogue this program
// wrote), so that counting them reads no other row.
inline constexpr const char* kTypeShownNowhere =
    "\"ObjectType\" IS NULL OR (\"ObjectType\" NOT IN ('Cabinet', 'Folder') AND \"ObjectType\" "
    "COLLATE BINARY NOT IN ('Electronic Files', 'Memo', 'Internet Links'))";

// The rows of the catalogue that no window shows: rows of a type shown nowhere, and cabinets
// and folders that the tree leaves out (a folder in a cabinet or folder that has no row, one
// whose place repeats another's), the tree holding `treeNodes` nodes. Nothing while the file
// lacks the index of the former: the count would read the whole table.
std::optional<qint64> RowsShownNowhere(engine::Database& db, qint64 treeNodes);

void EnsureSpeedIndexes(engine::Database& db, const SpeedIndexProgress& progress = {});

// The version tag of a catalogue file.
inline constexpr const char* kVersionParam = "VersionNo";
inline constexpr const char* kCatalogueVersion = "1.0";
