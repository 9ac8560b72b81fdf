/*
 * Keeps chosen cells in the item's own members: slot maps a column and role to one of them or
 * gives nullptr, the non-const slot also claims the date column at its first write, and data,
 * setData and fillData fall back to QTreeWidgetItem wherever slot gives nullptr.
 */
#include "views/compact_item.h"

#include <utility>

const QVariant* CompactItem::slot(int column, int role) const {
    if (column < 0)
        return nullptr;
    // Display and edit roles share one member, so setting one changes both; column 8 and beyond
    // are left to the item.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column < kTextColumns ? &texts_[column] : nullptr;
    if (role == kDateRole)
        return column == dateColumn_ ? &date_ : nullptr;
    // For example, role Qt::UserRole + 2 at column 0 is user_[2], while Qt::UserRole + 3 falls to
    // the item.
    if (column != 0)
        return nullptr;
    if (role == Qt::DecorationRole)
        return &picture_;
    if (role >= Qt::UserRole && role < Qt::UserRole + kUserRoles)
        return &user_[role - Qt::UserRole];
    return nullptr;
}

QVariant* CompactItem::slot(int column, int role) {
    // The first column given a date keeps it here.
    if (role == kDateRole && dateColumn_ < 0 && column >= 0)
        dateColumn_ = column;
    return const_cast<QVariant*>(std::as_const(*this).slot(column, role));
}

QVariant CompactItem::data(int column, int role) const {
    if (const QVariant* kept = slot(column, role))
        return *kept;
    return QTreeWidgetItem::data(column, role);
}

void CompactItem::setData(int column, int role, const QVariant& value) {
    QVariant* kept = slot(column, role);
    if (!kept)
        return QTreeWidgetItem::setData(column, role, value);
    // Unchanged values are not announced, as the item itself does.
    if (*kept == value)
        return;
    *kept = value;
    emitDataChanged();
}

void CompactItem::fillData(int column, int role, const QVariant& value) {
    // Once the item is in a tree, this goes through setData so that the view hears of the change.
    QVariant* kept = treeWidget() ? nullptr : slot(column, role);
    if (!kept)
        return setData(column, role, value);
    *kept = value;
}
