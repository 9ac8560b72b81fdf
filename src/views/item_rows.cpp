#include "views/item_rows.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/master_row.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/text_length.h"
#include "catalogue/text_order.h"
#include "views/item_status.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The one date a row shows, picked by the row's own type as itemFrom picks it (exact
// comparisons, as there): a file's Modified, a reminder's or to-do's ObjDate1, else RegisteredOn.
// Only that date is read and made a local time, not the three of the row and of its master.
QString shownDate(const char* table) {
    return QStringLiteral(
               "CASE WHEN o.ObjectType COLLATE BINARY = 'Electronic Files' THEN %1.Modified "
               "WHEN o.ObjectType COLLATE BINARY = 'Memo' AND o.Type COLLATE BINARY IN "
               "('Reminder', 'ToDo') THEN %1.ObjDate1 ELSE %1.RegisteredOn END")
        .arg(QLatin1String(table));
}

// The fields a row shows of `table`, from its name to its description; of a long text only what
// a cell shows.
QString shownFields(const char* table) {
    const QString t = QLatin1String(table);
    return ShownTextSql(t + QStringLiteral(".ObjectName")) + QStringLiteral(", ") +
           ShownTextSql(t + QStringLiteral(".FilePath"), kShownPathLength) +
           QStringLiteral(", %1.Status, %1.Published, %1.Restored, ").arg(t) + shownDate(table) +
           QStringLiteral(", ") + ShownTextSql(t + QStringLiteral(".Description"));
}

// The row's own fields come first, its master's (Null when the master is gone) after them.
const QString kItemFields = QStringLiteral("o.ObjectID, o.ObjectType, o.Type, ") +
                            shownFields("o") + QStringLiteral(", m.ObjectID, ") + shownFields("m");
enum Field {
    Id,
    ObjType,
    Type,
    Name,
    FilePath,
    Status,
    Published,
    Restored,
    Date,
    Description,
    Shown = 10
};                               // Shown: first of the master's fields
constexpr int kShownFields = 7;  // ObjectName .. Description, own or master

// The date a column holds, as the list keeps it: a number stored there shows no date.
ListDate dateOf(const engine::Statement& row, int i) {
    if (row.isNumber(i))
        return kNoListDate;
    return ListDateOfStored(row.utf8(i));
}

QUtf8StringView utf8(const engine::Statement& row, int i) {
    const QByteArrayView bytes = row.utf8(i);
    return QUtf8StringView(bytes.data(), bytes.size());
}

bool typeIs(const QByteArrayView type, const QString& name) {
    // The type names are plain ASCII: their UTF-8 is their Latin-1.
    return QLatin1StringView(type.data(), type.size()) == name;
}

// The list row of the statement's row, of the fields kItemFields reads; each field is read
// only when it is shown, and what is shown goes into the row straight from the engine's bytes.
std::optional<ItemRow> itemFrom(const engine::Statement& row, const FilePresentTest& present) {
    // A row whose identifier is no 32-bit whole number (written by another tool) is not
    // listed: read at 32 bits it would stand for another row, which the list's commands would
    // then act on.
    const std::optional<std::int32_t> id = HeldIdentifier(row.column(Id));
    if (!id)
        return std::nullopt;
    // The master's data when the master exists; a copy whose master is gone shows its own.
    const int base = row.isNull(Shown) ? int(Name) : Shown + 1;
    const auto shown = [&](Field which) { return base + (which - Name); };
    static_assert(Description - Name + 1 == kShownFields);

    const QByteArrayView objectType = row.utf8(ObjType);
    ItemRow item;
    item.shown.objectId = *id;
    if (typeIs(objectType, object_type::ElectronicFiles)) {
        item.kind = ItemRow::Kind::ElectronicFile;
        const QVariant filePath = row.column(shown(FilePath));
        item.filePath = filePath.isNull() ? QString() : filePath.toString();
        const StatusFields fields{object_type::ElectronicFiles, row.column(shown(Status)),
                                  row.column(shown(Published)), row.column(shown(Restored)),
                                  filePath};
        const QString status =
            StatusText(fields, [&] { return present && present(item.filePath); });
        item.shown.date = dateOf(row, shown(Date));
        item.shown.setTexts(
            {utf8(row, shown(Name)), status, {}, utf8(row, Type), utf8(row, shown(Description))});
    } else if (typeIs(objectType, object_type::Memo)) {
        item.kind = ItemRow::Kind::Memo;
        item.shown.date = dateOf(row, shown(Date));
        const QUtf8StringView ownType = utf8(row, Type);
        item.shown.setTexts(
            {utf8(row, shown(Name)),
             utf8(row, shown(FilePath)),
             {},
             ownType.isEmpty() ? QAnyStringView(object_type::Memo) : QAnyStringView(ownType),
             utf8(row, shown(Description))});
    } else if (typeIs(objectType, object_type::InternetLinks)) {
        item.kind = ItemRow::Kind::InternetLink;
        item.shown.date = dateOf(row, shown(Date));
        item.shown.setTexts({utf8(row, shown(Name)),
                             {},
                             {},
                             object_type::InternetLinks,
                             utf8(row, shown(Description))});
    } else {
        return std::nullopt;
    }
    return item;
}

