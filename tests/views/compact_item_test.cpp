/*
 * Checks that a KeyedList row reads back every text, date, role and key it was given, whichever
 * side keeps the cell, and that the list's model announces a change only when a value really
 * changes.
 */
#include "views/compact_item.h"
#include "views/date_text.h"
#include "views/keyed_list.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A row keeps some cells in members of its own and the rest in the item: every cell reads back
// as it was written, whichever keeps it, and a change shows in the list.
TEST(CompactItemTest, CellsReadBackAndChangesAreAnnounced) {
    KeyedList list;
    list.setColumnCount(10);
    // The row key and the image key given to makeRow come back through KeyRole and ImageKeyRole.
    QTreeWidgetItem* row = KeyedList::makeRow(QStringLiteral("O:5"), QStringLiteral("memo"));
    for (int column = 0; column < 10; ++column)
        row->setText(column, QStringLiteral("text %1").arg(column));
    // Column 3 first held text and is then set empty. The later check shows that the empty text
    // stays set as a DisplayRole value and is not dropped.
    row->setText(3, QString());
    const QDateTime first(QDate(2024, 1, 2), QTime(3, 4));
    const QDateTime second(QDate(2025, 6, 7), QTime(8, 9));
    row->setData(2, DateSortRole, first);
    row->setData(5, DateSortRole, second);
    // Roles other than text and dates must come back on the columns they were set on. UserRole + 3
    // was never set on column 0 and must read as invalid, next to the UserRole + 5 that was.
    row->setData(1, Qt::UserRole, 41);
    row->setData(0, Qt::UserRole + 5, 42);
    row->setData(0, Qt::ToolTipRole, QStringLiteral("tip"));
    list.addRows({row});

    EXPECT_EQ(row->data(0, KeyedList::KeyRole).toString(), "O:5");
    EXPECT_EQ(row->data(0, KeyedList::ImageKeyRole).toString(), "memo");
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(row->text(column),
                  column == 3 ? QString() : QStringLiteral("text %1").arg(column));
    EXPECT_TRUE(row->data(3, Qt::DisplayRole).isValid()) << "an empty text stays set";
    EXPECT_FALSE(row->data(4, Qt::DecorationRole).isValid());
    EXPECT_EQ(row->data(2, DateSortRole).toDateTime(), first);
    EXPECT_EQ(row->data(5, DateSortRole).toDateTime(), second);
    EXPECT_FALSE(row->data(4, DateSortRole).isValid());
    EXPECT_EQ(row->data(1, Qt::UserRole).toInt(), 41);
    EXPECT_FALSE(row->data(0, Qt::UserRole + 3).isValid());
    EXPECT_EQ(row->data(0, Qt::UserRole + 5).toInt(), 42);
    EXPECT_EQ(row->data(0, Qt::ToolTipRole).toString(), "tip");
    EXPECT_EQ(list.row(QStringLiteral("O:5")), row);

    int changed = 0;
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // Column 1 is written with the text it already holds, which must not emit dataChanged.
    row->setText(1, QStringLiteral("text 1"));
    EXPECT_EQ(changed, 0) << "an unchanged text is not announced";
    row->setText(1, QStringLiteral("In Progress"));
    row->setIcon(0, QIcon());
    row->setData(0, KeyedList::ImageKeyRole, QStringLiteral("folder"));
    // A new text, an icon and a new image key each emit dataChanged once, so the count is 3, and
    // the model reads the new values back.
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "In Progress");
    EXPECT_EQ(list.model()->index(0, 0).data(KeyedList::ImageKeyRole).toString(), "folder");
}

}  // namespace
