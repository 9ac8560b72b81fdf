#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// One row of an item list (the explorer's or the Search window's), kept whole in a few
// members: a list of 100,000 rows costs what its texts cost, and only the rows in sight are
// ever turned into cells.
struct ListRow {
    static constexpr int kTextColumns = 5;  // columns 0 to 4; 5 is always empty, 6 the ID
    std::int32_t objectId = 0;              // the row's key is "O:" and it; the ID column shows it
    QString imageKey;
    QIcon picture;
    std::array<QString, kTextColumns> texts;
    QDateTime date;  // what the list's date column shows, written out only when it is shown
};

// The rows of an item list. Keys are "O:" followed by the ObjectID; texts sort without regard
// to letter case, the date column by its dates (a row without one before every date).
class ItemListModel : public QAbstractTableModel {
  public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageKeyRole = Qt::UserRole + 1;

    explicit ItemListModel(QObject* parent = nullptr);

    void setTitles(const QStringList& titles);
    void setDateColumn(int column) { dateColumn_ = column; }
    int dateColumn() const { return dateColumn_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const ListRow& row(int at) const { return rows_[size_t(at)]; }
    QString text(int row, int column) const;
    // The row showing the Object row `objectId`, -1 when the list holds none.
    int rowOf(std::int32_t objectId) const;

    void append(std::vector<ListRow> rows);
    void setText(int row, int column, const QString& text);
    void setDate(int row, const QDateTime& when);
    void removeRowAt(int row);
    // Takes away the rows of these Object rows in one pass, however many there are; selection
    // and current row stay with the rows left.
    void removeObjects(const QSet<std::int32_t>& objectIds);
    void clear();
    // Orders the rows by a column, keeping the order of rows that compare equal; selection and
    // current row follow their rows.
    void sortBy(int column, Qt::SortOrder order);

  private:
    std::vector<ListRow> rows_;
    QStringList titles_;
    int dateColumn_ = -1;
    // ObjectID -> row, made again on the first look-up after the rows changed.
    mutable QHash<std::int32_t, int> byId_;
    mutable bool byIdStale_ = false;
};
