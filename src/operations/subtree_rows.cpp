#include "operations/subtree_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "operations/catalogue_text.h"

QString SubtreeColumns() {
    return QStringLiteral(
        "ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, FilePath, Label, VolName, "
        "StoreType, rowid");
}

SubtreeRow SubtreeRowAt(const std::vector<QVariant>& values) {
    SubtreeRow row;
    // An identifier that is no 32-bit whole number names no row the program can address: it
    // reads as 0, which no row bears, rather than wrap onto another row's identifier.
    const std::optional<std::int32_t> id = HeldIdentifier(values[0]);
    row.id = id.value_or(0);
    row.idHeld = id.has_value();
    row.masterId = values[1];
    row.type = values[2].toString();
    row.name = values[3].toString();
    row.container = values[4].toString();
    row.filePath = values[5].toString();
    row.label = values[6].toString();
    row.volName = values[7].toString();
    row.storeType = values[8].toString();
    row.rowNumber = values[9].toLongLong();
    return row;
}

Subtree::Subtree(engine::Database& db, const QString& containerKey) : key_(containerKey) {
    // Each row is taken as it is read: a subtree of 100,000 rows held once more as the
    // engine's values would double what it costs.
    std::vector<QVariant> values;
    std::vector<std::uint32_t>* lastContainer = nullptr;
    std::uint32_t lastPlace = 0;
    QHash<QString, QString> kinds;
    db.forEachRow(QStringLiteral("SELECT %1 FROM Object WHERE %2 ORDER BY ObjectID")
                      .arg(SubtreeColumns(), BeneathCondition(QStringLiteral("ObjectContainer"))),
                  BeneathParameters(containerKey), [&](const engine::Statement& row) {
                      values.resize(size_t(row.columnCount()));
                      for (int i = 0; i < row.columnCount(); ++i)
                          values[size_t(i)] = row.column(i);
                      rows_.push_back(SubtreeRowAt(values));
                      SubtreeRow& read = rows_.back();
                      // The few kinds of rows, and the container that rows of one container mostly
                      // come one after another in, are each held once and their key folded once.
                      if (const auto kind = kinds.constFind(read.type); kind != kinds.cend())
                          read.type = *kind;
                      else
                          kinds.insert(read.type, read.type);
                      if (lastContainer && read.container == rows_[lastPlace].container)
                          read.container = rows_[lastPlace].container;
                      else
                          lastContainer = &byContainer_[FoldedAsCatalogue(read.container)];
                      lastPlace = std::uint32_t(rows_.size() - 1);
                      lastContainer->push_back(lastPlace);
                  });
}

SubtreeChildren Subtree::childrenOf(const QString& key) const {
    static const std::vector<std::uint32_t> none;
    const auto found = byContainer_.constFind(FoldedAsCatalogue(key));
    return {rows_, found == byContainer_.cend() ? none : *found};
}

bool IsAsSelected(const SubtreeRow& row, const SelectedObject& entry) {
    return entry.RowNumber == 0 ||
           (row.rowNumber == entry.RowNumber && row.type == entry.ObjectType &&
            row.name == entry.ObjectName && row.container == entry.ObjectContainer);
}

std::vector<RowAsRead> EntriesChangedSince(engine::Database& db,
                                           const std::vector<SelectedObject>& entries) {
    std::vector<RowAsRead> read;
    read.reserve(entries.size());
    for (const SelectedObject& entry : entries) {
        if (entry.RowNumber != 0)
            read.push_back({entry.ObjectID, entry.RowNumber, entry.ObjectType, entry.ObjectName,
                            entry.ObjectContainer});
    }
    return RowsChangedSince(db, read);
}
