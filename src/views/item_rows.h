#pragma once

#include "views/item_list_model.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Database;
}

// One row of the explorer's item list, as read from the catalogue: a folder, or an item shown
// with its master's data under its own key and identifier. `shown` holds what the list shows:
// the name, status, type and description in columns 0, 1, 3 and 4 (2 is the date's), the date,
// the identifier and the place in the reading by name.
struct ItemRow {
    enum class Kind { Folder, ElectronicFile, Memo, InternetLink };
    Kind kind = Kind::Folder;
    ListRow shown;
    QString filePath;  // the master's FilePath of a file row, for its picture

    std::int32_t objectId() const { return shown.objectId; }
    QString name() const { return shown.text(0).toString(); }
    QString status() const { return shown.text(1).toString(); }
    QString type() const { return shown.text(3).toString(); }
    QString description() const { return shown.text(4).toString(); }
};

// Tells whether a stored file path leads to a file that is there now.
using FilePresentTest = std::function<bool(const QString& storedPath)>;

// The contents of the container `key`: its folders, then its items (ascending), or its items,
// then its folders (descending), each by ObjectName; each row is handed over as it is read, its
// nameRank its place in the ascending order. Masters are read with the rows in one query; a copy
// whose master is gone shows its own fields, a field without value shows empty. With `among`,
// only the rows of those row numbers are read, each by its number (the container's own rows,
// while the file lacks the index that finds them by container).
void ForEachContainerRow(engine::Database& db, const QString& key, bool descending,
                         const FilePresentTest& filePresent,
                         const std::function<void(ItemRow&&)>& take,
                         const std::vector<qint64>* among = nullptr);

// The same of the rows of the numbers `among`, read in steps of a few milliseconds each,
// between which `betweenSteps` runs (the window's events, say) and may stop the reading
// (false): then nothing is handed over. The rows come in the order and with the places one
// reading gives them (of names alike in their first few hundred characters, as read).
bool ForEachContainerRowInSteps(engine::Database& db, const QString& key, bool descending,
                                const FilePresentTest& filePresent,
                                const std::vector<qint64>& among,
                                const std::function<void(ItemRow&&)>& take,
                                const std::function<bool()>& betweenSteps);

// The same, gathered.
std::vector<ItemRow> ReadContainerRows(engine::Database& db, const QString& key, bool descending,
                                       const FilePresentTest& filePresent,
                                       const std::vector<qint64>* among = nullptr);

// The row of one Object row for the item lists, by the same rules; nullopt for a container or
// a row that does not exist.
std::optional<ItemRow> ReadItemRow(engine::Database& db, std::int32_t objectId,
                                   const FilePresentTest& filePresent);

// Where the Object row `objectId` stands in a reading by name (ascending) of its container: how
// many of the `count` rows listed from that reading (the k-th of them, in that order, the row
// `listedAt(k)`) come before it. Found by halving, each step reading one listed row's stored name
// by its ObjectID, so that a row added to a long list finds its place without the container
// being read again. nullopt when the row, or a listed row looked at, is no longer there.
std::optional<int> ReadPlaceInReading(engine::Database& db, std::int32_t objectId, int count,
                                      const std::function<std::int32_t(int)>& listedAt);
