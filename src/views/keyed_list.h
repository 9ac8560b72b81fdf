#pragma once

#include "views/compact_item.h"

#include <QHash>
#include <QTreeWidget>

// A list in details view whose rows are found by their key ("O:17"). Texts sort without regard
// to letter case; cells holding a date under DateSortRole sort by their dates.
class KeyedList : public QTreeWidget {
    Q_OBJECT
  public:
    explicit KeyedList(QWidget* parent = nullptr);

    // Adds rows at the end, in the order given; each row's key is in data(0, KeyRole).
    void addRows(const QList<QTreeWidgetItem*>& rows);
    QTreeWidgetItem* row(const QString& key) const { return byKey_.value(key); }
    void removeRow(const QString& key);
    void clearRows();

    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageKeyRole = Qt::UserRole + 1;
    static CompactItem* makeRow(const QString& key, const QString& imageKey);

  private:
    QHash<QString, QTreeWidgetItem*> byKey_;
};

// Widens a column, where it is narrower, so that each of the sample texts shows whole.
void FitColumnToSamples(QTreeView& list, int column, const QStringList& samples);
