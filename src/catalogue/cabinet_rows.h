#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace engine {
class Database;
}

// The row numbers (rowid) of the rows that lie directly inside each cabinet: its folders and
// its items. A large file whose container index is still being built lists a cabinet from
// them, each row read by its number, where a listing by container would read the whole table.
class CabinetRows {
  public:
    // Reads them in one pass over the table, without any index.
    static CabinetRows Read(engine::Database& db);

    // Whether `key` is a cabinet's: one backslash, its last character (the keys of the
    // containers beneath a cabinet hold more).
    static bool IsCabinetKey(const QString& key);

    // The rows inside the cabinet keyed `cabinetKey` ("Name\"); nullptr when none were read
    // for it. Keys match as the catalogue compares container keys: ASCII letters in either case.
    const std::vector<qint64>* find(const QString& cabinetKey) const;

  private:
    QHash<QString, std::vector<qint64>> rows_;
};
