#include "views/item_list_model.h"

#include "views/container_keys.h"
#include "views/date_text.h"

#include <algorithm>
#include <numeric>

ItemListModel::ItemListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ItemListModel::setTitles(const QStringList& titles) {
    if (titles.size() == titles_.size()) {
        titles_ = titles;
        if (!titles_.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(titles_.size()) - 1);
        return;
    }
    beginResetModel();
    titles_ = titles;
    endResetModel();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QString ItemListModel::text(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()))
        return QString();
    const ListRow& shown = rows_[size_t(row)];
    if (column == dateColumn_)
        return DateText(shown.date.isValid() ? QVariant(shown.date) : QVariant());
    if (column == ObjectIdColumn)
        return QString::number(shown.objectId);
    if (column >= 0 && column < ListRow::kTextColumns)
        return shown.texts[size_t(column)];
    return QString();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return QVariant();
    const ListRow& shown = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(index.row(), index.column());
        case Qt::DecorationRole:
            return index.column() == 0 ? QVariant(shown.picture) : QVariant();
        case KeyRole:
            return ListRowKey(shown.objectId);
        case ImageKeyRole:
            return shown.imageKey;
        default:
            return QVariant();
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size())
        return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int ItemListModel::rowOf(std::int32_t objectId) const {
    if (byIdStale_) {
        byId_.clear();
        byId_.reserve(qsizetype(rows_.size()));
        for (int i = 0; i < int(rows_.size()); ++i)
            byId_.insert(rows_[size_t(i)].objectId, i);
        byIdStale_ = false;
    }
    return byId_.value(objectId, -1);
}

void ItemListModel::append(std::vector<ListRow> rows) {
    if (rows.empty())
        return;
    const int first = int(rows_.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    byIdStale_ = true;
    endInsertRows();
}

void ItemListModel::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= ListRow::kTextColumns ||
        column == dateColumn_)
        return;
    QString& kept = rows_[size_t(row)].texts[size_t(column)];
    if (kept == text)
        return;
    kept = text;
    emit dataChanged(index(row, column), index(row, column));
}

void ItemListModel::setDate(int row, const QDateTime& when) {
    if (row < 0 || row >= int(rows_.size()) || dateColumn_ < 0)
        return;
    rows_[size_t(row)].date = when;
    emit dataChanged(index(row, dateColumn_), index(row, dateColumn_));
}

void ItemListModel::removeRowAt(int row) {
    if (row < 0 || row >= int(rows_.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    byIdStale_ = true;
    endRemoveRows();
}

void ItemListModel::removeObjects(const QSet<std::int32_t>& objectIds) {
    if (objectIds.isEmpty() || rows_.empty())
        return;
    std::vector<int> newRowOf(rows_.size(), -1);
    int left = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!objectIds.contains(rows_[i].objectId))
            newRowOf[i] = left++;
    }
    if (left == int(rows_.size()))
        return;
    // One change of the layout, not a removal per row: each removal would move every row
    // after it and make the views and the selection catch up, the square of the count in all.
    // The rows only ever close up, never change places, as in a sort of the rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    size_t to = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (newRowOf[i] < 0)
            continue;
        if (to != i)
            rows_[to] = std::move(rows_[i]);
        ++to;
    }
    rows_.erase(rows_.begin() + qsizetype(to), rows_.end());
    byIdStale_ = true;
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (const QModelIndex& at : kept) {
        const int row = newRowOf[size_t(at.row())];
        moved << (row < 0 ? QModelIndex() : index(row, at.column()));
    }
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ItemListModel::clear() {
    if (rows_.empty())
        return;
    beginResetModel();
    // Swapped out first, so that the view never sees rows half gone.
    std::vector<ListRow>().swap(rows_);
    byId_.clear();
    byIdStale_ = false;
    endResetModel();
}

void ItemListModel::sortBy(int column, Qt::SortOrder order) {
    if (rows_.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> ranked(rows_.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    const auto less = [&](int a, int b) {
        const ListRow& left = rows_[size_t(a)];
        const ListRow& right = rows_[size_t(b)];
        if (column == dateColumn_) {
            if (left.date.isValid() != right.date.isValid())
                return !left.date.isValid();
            return left.date < right.date;
        }
        return text(a, column).compare(text(b, column), Qt::CaseInsensitive) < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(ranked.begin(), ranked.end(), less);
    else
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) { return less(b, a); });
    std::vector<ListRow> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRowOf(rows_.size());
    for (int i = 0; i < int(ranked.size()); ++i) {
        newRowOf[size_t(ranked[size_t(i)])] = i;
        sorted.push_back(std::move(rows_[size_t(ranked[size_t(i)])]));
    }
    rows_ = std::move(sorted);
    byIdStale_ = true;
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (const QModelIndex& at : kept)
        moved << index(newRowOf[size_t(at.row())], at.column());
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
