#include "views/compact_item.h"

const QVariant* CompactItem::slot(int column, int role) const {
    if (column < 0)
        return nullptr;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column < kTextColumns ? &texts_[column] : nullptr;
    if (role == kDateRole)
        return column == dateColumn_ ? &date_ : nullptr;
    if (column != 0)
        return nullptr;
    if (role == Qt::DecorationRole)
        return &picture_;
    if (role >= Qt::UserRole && role < Qt::UserRole + kUserRoles)
        return &user_[role - Qt::UserRole];
    return nullptr;
}

QVariant* CompactItem::slot(int column, int role) {
    if (column < 0)
        return nullptr;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column < kTextColumns ? &texts_[column] : nullptr;
    if (role == kDateRole) {
        if (dateColumn_ < 0)
            dateColumn_ = column;  // the first column given a date keeps it here
        return column == dateColumn_ ? &date_ : nullptr;
    }
    if (column != 0)
        return nullptr;
    if (role == Qt::DecorationRole)
        return &picture_;
    if (role >= Qt::UserRole && role < Qt::UserRole + kUserRoles)
        return &user_[role - Qt::UserRole];
    return nullptr;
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
    QVariant* kept = treeWidget() ? nullptr : slot(column, role);
    if (!kept)
        return setData(column, role, value);
    *kept = value;
}