// What places a row in a reading by name: folders before items, then the stored name as the
// engine orders it, then the row number, as the container's index by name holds rows of one
// name.
struct ReadingKey {
    bool item = false;
    StoredOrderKey name;
    qint64 rowNumber = 0;
};

bool before(const ReadingKey& a, const ReadingKey& b) {
    if (a.item != b.item)
        return !a.item;
    if (const int byName = compare(a.name, b.name); byName != 0)
        return byName < 0;
    return a.rowNumber < b.rowNumber;
}

std::optional<ReadingKey> readingKeyOf(engine::Database& db, std::int32_t objectId) {
    std::optional<ReadingKey> key;
    db.forEachRow(
        QStringLiteral("SELECT ObjectType = 'Folder', ObjectName, rowid FROM Object "
                       "WHERE ObjectID = ?"),
        {objectId}, [&](const engine::Statement& row) {
            if (!key)
                key = ReadingKey{row.integer(0) == 0, StoredOrderKey::of(row, 1), row.integer(2)};
        });
    return key;
}

// Folders read before the count of a container's rows is worth its reading of the index.
constexpr qint64 kFoldersWorthCounting = 1000;

// " IN (n, ...)" of the row numbers: numbers the program read itself, written out, as a
// statement binds at most 999 values.
QString rowNumbersIn(const std::vector<qint64>& rows) {
    QString in = QStringLiteral(" IN (");
    in.reserve(qsizetype(rows.size()) * 9 + 8);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            in += QLatin1Char(',');
        in += QString::number(rows[i]);
    }
    return in + QLatin1Char(')');
}

// The fields of a folder's row, as folderFrom takes them, and how many there are.
QString folderSql(const QString& where, const QString& afterTable = {}, const QString& extra = {}) {
    return QStringLiteral("SELECT ObjectID, %1, RegisteredOn, ObjectType, %2")
               .arg(ShownTextSql(QStringLiteral("ObjectName")),
                    ShownTextSql(QStringLiteral("Description"))) +
           extra + QStringLiteral(" FROM Object") + afterTable + QStringLiteral(" WHERE ") + where;
}
constexpr int kFolderFields = 5;

std::optional<ItemRow> folderFrom(const engine::Statement& row) {
    const std::optional<std::int32_t> id = HeldIdentifier(row.column(0));
    if (!id)
        return std::nullopt;
    ItemRow folder;
    folder.shown.objectId = *id;
    folder.shown.date = dateOf(row, 2);
    folder.shown.setTexts({utf8(row, 1), {}, {}, utf8(row, 3), utf8(row, 4)});
    return folder;
}

