/*
 * Reads Object rows for the Properties dialog and interprets their fields. ItemRecord wraps one
 * row, read with the engine's row number added. The free functions read a single record, the
 * record a list entry shows, the short entries of the Select Item list and the places of a family.
 * Identifiers are read through HeldIdentifier, and one it cannot hold reads as 0. Queries on one
 * identifier stop at two rows, which is enough to tell a single row from a twin.
 */
#include "properties/item_record.h"

#include "catalogue/engine_database.h"
#include "catalogue/master_row.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/text_length.h"

#include <QSet>

QString ItemRecord::text(const QString& field) const {
    const QVariant value = row_.value(field);
    return value.isNull() ? QString() : value.toString();
}

std::int32_t ItemRecord::objectId() const {
    return HeldIdentifier(row_.value(QStringLiteral("ObjectID"))).value_or(0);
}

std::int32_t ItemRecord::masterId() const {
    return HeldIdentifier(row_.value(QStringLiteral("MasterID"))).value_or(0);
}

bool ItemRecord::isContainer() const {
    const QString type = objectType();
    return type.compare(object_type::Cabinet, Qt::CaseInsensitive) == 0 ||
           type.compare(object_type::Folder, Qt::CaseInsensitive) == 0;
}

// Any type other than Cabinet (letter case aside) is passed as Folder, so every non-cabinet row
// gets its path built the folder way.
QString ItemRecord::containerPath() const {
    const bool cabinet = objectType().compare(object_type::Cabinet, Qt::CaseInsensitive) == 0;
    return ContainerPathOf(cabinet ? object_type::Cabinet : object_type::Folder, name(),
                           container());
}

std::optional<ItemRecord> ReadItemRecord(engine::Database& db, std::int32_t objectId) {
    // Two rows at most: a second one is a twin that another tool wrote, and then neither is
    // the item, since what is shown or saved of one would be the other's.
    engine::RowSet row = db.openRecordset(
        QStringLiteral("SELECT *, rowid AS vyx_row_number FROM Object WHERE ObjectID = ? LIMIT 2"),
        {objectId});
    // Zero rows or two give none. With LIMIT 2 the count is 2 however many twins there are.
    if (row.recordCount() != 1)
        return std::nullopt;
    return ItemRecord(std::move(row));
}

std::optional<ItemRecord> ReadShownRecord(engine::Database& db, std::int32_t objectId,
                                          std::int32_t masterId) {
    // The master's row is tried only when the entry has a master other than itself. With objectId
    // 7 and masterId 3, the row MasterRowNumberFor picks for identifier 3 is tried; masterId 7 or
    // 0 goes straight to the item's own row. If no master row is found, the item's own row is
    // read.
    if (masterId != objectId && masterId != 0) {
        engine::RowSet master = db.openRecordset(
            QStringLiteral("SELECT *, rowid AS vyx_row_number FROM Object WHERE rowid = %1")
                .arg(MasterRowNumberFor(QStringLiteral("?"))),
            {masterId});
        if (master.recordCount() > 0)
            return ItemRecord(std::move(master));
    }
    return ReadItemRecord(db, objectId);
}

std::vector<ItemEntry> ReadItemEntries(engine::Database& db, const std::vector<std::int32_t>& ids) {
    static const QStringList kShown = {object_type::ElectronicFiles, object_type::InternetLinks,
                                       object_type::Memo, object_type::Folder,
                                       object_type::Cabinet};
    std::vector<ItemEntry> entries;
    QSet<std::int32_t> seen;
    // Ids are visited in the given order. For ids 5, 9, 5 the second 5 is skipped, once the first
    // has given an entry.
    for (const std::int32_t id : ids) {
        if (seen.contains(id))
            continue;
        // As ReadItemRecord reads it: an identifier two rows bear names neither. The list shows
        // the name (one character more tells it was cut), and the path's extension picks the
        // picture: of texts of any length, only as much is read.
        const engine::RowSet row = db.openRecordset(
            QStringLiteral("SELECT ObjectID, MasterID, ObjectType, %1, %2 FROM Object WHERE "
                           "ObjectID = ? LIMIT 2")
                .arg(ShownTextSql(QStringLiteral("ObjectName"), kShownTextLength + 1),
                     ShownTextSql(QStringLiteral("FilePath"), kShownPathLength)),
            {id});
        if (row.recordCount() != 1)
            continue;
        ItemEntry entry;
        entry.objectId = id;
        // Columns are read by position in the SELECT's order: MasterID, ObjectType, the shortened
        // name, then the shortened path.
        entry.masterId = HeldIdentifier(row.value(1)).value_or(0);
        entry.objectType = row.value(2).toString();
        entry.name = row.value(3).toString();
        entry.filePath = row.value(4).toString();
        // An id of an unshown type is not marked as seen, so a repeat of it is read again and
        // dropped again.
        if (!kShown.contains(entry.objectType, Qt::CaseInsensitive))
            continue;
        seen.insert(id);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FamilyPlace> ReadFamilyPlaces(engine::Database& db, std::int32_t masterId) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT ObjectID, ObjectContainer FROM Object WHERE MasterID = ?"),
        {masterId});
    std::vector<FamilyPlace> places;
    places.reserve(size_t(rows.recordCount()));
    // A place is the master's when its own ObjectID equals masterId. A Null container reads as
    // empty, just as a cabinet's does.
    for (const auto& row : rows.rows())
        places.push_back(
            {row[1].isNull() ? QString() : row[1].toString(), HeldIdentifier(row[0]) == masterId});
    return places;
}

// Only Null, and a value whose text equals kFlagNo with letter case counting, read as unticked.
bool FlagTicked(const QVariant& value) {
    return !value.isNull() && value.toString() != kFlagNo;
}

bool HasVersionFlags(const ItemRecord& record) {
    return FlagTicked(record.value(QStringLiteral("Migrated"))) ||
           FlagTicked(record.value(QStringLiteral("Archived")));
}
