#include "views/explorer_rows.h"

#include "views/container_keys.h"
#include "views/date_text.h"
#include "views/keyed_list.h"

QTreeWidgetItem* MakeExplorerRow(const ItemRow& row, const platform::ImageList& pictures) {
    QString picture;
    switch (row.kind) {
        case ItemRow::Kind::Folder:
            picture = image_key::Folder;
            break;
        case ItemRow::Kind::ElectronicFile:
            picture = platform::GetFileIconKey(row.filePath, QStringLiteral("Form1"));
            break;
        case ItemRow::Kind::Memo:
            picture = image_key::Memo;
            break;
        case ItemRow::Kind::InternetLink:
            picture = image_key::Internet;
            break;
    }
    QTreeWidgetItem* item = KeyedList::makeRow(ListRowKey(row.objectId), picture);
    item->setIcon(0, pictures.icon(picture));
    item->setText(0, row.name);
    item->setText(1, row.status);
    SetDateCell(*item, 2, row.date);
    item->setText(3, row.type);
    item->setText(4, row.description);
    item->setText(ObjectIdColumn, QString::number(row.objectId));
    return item;
}
