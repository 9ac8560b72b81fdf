/*
 * Turns a catalogue item row into the explorer list's row, with the picture key of its kind, and
 * words the note about rows that no window shows.
 */
#include "views/explorer_rows.h"

#include "views/container_keys.h"

ListRow MakeExplorerRow(ItemRow&& row) {
    switch (row.kind) {
        case ItemRow::Kind::Folder:
            row.shown.setImageKey(image_key::Folder);
            break;
        case ItemRow::Kind::ElectronicFile:
            // "Form1" is the name under which the explorer window registers its image list, so the
            // file's icon is fetched into that list.
            row.shown.setImageKey(platform::GetFileIconKey(row.filePath, QStringLiteral("Form1")));
            break;
        case ItemRow::Kind::Memo:
            row.shown.setImageKey(image_key::Memo);
            break;
        case ItemRow::Kind::InternetLink:
            row.shown.setImageKey(image_key::Internet);
            break;
    }
    // The passed row is consumed: its shown part is moved out.
    return std::move(row.shown);
}

// Exactly 1 takes the singular wording; any other count takes the plural with the number, e.g. 3
// gives "3 rows of this catalogue are…".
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
