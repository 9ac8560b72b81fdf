/*
 * A flat tree widget whose rows are found by a string key, kept in a hash beside the widget's
 * items, and a helper that widens a column to fit sample texts. makeRow stores the key in column
 * 0's data, which addRows reads to index each row.
 */
#include "views/keyed_list.h"

#include "views/compact_item.h"
#include "views/date_text.h"

#include <QDateTime>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace {

class Row : public CompactItem {
  public:
    using CompactItem::CompactItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // A date sorts by its time; a cell without one comes before every date.
        const QVariant when = data(column, DateSortRole);
        const QVariant otherWhen = other.data(column, DateSortRole);
        if (when.isValid() != otherWhen.isValid())
            return !when.isValid();
        if (when.isValid() && when.toDateTime() != otherWhen.toDateTime())
            return when.toDateTime() < otherWhen.toDateTime();
        // Texts compare without regard to case, so "apple" sorts before "Banana"; this also
        // decides between equal dates.
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

static_assert(KeyedList::ImageKeyRole < Qt::UserRole + 3, "kept by CompactItem");

}  // namespace

KeyedList::KeyedList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
}

CompactItem* KeyedList::makeRow(const QString& key, const QString& imageKey) {
    auto* row = new Row();
    row->fillData(0, KeyRole, key);
    row->fillData(0, ImageKeyRole, imageKey);
    return row;
}

void KeyedList::addRows(const QList<QTreeWidgetItem*>& rows) {
    byKey_.reserve(byKey_.size() + rows.size());
    for (QTreeWidgetItem* row : rows)
        byKey_.insert(row->data(0, KeyRole).toString(), row);
    addTopLevelItems(rows);
}

void KeyedList::removeRow(const QString& key) {
    // Deleting the item also takes it out of the widget; an unknown key gives null, and nothing is
    // deleted.
    delete byKey_.take(key);
}

void KeyedList::clearRows() {
    // The hash is emptied first so it never holds pointers to the rows that clear() deletes.
    byKey_.clear();
    clear();
}

void FitColumnToSamples(QTreeView& list, int column, const QStringList& samples) {
    const QFontMetrics metrics(list.font());
    // A cell's text keeps a margin on either side, as the item view draws it.
    int margins =
        2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) +
        metrics.averageCharWidth();
    // The first column also holds the row's picture.
    if (column == 0)
        margins += list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list) +
                   list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) * 2;
    // Starting from the present width, the column only widens: at 100 pixels, a sample of 90 plus
    // 20 of margins makes 110.
    int width = list.columnWidth(column);
    for (const QString& sample : samples)
        width = std::max(width, metrics.horizontalAdvance(sample) + margins);
    list.setColumnWidth(column, width);
}
