#include "views/keyed_list.h"

#include <QHeaderView>

namespace {

class Row : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

KeyedList::KeyedList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
}

QTreeWidgetItem* KeyedList::makeRow(const QString& key, const QString& imageKey) {
    auto* row = new Row();
    row->setData(0, KeyRole, key);
    row->setData(0, ImageKeyRole, imageKey);
    return row;
}

void KeyedList::addRows(const QList<QTreeWidgetItem*>& rows) {
    for (QTreeWidgetItem* row : rows)
        byKey_.insert(row->data(0, KeyRole).toString(), row);
    addTopLevelItems(rows);
}

void KeyedList::removeRow(const QString& key) {
    delete byKey_.take(key);
}

void KeyedList::clearRows() {
    byKey_.clear();
    clear();
}
