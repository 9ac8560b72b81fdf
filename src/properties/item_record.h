#pragma once

#include "catalogue/engine_rowset.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Database;
}

// One Object row read whole, as the Properties dialog shows and saves it.
class ItemRecord {
  public:
    explicit ItemRecord(engine::RowSet row) : row_(std::move(row)) {}

    QVariant value(const QString& field) const { return row_.value(field); }
    // The field's text; Null reads as the empty text.
    QString text(const QString& field) const;

    // The identifiers as the program holds them; 0 for one it cannot hold, which names no row.
    std::int32_t objectId() const;
    std::int32_t masterId() const;
    QString objectType() const { return text(QStringLiteral("ObjectType")); }
    QString name() const { return text(QStringLiteral("ObjectName")); }
    QString container() const { return text(QStringLiteral("ObjectContainer")); }
    QString memoType() const { return text(QStringLiteral("Type")); }
    // The engine's number of the row, which a row written in its place does not share.
    qint64 rowNumber() const { return row_.value(QStringLiteral("vyx_row_number")).toLongLong(); }
    // How many rows bear the identifier: more than one only in damaged or foreign data.
    int rowsBearingId() const { return row_.recordCount(); }
    bool isContainer() const;
    // The container path the row stands for (cabinets and folders).
    QString containerPath() const;

  private:
    engine::RowSet row_;
};

// The Object row of `objectId`, none when there is no such row or more than one bears it. It is
// read with its engine row number, so that a row written in its place under the same
// identifier is told from it.
std::optional<ItemRecord> ReadItemRecord(engine::Database& db, std::int32_t objectId);

// The row a list entry stands for: its master's row (the one the lists show, see
// MasterRowJoin), or its own when it is its own master or has none (a copy left behind by
// damaged data still shows what it holds).
std::optional<ItemRecord> ReadShownRecord(engine::Database& db, std::int32_t objectId,
                                          std::int32_t masterId);

// One entry of the dialog's "Select Item" list.
struct ItemEntry {
    std::int32_t objectId = 0;
    std::int32_t masterId = 0;
    QString objectType;
    QString name;
    QString filePath;
};

// The entries for the identifiers in their order: an identifier without a row, of a type the
// dialog does not show, or listed a second time gives none.
std::vector<ItemEntry> ReadItemEntries(engine::Database& db, const std::vector<std::int32_t>& ids);

// One place of an item's family: the container of a row that shares its MasterID.
struct FamilyPlace {
    QString container;  // "" for a cabinet
    bool master = false;
};
std::vector<FamilyPlace> ReadFamilyPlaces(engine::Database& db, std::int32_t masterId);

// True when Migrated or Archived holds a value other than "No" (Null counts as "No").
bool HasVersionFlags(const ItemRecord& record);
// A flag box is ticked when its field holds a value other than "No"; Null leaves it unticked.
bool FlagTicked(const QVariant& value);
