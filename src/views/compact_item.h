#pragma once

#include "views/date_text.h"

#include <QTreeWidgetItem>
#include <QVariant>

// A list or tree row that keeps its texts, its first column's picture and the first user roles
// of its first column in its own members rather than in the item's per-column role lists.
// Filling a list of many rows is then a few allocations per row instead of one or more per
// cell. Every other column and role is kept as QTreeWidgetItem keeps it; what data() returns
// is the same either way.
class CompactItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    // setData for a row being filled before it joins a view, where there is neither a change
    // to announce nor an old value to compare with.
    void fillData(int column, int role, const QVariant& value);

  protected:
    static constexpr int kTextColumns = 8;
    static constexpr int kUserRoles = 3;  // Qt::UserRole onwards, first column only
    static constexpr int kDateRole = DateSortRole;

    // The member a cell's role is kept in, or nullptr when the item keeps it.
    const QVariant* slot(int column, int role) const;
    QVariant* slot(int column, int role);

    QVariant texts_[kTextColumns];
    QVariant picture_;
    QVariant user_[kUserRoles];
    // One column's date (the date column of the lists); a second one is kept by the item.
    int dateColumn_ = -1;
    QVariant date_;
};