// The fields of an item's row with its master's, as itemFrom takes them, from `from` (the
// table named "o").
QString itemSql(const QString& from, const QString& where, const QString& extra = {}) {
    return QStringLiteral("SELECT ") + kItemFields + extra + QStringLiteral(" FROM ") + from +
           MasterRowJoin(QStringLiteral("o"), QStringLiteral("m")) + QStringLiteral(" WHERE ") +
           where;
}
constexpr int kItemFieldCount = Shown + 1 + kShownFields;
const QString kItemTypes =
    QStringLiteral("o.ObjectType IN ('Electronic Files', 'Memo', 'Internet Links')");

// How many row numbers one step of a reading in steps reads: a few milliseconds of work.
constexpr size_t kRowsAStep = 200;

// Hands the rows over with their places in the ascending reading by name: counted up from 0
// as the ascending order reads them, down from the top as the descending one does.
class RankedTake {
  public:
    RankedTake(bool descending, const std::function<void(ItemRow&&)>& take)
        : descending_(descending),
          rank_(descending ? std::numeric_limits<std::int32_t>::max() : 0),
          take_(take) {}

    void operator()(ItemRow&& item) {
        item.shown.nameRank = rank_;
        rank_ += descending_ ? -1 : 1;
        take_(std::move(item));
    }

  private:
    bool descending_;
    std::int32_t rank_;
    const std::function<void(ItemRow&&)>& take_;
};

}  // namespace

void ForEachContainerRow(engine::Database& db, const QString& key, bool descending,
                         const FilePresentTest& filePresent,
                         const std::function<void(ItemRow&&)>& take,
                         const std::vector<qint64>* among) {
    if (among && among->empty())
        return;
    const QString order = descending ? QStringLiteral(" DESC") : QString();
    const QString numbered = among ? rowNumbersIn(*among) : QString();
    RankedTake place(descending, take);
    qint64 foldersRead = 0;
    const auto readFolders = [&] {
        db.forEachRow(
            // Ordered by the stored name, not by the start that is read of it.
            folderSql(QStringLiteral("ObjectContainer = ? AND ObjectType = 'Folder'") +
                      (among ? QStringLiteral(" AND rowid") + numbered : QString())) +
                QStringLiteral(" ORDER BY ObjectName") + order,
            {key}, [&](const engine::Statement& row) {
                ++foldersRead;
                if (auto folder = folderFrom(row))
                    place(std::move(*folder));
            });
    };
    const auto readItems = [&] {
        db.forEachRow(itemSql(QStringLiteral("Object o"),
                              QStringLiteral("o.ObjectContainer = ? AND ") + kItemTypes +
                                  (among ? QStringLiteral(" AND o.rowid") + numbered : QString())) +
                          QStringLiteral(" ORDER BY o.ObjectName") + order,
                      {key}, [&](const engine::Statement& row) {
                          if (auto item = itemFrom(row, filePresent))
                              place(std::move(*item));
                      });
    };
    if (descending) {
        readItems();
        readFolders();
        return;
    }
    readFolders();
    // The rows read by number are all folders: no item is there to read.
    if (among && foldersRead == qint64(among->size()))
        return;
    // The reading of the items goes through every row of the container to find those of an
    // item's type: in a container of many folders that is a row looked up for each folder. The
    // count of the container's rows reads its index alone; when the folders are all there is,
    // no item is there to read.
    if (!among && foldersRead >= kFoldersWorthCounting &&
        db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectContainer = ?"), {key})
                .toLongLong() == foldersRead)
        return;
    readItems();
}

