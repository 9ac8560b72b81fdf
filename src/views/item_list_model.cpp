#include "views/item_list_model.h"

#include "views/container_keys.h"
#include "views/date_text.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <numeric>
#include <type_traits>

namespace {

// The image keys met while the program runs, each under its number: a row keeps the number.
QStringList& imageKeys() {
    static QStringList keys{QString()};
    return keys;
}
QHash<QString, std::uint16_t>& imageKeyIds() {
    static QHash<QString, std::uint16_t> ids{{QString(), 0}};
    return ids;
}

}  // namespace

QStringView ListRow::text(int column) const {
    if (column < 0 || column >= kTextColumns)
        return {};
    const int start = column == 0 ? 0 : ends_[size_t(column - 1)];
    return QStringView(texts_).mid(start, ends_[size_t(column)] - start);
}

void ListRow::setTexts(std::initializer_list<QAnyStringView> texts) {
    // A text read from the catalogue comes as its UTF-8 bytes and is decoded straight into the
    // row's one string: no string of its own is made of it on the way.
    qsizetype room = 0;
    for (const QAnyStringView text : texts)
        room += text.size();  // UTF-16 units, or bytes of UTF-8: never fewer than the units
    constexpr qsizetype kMost = std::numeric_limits<std::uint16_t>::max();
    QString joined(std::min(room, kMost), Qt::Uninitialized);
    QChar* const begin = joined.data();
    QChar* out = begin;
    auto given = texts.begin();
    for (int column = 0; column < kTextColumns; ++column) {
        if (given != texts.end()) {
            const QAnyStringView text = *given++;
            // Cut only where the columns would not fit the ends' width, which no shown text
            // comes near (see kShownTextLength).
            if ((out - begin) + text.size() <= kMost) {
                text.visit([&](auto part) {
                    using Part = decltype(part);
                    if constexpr (std::is_same_v<Part, QStringView>) {
                        std::copy(part.begin(), part.end(), out);
                        out += part.size();
                    } else if constexpr (std::is_same_v<Part, QLatin1StringView>) {
                        for (const char c : part)
                            *out++ = QLatin1Char(c);
                    } else if (std::all_of(part.begin(), part.end(), [](const auto c) {
                                   return (static_cast<unsigned char>(c) & 0x80) == 0;
                               })) {
                        // Most names are plain ASCII, which is its own UTF-16: a decoder
                        // made for each text of each row would cost more than the copy.
                        for (const auto c : part)
                            *out++ = QLatin1Char(static_cast<char>(c));
                    } else {
                        // Invalid bytes become U+FFFD and a leading byte-order mark is kept,
                        // as QString::fromUtf8 reads them.
                        QStringDecoder decoder(QStringDecoder::Utf8,
                                               QStringDecoder::Flag::ConvertInitialBom);
                        out = decoder.appendToBuffer(out, QByteArrayView(part.data(), part.size()));
                    }
                });
            }
        }
        ends_[size_t(column)] = std::uint16_t(out - begin);
    }
    joined.truncate(out - begin);
    texts_ = std::move(joined);
}

void ListRow::setText(int column, QStringView shown) {
    if (column < 0 || column >= kTextColumns)
        return;
    // The row's texts are joined again with the one changed: a row changes a text rarely (the
    // item-status refresh), so that its texts are one string between changes.
    const QString before = texts_;
    const auto old = [&](int i) {
        const int start = i == 0 ? 0 : ends_[size_t(i - 1)];
        return QStringView(before).mid(start, ends_[size_t(i)] - start);
    };
    std::array<QStringView, kTextColumns> texts;
    for (int i = 0; i < kTextColumns; ++i)
        texts[size_t(i)] = i == column ? shown : old(i);
    setTexts({texts[0], texts[1], texts[2], texts[3], texts[4]});
}

QString ListRow::imageKey() const {
    return imageKeys().value(imageKey_);
}

void ListRow::setImageKey(const QString& key) {
    auto known = imageKeyIds().constFind(key);
    if (known == imageKeyIds().constEnd()) {
        // A program meets some dozens of file types; past the numbers' width a key shows as
        // none rather than as another.
        if (imageKeys().size() > std::numeric_limits<std::uint16_t>::max()) {
            imageKey_ = 0;
            return;
        }
        known = imageKeyIds().insert(key, std::uint16_t(imageKeys().size()));
        imageKeys() << key;
    }
    imageKey_ = *known;
}

ItemListModel::ItemListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ItemListModel::setPictures(const platform::ImageList* pictures) {
    pictures_ = pictures;
    pictureOfKey_.clear();
    pictureLooked_.clear();
}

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
        return DateText(shown.date);
    if (column == ObjectIdColumn)
        return QString::number(shown.objectId);
    return shown.text(column).toString();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return QVariant();
    const ListRow& shown = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(index.row(), index.column());
        case Qt::DecorationRole: {
            if (index.column() != 0 || !pictures_)
                return QVariant();
            const size_t key = shown.imageKeyId();
            if (key >= pictureLooked_.size()) {
                pictureLooked_.resize(key + 1, false);
                pictureOfKey_.resize(key + 1);
            }
            if (!pictureLooked_[key]) {
                pictureOfKey_[key] = pictures_->icon(shown.imageKey());
                pictureLooked_[key] = true;
            }
            return pictureOfKey_[key];
        }
        case KeyRole:
            return ListRowKey(shown.objectId);
        case ImageKeyRole:
            return shown.imageKey();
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
    if (std::any_of(rows.begin(), rows.end(), [](const ListRow& row) { return row.nameRank < 0; }))
        namesAsRead_ = false;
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
    ListRow& kept = rows_[size_t(row)];
    if (kept.text(column) == text)
        return;
    kept.setText(column, text);
    // A row renamed in place may stand elsewhere when the container is read by name again.
    if (column == 0)
        namesAsRead_ = false;
    emit dataChanged(index(row, column), index(row, column));
}

