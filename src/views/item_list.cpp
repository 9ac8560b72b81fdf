/*
 * Presents ItemListModel as a flat table in which whole rows are selected and several rows can be
 * selected at once. It translates row numbers and row keys into model indexes. Most accessors
 * check the row against rowCount first, so a row out of range gives "", 0, an empty rect or no
 * effect. A fresh listing starts at the first row, and that row is also selected only while the
 * list has the focus.
 */
#include "views/item_list.h"

#include "views/container_keys.h"
#include "views/date_text.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

ItemList::ItemList(QWidget* parent) : QTreeView(parent), model_(new ItemListModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    // A double click on the empty area gives an invalid index and emits nothing.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
}

void ItemList::setHeaderLabels(const QStringList& titles) {
    model_->setTitles(titles);
}

void ItemList::setDateColumn(int column) {
    model_->setDateColumn(column);
}

void ItemList::setPictures(const platform::ImageList* pictures) {
    model_->setPictures(pictures);
}

int ItemList::rowCount() const {
    return model_->rowCount();
}

QString ItemList::text(int row, int column) const {
    return model_->text(row, column);
}

QString ItemList::key(int row) const {
    return row >= 0 && row < rowCount() ? ListRowKey(model_->row(row).objectId) : QString();
}

QString ItemList::imageKey(int row) const {
    return row >= 0 && row < rowCount() ? model_->row(row).imageKey() : QString();
}

std::int32_t ItemList::objectId(int row) const {
    return row >= 0 && row < rowCount() ? model_->row(row).objectId : 0;
}

int ItemList::row(const QString& key) const {
    const std::int32_t id = ObjectIdOfRowKey(key);
    // A 0 from ObjectIdOfRowKey stands for object 0 only when the key is exactly "O:0"; any other
    // key that yields 0 answers -1.
    if (id == 0 && key != QLatin1String("O:0"))
        return -1;
    return model_->rowOf(id);
}

void ItemList::setText(int row, int column, const QString& text) {
    model_->setText(row, column, text);
}

void ItemList::setDate(int row, const QVariant& when) {
    model_->setDate(row, ListDateOf(when));
}

bool ItemList::isRowSelected(int row) const {
    return row >= 0 && row < rowCount() && selectionModel()->isSelected(model_->index(row, 0));
}

void ItemList::setRowSelected(int row, bool selected) {
    if (row < 0 || row >= rowCount())
        return;
    // The Rows flag selects the whole row across its columns rather than the first cell alone.
    selectionModel()->select(model_->index(row, 0), (selected ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect) |
                                                        QItemSelectionModel::Rows);
}

std::vector<int> ItemList::selectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // Selection ranges can overlap and come in the order they were made, so rows are sorted and
    // duplicates are dropped: ranges 5–7 and 2–6 give 2, 3, 4, 5, 6, 7.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int ItemList::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ItemList::setCurrentRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    setCurrentIndex(model_->index(row, 0));
}

int ItemList::rowAt(const QPoint& point) const {
    const QModelIndex at = indexAt(point);
    return at.isValid() ? at.row() : -1;
}

QRect ItemList::rowRect(int row) const {
    return row >= 0 && row < rowCount() ? visualRect(model_->index(row, 0)) : QRect();
}

void ItemList::addRows(std::vector<ListRow> rows) {
    // This is checked before appending, so only the batch that fills an empty list moves the
    // current row; later batches leave it where the user put it.
    const bool wasEmpty = rowCount() == 0;
    model_->append(std::move(rows));
    if (wasEmpty)
        startAtFirstRow();
}

void ItemList::startAtFirstRow() {
    if (rowCount() == 0)
        return;
    // The keys go on from the first row; a list that holds the focus has it selected too, as
    // what the focus frame marks is what the commands act on.
    const QModelIndex first = model_->index(0, 0);
    // When the list lacks the focus, NoUpdate moves the focus mark without selecting anything.
    if (hasFocus())
        setCurrentIndex(first);  // as the view's own move to it: a Shift range starts there
    else
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

void ItemList::removeRow(const QString& key) {
    // An unknown key gives row -1, which the model ignores.
    model_->removeRowAt(row(key));
}

void ItemList::removeRows(const QSet<std::int32_t>& objectIds) {
    model_->removeObjects(objectIds);
}

void ItemList::clearRows() {
    model_->clear();
}

void ItemList::sortRows(int column, Qt::SortOrder order) {
    model_->sortBy(column, order);
}

bool ItemList::nameOrderKnown() const {
    return model_->nameOrderKnown();
}

void ItemList::orderByName(Qt::SortOrder order) {
    model_->orderByName(order);
    // Reordering leaves the old selection on rows that now stand elsewhere, so the list starts
    // afresh as a new listing would.
    startAsListed();
}

std::vector<std::int32_t> ItemList::objectIdsAsRead() const {
    return model_->objectIdsAsRead();
}

void ItemList::insertAsRead(ListRow row, int place, Qt::SortOrder readingOrder, int sortColumn,
                            Qt::SortOrder sortOrder) {
    model_->insertAsRead(std::move(row), place, readingOrder, sortColumn, sortOrder);
}

void ItemList::startAsListed() {
    // The selection is cleared before the first row is made current, so a focused list ends with
    // only that row selected.
    selectionModel()->clearSelection();
    startAtFirstRow();
    scrollToTop();
}
