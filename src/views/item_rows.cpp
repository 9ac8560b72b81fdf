#include "views/item_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "views/item_status.h"

namespace {

// The row's own fields come first, its master's (Null when the master is gone) after them.
const QString kItemFields = QStringLiteral(
    "o.ObjectID, o.ObjectType, o.Type, o.ObjectName, o.FilePath, o.Status, o.Published, "
    "o.Restored, o.Modified, o.RegisteredOn, o.ObjDate1, o.Description, m.ObjectID, "
    "m.ObjectName, m.FilePath, m.Status, m.Published, m.Restored, m.Modified, m.RegisteredOn, "
    "m.ObjDate1, m.Description");
enum Field {
    Id,
    ObjType,
    Type,
    Name,
    FilePath,
    Status,
    Published,
    Restored,
    Modified,
    Registered,
    Date1,
    Description,
    Shown = 12
};                               // Shown: first of the master's fields
constexpr int kShownFields = 9;  // ObjectName .. Description, own or master

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

std::optional<ItemRow> itemFrom(const std::vector<QVariant>& row, const FilePresentTest& present) {
    // The master's data when the master exists; a copy whose master is gone shows its own.
    const int base = row[Shown].isNull() ? int(Name) : Shown + 1;
    const auto shown = [&](Field field) -> const QVariant& {
        return row[size_t(base + (field - Name))];
    };
    static_assert(Description - Name + 1 == kShownFields);

    const QString objectType = text(row[ObjType]);
    const QString ownType = text(row[Type]);
    ItemRow item;
    item.objectId = row[Id].toInt();
    item.name = text(shown(Name));
    item.description = text(shown(Description));
    if (objectType == object_type::ElectronicFiles) {
        item.kind = ItemRow::Kind::ElectronicFile;
        item.filePath = text(shown(FilePath));
        const StatusFields fields{objectType, shown(Status), shown(Published), shown(Restored),
                                  shown(FilePath)};
        item.status = StatusText(fields, [&] { return present && present(item.filePath); });
        item.date = shown(Modified);
        item.type = ownType;
    } else if (objectType == object_type::Memo) {
        item.kind = ItemRow::Kind::Memo;
        item.status = text(shown(FilePath));
        const bool dated = ownType == memo_type::Reminder || ownType == memo_type::ToDo;
        item.date = dated ? shown(Date1) : shown(Registered);
        item.type = ownType.isEmpty() ? object_type::Memo : ownType;
    } else if (objectType == object_type::InternetLinks) {
        item.kind = ItemRow::Kind::InternetLink;
        item.date = shown(Registered);
        item.type = object_type::InternetLinks;
    } else {
        return std::nullopt;
    }
    return item;
}

}  // namespace

std::vector<ItemRow> ReadContainerRows(engine::Database& db, const QString& key, bool descending,
                                       const FilePresentTest& filePresent) {
    const QString order = descending ? QStringLiteral(" DESC") : QString();
    const engine::RowSet folders = db.openRecordset(
        QStringLiteral("SELECT ObjectID, ObjectName, RegisteredOn, ObjectType, Description FROM "
                       "Object WHERE ObjectContainer = ? AND ObjectType = 'Folder' ORDER BY "
                       "ObjectName") +
            order,
        {key});
    const engine::RowSet items = db.openRecordset(
        QStringLiteral("SELECT ") + kItemFields +
            QStringLiteral(" FROM Object o LEFT JOIN Object m ON m.ObjectID = o.MasterID WHERE "
                           "o.ObjectContainer = ? AND o.ObjectType IN ('Electronic Files', "
                           "'Memo', 'Internet Links') ORDER BY o.ObjectName") +
            order,
        {key});

    std::vector<ItemRow> rows;
    rows.reserve(size_t(folders.recordCount() + items.recordCount()));
    const auto addFolders = [&] {
        for (const auto& row : folders.rows()) {
            ItemRow folder;
            folder.objectId = row[0].toInt();
            folder.name = text(row[1]);
            folder.date = row[2];
            folder.type = text(row[3]);
            folder.description = text(row[4]);
            rows.push_back(std::move(folder));
        }
    };
    const auto addItems = [&] {
        for (const auto& row : items.rows()) {
            if (auto item = itemFrom(row, filePresent))
                rows.push_back(std::move(*item));
        }
    };
    if (descending) {
        addItems();
        addFolders();
    } else {
        addFolders();
        addItems();
    }
    return rows;
}

std::optional<ItemRow> ReadItemRow(engine::Database& db, std::int32_t objectId,
                                   const FilePresentTest& filePresent) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT ") + kItemFields +
            QStringLiteral(" FROM Object o LEFT JOIN Object m ON m.ObjectID = o.MasterID WHERE "
                           "o.ObjectID = ?"),
        {objectId});
    if (rows.recordCount() == 0)
        return std::nullopt;
    return itemFrom(rows.rows().front(), filePresent);
}
