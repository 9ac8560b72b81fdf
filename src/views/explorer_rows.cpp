#include "views/explorer_rows.h"

#include "views/container_keys.h"

ListRow MakeExplorerRow(ItemRow&& row, const platform::ImageList& pictures) {
    ListRow shown;
    switch (row.kind) {
        case ItemRow::Kind::Folder:
            shown.imageKey = image_key::Folder;
            break;
        case ItemRow::Kind::ElectronicFile:
            shown.imageKey = platform::GetFileIconKey(row.filePath, QStringLiteral("Form1"));
            break;
        case ItemRow::Kind::Memo:
            shown.imageKey = image_key::Memo;
            break;
        case ItemRow::Kind::InternetLink:
            shown.imageKey = image_key::Internet;
            break;
    }
    shown.objectId = row.objectId;
    shown.picture = pictures.icon(shown.imageKey);
    shown.texts[0] = std::move(row.name);
    shown.texts[1] = std::move(row.status);
    // Column 2 shows the date, written out only when it is painted.
    if (!row.date.isNull())
        shown.date = row.date.toDateTime();
    shown.texts[3] = std::move(row.type);
    shown.texts[4] = std::move(row.description);
    return shown;
}

QString RowsShownNowhereText(qint64 rows) {
    return rows == 1 ? QStringLiteral(
                           "1 row of this catalogue is shown in no window: its type is not "
                           "one this program knows, or the cabinet or folder it lies in is "
                           "not there.")
                     : QStringLiteral(
                           "%1 rows of this catalogue are shown in no window: their type "
                           "is not one this program knows, or the cabinet or folder they "
                           "lie in is not there.")
                           .arg(rows);
}