bool ForEachContainerRowInSteps(engine::Database& db, const QString& key, bool descending,
                                const FilePresentTest& filePresent,
                                const std::vector<qint64>& among,
                                const std::function<void(ItemRow&&)>& take,
                                const std::function<bool()>& betweenSteps) {
    if (among.size() <= kRowsAStep) {
        ForEachContainerRow(db, key, descending, filePresent, take, &among);
        return true;
    }
    // Each step reads its row numbers by number alone: an index of the container or the type,
    // should the file have one by now, would be walked whole for each step.
    std::vector<qint64> numbers = among;
    std::sort(numbers.begin(), numbers.end());
    const QString orderKey = QStringLiteral(
        ", CASE WHEN length(%1ObjectName) <= %2 THEN "
        "%1ObjectName ELSE substr(%1ObjectName, 1, %2) END");
    struct Read {
        bool folder;
        StoredOrderKey name;
        ItemRow row;
    };
    std::vector<Read> read;
    read.reserve(numbers.size());
    for (size_t first = 0; first < numbers.size(); first += kRowsAStep) {
        if (first > 0 && !betweenSteps())
            return false;
        const std::vector<qint64> step(
            numbers.begin() + qsizetype(first),
            numbers.begin() + qsizetype(std::min(numbers.size(), first + kRowsAStep)));
        QSet<qint64> folders;
        db.forEachRow(
            folderSql(QStringLiteral("+ObjectContainer = ? AND ObjectType = 'Folder' AND rowid") +
                          rowNumbersIn(step),
                      QStringLiteral(" NOT INDEXED"),
                      orderKey.arg(QString()).arg(kShownTextLength) + QStringLiteral(", rowid")),
            {key}, [&](const engine::Statement& row) {
                folders.insert(row.integer(kFolderFields + 1));
                if (auto folder = folderFrom(row))
                    read.push_back(
                        {true, StoredOrderKey::of(row, kFolderFields), std::move(*folder)});
            });
        std::vector<qint64> others;
        for (const qint64 number : step) {
            if (!folders.contains(number))
                others.push_back(number);
        }
        if (others.empty())
            continue;
        db.forEachRow(itemSql(QStringLiteral("Object o NOT INDEXED"),
                              QStringLiteral("+o.ObjectContainer = ? AND ") + kItemTypes +
                                  QStringLiteral(" AND o.rowid") + rowNumbersIn(others),
                              orderKey.arg(QStringLiteral("o.")).arg(kShownTextLength)),
                      {key}, [&](const engine::Statement& row) {
                          if (auto item = itemFrom(row, filePresent))
                              read.push_back({false, StoredOrderKey::of(row, kItemFieldCount),
                                              std::move(*item)});
                      });
    }
    // The order of one reading: folders, then items, by name (items first, then folders, each
    // by name backwards, when descending); rows of one name as they were read.
    std::stable_sort(read.begin(), read.end(), [descending](const Read& a, const Read& b) {
        if (a.folder != b.folder)
            return descending ? !a.folder : a.folder;
        const int byName = compare(a.name, b.name);
        return descending ? byName > 0 : byName < 0;
    });
    RankedTake place(descending, take);
    for (Read& row : read)
        place(std::move(row.row));
    return true;
}

std::vector<ItemRow> ReadContainerRows(engine::Database& db, const QString& key, bool descending,
                                       const FilePresentTest& filePresent,
                                       const std::vector<qint64>* among) {
    std::vector<ItemRow> rows;
    ForEachContainerRow(
        db, key, descending, filePresent, [&](ItemRow&& row) { rows.push_back(std::move(row)); },
        among);
    return rows;
}

std::optional<ItemRow> ReadItemRow(engine::Database& db, std::int32_t objectId,
                                   const FilePresentTest& filePresent) {
    std::optional<ItemRow> item;
    db.forEachRow(QStringLiteral("SELECT ") + kItemFields + QStringLiteral(" FROM Object o") +
                      MasterRowJoin(QStringLiteral("o"), QStringLiteral("m")) +
                      QStringLiteral(" WHERE o.ObjectID = ?"),
                  {objectId}, [&](const engine::Statement& row) {
                      if (!item)
                          item = itemFrom(row, filePresent);
                  });
    return item;
}

std::optional<int> ReadPlaceInReading(engine::Database& db, std::int32_t objectId, int count,
                                      const std::function<std::int32_t(int)>& listedAt) {
    const std::optional<ReadingKey> added = readingKeyOf(db, objectId);
    if (!added)
        return std::nullopt;
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const std::optional<ReadingKey> listed = readingKeyOf(db, listedAt(middle));
        if (!listed)
            return std::nullopt;
        if (before(*listed, *added))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
