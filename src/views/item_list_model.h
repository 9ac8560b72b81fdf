#pragma once

#include "platform/file_icons.h"
#include "views/date_text.h"

#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// One row of an item list (the explorer's or the Search window's), kept whole in a few
// members: the texts it shows one after the other in one string, the date as a number written
// out only when it is painted, the picture as the number of its image key (its icon looked up
// when it is painted). A list of 100,000 rows costs what its texts cost, and only the rows in
// sight are ever turned into cells.
class ListRow {
  public:
    static constexpr int kTextColumns = 5;  // columns 0 to 4; 5 is always empty, 6 the ID

    std::int32_t objectId = 0;  // the row's key is "O:" and it; the ID column shows it
    // Where the row stands among the container's rows as they were read by name (ascending),
    // so that the list orders them so again without reading them; -1 for a row not so read.
    std::int32_t nameRank = -1;
    ListDate date = kNoListDate;  // what the list's date column shows

    QStringView text(int column) const;
    // The texts of columns 0 onwards, the rest empty.
    void setTexts(std::initializer_list<QAnyStringView> texts);
    void setText(int column, QStringView text);

    QString imageKey() const;
    void setImageKey(const QString& key);
    // The image key's number, the same for every row of one key while the program runs.
    std::uint16_t imageKeyId() const { return imageKey_; }

  private:
    QString texts_;
    // Where each column's text ends in texts_; a cell shows at most a few hundred characters
    // (see kShownTextLength), so the five together stay far below 65,535.
    std::array<std::uint16_t, kTextColumns> ends_{};
    std::uint16_t imageKey_ = 0;
};

// The rows of an item list. Keys are "O:" followed by the ObjectID; texts sort without regard
// to letter case, the date column by its dates (a row without one before every date).
class ItemListModel : public QAbstractTableModel {
  public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageKeyRole = Qt::UserRole + 1;

    explicit ItemListModel(QObject* parent = nullptr);

    void setTitles(const QStringList& titles);
    // The pictures of the rows' image keys, each looked up once when first painted; none when
    // not set. The list must outlive the model's painting.
    void setPictures(const platform::ImageList* pictures);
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
    void setDate(int row, ListDate when);
    void removeRowAt(int row);
    // Takes away the rows of these Object rows in one pass, however many there are; selection
    // and current row stay with the rows left.
    void removeObjects(const QSet<std::int32_t>& objectIds);
    void clear();
    // Orders the rows by a column, keeping the order of rows that compare equal; selection and
    // current row follow their rows.
    void sortBy(int column, Qt::SortOrder order);
    // True when every row was read by name (see ListRow::nameRank) and no name changed since,
    // so that orderByName puts them as a reading by name would.
    bool nameOrderKnown() const { return namesAsRead_ && !rows_.empty(); }
    // Orders the rows as they were read by name, ascending, or the reverse of that.
    void orderByName(Qt::SortOrder order);
    // The ObjectIDs of the rows in the order of their reading by name, ascending.
    std::vector<std::int32_t> objectIdsAsRead() const;
    // Puts a row read alone among rows whose order by name is known (nameOrderKnown), where a
    // new reading would put it: `place` rows of that reading (ascending) come before it. The
    // rows stand in the order of that reading (`readingOrder`: as read, or its reverse) or,
    // with `sortColumn` 0 or more, as sortBy(sortColumn, sortOrder) put them from it; so
    // does the new row.
    void insertAsRead(ListRow row, int place, Qt::SortOrder readingOrder, int sortColumn,
                      Qt::SortOrder sortOrder);

  private:
    // True when `left` comes before `right` in an ascending sort by the column.
    bool columnLess(int column, const ListRow& left, const ListRow& right) const;
    // The rows' places in the order of their reading by name, ascending.
    std::vector<int> rowsAsRead() const;
    // Puts the rows in the order of `ranked` (old positions); selection and current row follow.
    void reorder(const std::vector<int>& ranked);

    std::vector<ListRow> rows_;
    const platform::ImageList* pictures_ = nullptr;
    mutable std::vector<QIcon> pictureOfKey_;  // by image key number, filled as painted
    mutable std::vector<bool> pictureLooked_;
    bool namesAsRead_ = true;
    QStringList titles_;
    int dateColumn_ = -1;
    // ObjectID -> row, made again on the first look-up after the rows changed.
    mutable QHash<std::int32_t, int> byId_;
    mutable bool byIdStale_ = false;
};
