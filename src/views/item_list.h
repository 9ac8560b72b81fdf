#pragma once

#include "views/item_list_model.h"

#include <QTreeView>

#include <cstdint>
#include <vector>

// A list in details view over compact rows (the explorer's item list, the Search window's
// result list), rows found by their key ("O:17"), several rows selectable at once. Only the
// rows in sight are painted, so filling or emptying it costs what its rows cost.
class ItemList : public QTreeView {
    Q_OBJECT
  public:
    explicit ItemList(QWidget* parent = nullptr);

    void setHeaderLabels(const QStringList& titles);
    // The column that shows each row's date; it sorts by the dates.
    void setDateColumn(int column);
    // The pictures of the rows' image keys (the window's image list, which outlives the list).
    void setPictures(const platform::ImageList* pictures);

    int rowCount() const;
    QString text(int row, int column) const;
    QString key(int row) const;
    QString imageKey(int row) const;
    std::int32_t objectId(int row) const;
    // The row keyed `key`, -1 when the list holds none.
    int row(const QString& key) const;

    void setText(int row, int column, const QString& text);
    // The date column's value of a row; what is not a date shows empty.
    void setDate(int row, const QVariant& when);

    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // The selected rows from the first to the last.
    std::vector<int> selectedRows() const;
    // The row with the focus mark, -1 when there is none.
    int currentRow() const;
    // Makes the row current and the only one selected.
    void setCurrentRow(int row);
    // The row under a point of the viewport, -1 for the empty area.
    int rowAt(const QPoint& point) const;
    QRect rowRect(int row) const;

    // Adds rows at the end, in the order given. Rows that fill an empty list make its first
    // row the current one, selected as well while the list has the focus.
    void addRows(std::vector<ListRow> rows);
    // Makes the first row current (a new listing starts there), selected as well while the
    // list has the focus.
    void startAtFirstRow();
    void removeRow(const QString& key);
    // Takes away the rows of these Object rows at once, however many they are.
    void removeRows(const QSet<std::int32_t>& objectIds);
    void clearRows();
    void sortRows(int column, Qt::SortOrder order);
    // True when the rows can be put in the order of their reading by name (ItemListModel's
    // nameOrderKnown).
    bool nameOrderKnown() const;
    // Puts the rows in that order, or its reverse, as a new reading by name: no row selected
    // and the first one current, shown from the top.
    void orderByName(Qt::SortOrder order);

    // The ObjectIDs of the rows in the order of their reading by name, ascending.
    std::vector<std::int32_t> objectIdsAsRead() const;
    // Puts a row read alone where a new reading would put it (ItemListModel's insertAsRead).
    void insertAsRead(ListRow row, int place, Qt::SortOrder readingOrder, int sortColumn,
                      Qt::SortOrder sortOrder);
    // Stands as a list emptied and filled again: nothing selected, the first row current,
    // shown from the top.
    void startAsListed();

  signals:
    void rowDoubleClicked(int row);

  private:
    ItemListModel* model_;
};
