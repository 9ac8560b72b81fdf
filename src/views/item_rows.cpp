#include "views/item_rows.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/text_length.h"
#include "views/item_status.h"

namespace {

// The one date a row shows, picked by the row's own type as itemFrom picks it (exact
// comparisons, as there): a file's Modified, a reminder's or to-do's ObjDate1, else RegisteredOn.
// Only that date is read and made a local time, not the three of the row and of its master.
QString shownDate(const char* table) {
    return QStringLiteral(
               "CASE WHEN o.ObjectType COLLATE BINARY = 'Electronic Files' THEN %1.Modified "
               "WHEN o.ObjectType COLLATE BINARY = 'Memo' AND o.Type COLLATE BINARY IN "
               "('Reminder', 'ToDo') THEN %1.ObjDate1 ELSE %1.RegisteredOn END")
        .arg(QLatin1String(table));
}

// The fields a row shows of `table`, from its name to its description; of a long text only what
// a cell shows.
QString shownFields(const char* table) {
    const QString t = QLatin1String(table);
    return ShownTextSql(t + QStringLiteral(".ObjectName")) + QStringLiteral(", ") +
           ShownTextSql(t + QStringLiteral(".FilePath"), kShownPathLength) +
           QStringLiteral(", %1.Status, %1.Published, %1.Restored, ").arg(t) + shownDate(table) +
           QStringLiteral(", ") + ShownTextSql(t + QStringLiteral(".Description"));
}

// The row's own fields come first, its master's (Null when the master is gone) after them.
const QString kItemFields = QStringLiteral("o.ObjectID, o.ObjectType, o.Type, ") +
                            shownFields("o") + QStringLiteral(", m.ObjectID, ") + shownFields("m");
enum Field {
    Id,
    ObjType,
    Type,
    Name,
    FilePath,
    Status,
    Published,
    Restored,
    Date,
    Description,
    Shown = 10
};                               // Shown: first of the master's fields
constexpr int kShownFields = 7;  // ObjectName .. Description, own or master

// A date read through an expression comes back as its stored text: made a date and time as
// the engine makes a date column's value.
QVariant dateValue(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return value;
    const QDateTime when = engine::FromStoredDate(value.toString());
    return when.isValid() ? QVariant(when) : value;
}

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// `field(i)` gives the row's i-th field; each field is asked for only when it is shown.
template <class FieldOf>
std::optional<ItemRow> itemFrom(const FieldOf& field, const FilePresentTest& present) {
    // The master's data when the master exists; a copy whose master is gone shows its own.
    const int base = field(Shown).isNull() ? int(Name) : Shown + 1;
    const auto shown = [&](Field which) { return field(base + (which - Name)); };
    static_assert(Description - Name + 1 == kShownFields);

    const QString objectType = text(field(ObjType));
    const QString ownType = text(field(Type));
    // A row whose identifier is no 32-bit whole number (written by another tool) is not
    // listed: read at 32 bits it would stand for another row, which the list's commands would
    // then act on.
    const std::optional<std::int32_t> id = HeldIdentifier(field(Id));
    if (!id)
        return std::nullopt;
    ItemRow item;
    item.objectId = *id;
    item.name = text(shown(Name));
    item.description = text(shown(Description));
    if (objectType == object_type::ElectronicFiles) {
        item.kind = ItemRow::Kind::ElectronicFile;
        const QVariant filePath = shown(FilePath);
        item.filePath = text(filePath);
        const StatusFields fields{objectType, shown(Status), shown(Published), shown(Restored),
                                  filePath};
        item.status = StatusText(fields, [&] { return present && present(item.filePath); });
        item.date = dateValue(shown(Date));
        item.type = ownType;
    } else if (objectType == object_type::Memo) {
        item.kind = ItemRow::Kind::Memo;
        item.status = text(shown(FilePath));
        item.date = dateValue(shown(Date));
        item.type = ownType.isEmpty() ? object_type::Memo : ownType;
    } else if (objectType == object_type::InternetLinks) {
        item.kind = ItemRow::Kind::InternetLink;
        item.date = dateValue(shown(Date));
        item.type = object_type::InternetLinks;
    } else {
        return std::nullopt;
    }
    return item;
}

// " IN (n, ...)" of the row numbers: numbers the program read itself, written out, as a
// statement binds at most 999 values.
QString rowNumbersIn(const std::vector<qint64>& rows) {
    QString in = QStringLiteral(" IN (");
    in.reserve(qsizetype(rows.size()) * 9 + 8);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            in += QLatin1Char(',');
        in += QString::number(rows[i]);
    }
    return in + QLatin1Char(')');
}

}  // namespace

std::vector<ItemRow> ReadContainerRows(engine::Database& db, const QString& key, bool descending,
                                       const FilePresentTest& filePresent,
                                       const std::vector<qint64>* among) {
    if (among && among->empty())
        return {};
    const QString order = descending ? QStringLiteral(" DESC") : QString();
    const QString numbered = among ? rowNumbersIn(*among) : QString();
    const engine::RowSet folders = db.openRecordset(
        // Ordered by the stored name, not by the start that is read of it.
        QStringLiteral("SELECT ObjectID, %1, RegisteredOn, ObjectType, %2 FROM Object WHERE "
                       "ObjectContainer = ? AND ObjectType = 'Folder'")
                .arg(ShownTextSql(QStringLiteral("ObjectName")),
                     ShownTextSql(QStringLiteral("Description"))) +
            (among ? QStringLiteral(" AND rowid") + numbered : QString()) +
            QStringLiteral(" ORDER BY ObjectName") + order,
        {key});
    std::vector<ItemRow> items;
    db.forEachRow(
        QStringLiteral("SELECT ") + kItemFields +
            QStringLiteral(" FROM Object o LEFT JOIN Object m ON m.ObjectID = o.MasterID WHERE "
                           "o.ObjectContainer = ? AND o.ObjectType IN ('Electronic Files', "
                           "'Memo', 'Internet Links')") +
            (among ? QStringLiteral(" AND o.rowid") + numbered : QString()) +
            QStringLiteral(" ORDER BY o.ObjectName") + order,
        {key}, [&](const engine::Statement& row) {
            if (auto item = itemFrom([&row](int i) { return row.column(i); }, filePresent))
                items.push_back(std::move(*item));
        });

    std::vector<ItemRow> rows;
    rows.reserve(size_t(folders.recordCount()) + items.size());
    const auto addFolders = [&] {
        for (const auto& row : folders.rows()) {
            const std::optional<std::int32_t> id = HeldIdentifier(row[0]);
            if (!id)
                continue;
            ItemRow folder;
            folder.objectId = *id;
            folder.name = text(row[1]);
            folder.date = row[2];
            folder.type = text(row[3]);
            folder.description = text(row[4]);
            rows.push_back(std::move(folder));
        }
    };
    const auto addItems = [&] {
        for (ItemRow& item : items)
            rows.push_back(std::move(item));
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
    const std::vector<QVariant>& row = rows.rows().front();
    return itemFrom([&row](int i) { return row[size_t(i)]; }, filePresent);
}
