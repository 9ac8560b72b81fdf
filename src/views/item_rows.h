#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Database;
}

// One row of the explorer's item list, as read from the catalogue: a folder, or an item shown
// with its master's data under its own key and identifier.
struct ItemRow {
    enum class Kind { Folder, ElectronicFile, Memo, InternetLink };
    Kind kind = Kind::Folder;
    std::int32_t objectId = 0;  // the row's own ObjectID
    QString name;
    QString status;
    QVariant date;  // a QDateTime, or empty
    QString type;
    QString description;
    QString filePath;  // the master's FilePath of a file row, for its picture
};

// Tells whether a stored file path leads to a file that is there now.
using FilePresentTest = std::function<bool(const QString& storedPath)>;

// The contents of the container `key`: its folders, then its items (ascending), or its items,
// then its folders (descending), each by ObjectName. Masters are read with the rows in one
// query; a copy whose master is gone shows its own fields, a field without value shows empty.
// With `among`, only the rows of those row numbers are read, each by its number (the
// container's own rows, while the file lacks the index that finds them by container).
std::vector<ItemRow> ReadContainerRows(engine::Database& db, const QString& key, bool descending,
                                       const FilePresentTest& filePresent,
                                       const std::vector<qint64>* among = nullptr);

// The row of one Object row for the item lists, by the same rules; nullopt for a container or
// a row that does not exist.
std::optional<ItemRow> ReadItemRow(engine::Database& db, std::int32_t objectId,
                                   const FilePresentTest& filePresent);