void ItemListModel::setDate(int row, ListDate when) {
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
    namesAsRead_ = true;
    endResetModel();
}

bool ItemListModel::columnLess(int column, const ListRow& left, const ListRow& right) const {
    if (column == dateColumn_)
        return left.date < right.date;  // a row without a date before every date
    if (column == ObjectIdColumn)
        return QString::number(left.objectId)
                   .compare(QString::number(right.objectId), Qt::CaseInsensitive) < 0;
    return left.text(column).compare(right.text(column), Qt::CaseInsensitive) < 0;
}

void ItemListModel::sortBy(int column, Qt::SortOrder order) {
    if (rows_.size() < 2)
        return;
    std::vector<int> ranked(rows_.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    const auto less = [&](int a, int b) {
        return columnLess(column, rows_[size_t(a)], rows_[size_t(b)]);
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(ranked.begin(), ranked.end(), less);
    else
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) { return less(b, a); });
    reorder(ranked);
}

void ItemListModel::orderByName(Qt::SortOrder order) {
    if (rows_.size() < 2)
        return;
    std::vector<int> ranked(rows_.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    // Each row's place in the reading by name: the order the catalogue's ORDER BY gave, its
    // collation and its ties, with no comparison of texts made again.
    const auto rank = [&](int at) { return rows_[size_t(at)].nameRank; };
    if (order == Qt::AscendingOrder)
        std::sort(ranked.begin(), ranked.end(), [&](int a, int b) { return rank(a) < rank(b); });
    else
        std::sort(ranked.begin(), ranked.end(), [&](int a, int b) { return rank(a) > rank(b); });
    reorder(ranked);
}

std::vector<int> ItemListModel::rowsAsRead() const {
    std::vector<int> ranked(rows_.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    const auto rank = [&](int at) { return rows_[size_t(at)].nameRank; };
    // Rows that stand as read, or as read backwards, need no sort.
    const auto ascending = [&](int a, int b) { return rank(a) < rank(b); };
    if (std::is_sorted(ranked.begin(), ranked.end(), ascending))
        return ranked;
    std::reverse(ranked.begin(), ranked.end());
    if (!std::is_sorted(ranked.begin(), ranked.end(), ascending))
        std::sort(ranked.begin(), ranked.end(), ascending);
    return ranked;
}

std::vector<std::int32_t> ItemListModel::objectIdsAsRead() const {
    std::vector<std::int32_t> ids;
    ids.reserve(rows_.size());
    for (const int at : rowsAsRead())
        ids.push_back(rows_[size_t(at)].objectId);
    return ids;
}

void ItemListModel::insertAsRead(ListRow row, int place, Qt::SortOrder readingOrder, int sortColumn,
                                 Qt::SortOrder sortOrder) {
    const std::vector<int> asRead = rowsAsRead();
    place = std::clamp(place, 0, int(asRead.size()));
    // The new row takes the rank just below the row it comes before, the rows before it
    // moving down by one, so that ranks stay whole numbers in the order of the reading.
    const bool last = place == int(asRead.size());
    const std::int32_t next = last ? 0 : rows_[size_t(asRead[size_t(place)])].nameRank;
    for (ListRow& kept : rows_) {
        if (last || kept.nameRank < next)
            --kept.nameRank;
    }
    row.nameRank =
        last ? (asRead.empty() ? 0 : rows_[size_t(asRead.back())].nameRank + 1) : next - 1;
    int at = 0;
    if (sortColumn < 0) {
        // Backwards, the row goes after the row it comes before in the reading.
        if (readingOrder == Qt::AscendingOrder)
            at = last ? int(rows_.size()) : asRead[size_t(place)];
        else
            at = last ? 0 : asRead[size_t(place)] + 1;
    } else {
        // A stable sort of the rows as read: the row goes before the first row that the
        // column puts after it, or that it ties with and was read after it.
        const auto after = [&](const ListRow& kept) {
            const bool keptFirst = sortOrder == Qt::AscendingOrder
                                       ? columnLess(sortColumn, kept, row)
                                       : columnLess(sortColumn, row, kept);
            const bool rowFirst = sortOrder == Qt::AscendingOrder
                                      ? columnLess(sortColumn, row, kept)
                                      : columnLess(sortColumn, kept, row);
            return rowFirst || (!keptFirst && kept.nameRank > row.nameRank);
        };
        at = int(std::find_if(rows_.begin(), rows_.end(), after) - rows_.begin());
    }
    beginInsertRows(QModelIndex(), at, at);
    rows_.insert(rows_.begin() + at, std::move(row));
    byIdStale_ = true;
    endInsertRows();
}

void ItemListModel::reorder(const std::vector<int>& ranked) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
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
