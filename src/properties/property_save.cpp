#include "properties/property_save.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/own_row_writes.h"
#include "catalogue/rows_as_read.h"
#include "properties/container_rename.h"
#include "properties/item_record.h"
#include "properties/property_texts.h"
#include "views/date_text.h"

namespace {

// A box's text as it is stored: an empty box writes the empty text, never a missing value.
QVariant textOf(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

bool sameType(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The caption of a memo item's place box, as its page shows it.
QString PlaceCaption(const QString& memoType) {
    return memoType == memo_type::PaperDocs || memoType == memo_type::MiscItems
               ? QStringLiteral("Stored At")
               : QStringLiteral("Status");
}

const QString kModified = QStringLiteral("Modified");
const QString kLastAccessed = QStringLiteral("LastAccessed");

// The fields a save writes from the boxes for a row of `type` (and, for memo items, of
// `memoType`), without the stamps of the save's moment.
engine::FieldValues fieldsWritten(const QString& type, const QString& memoType,
                                  const PropertyEdits& edits) {
    engine::FieldValues values = {
        {QStringLiteral("ObjectName"), textOf(edits.name)},
        {QStringLiteral("Description"), textOf(edits.description)},
        {QStringLiteral("Keywords"), textOf(edits.keywords)},
        {QStringLiteral("Favourite"), edits.quickLink ? kFlagYes : kFlagNo},
    };
    if (sameType(type, object_type::ElectronicFiles)) {
        values.push_back({QStringLiteral("Label"), textOf(edits.label)});
    } else if (sameType(type, object_type::InternetLinks)) {
        values.push_back(
            {QStringLiteral("FilePath"), textOf(edits.url.isEmpty() ? edits.name : edits.url)});
    } else if (sameType(type, object_type::Memo)) {
        values.push_back({QStringLiteral("FilePath"), textOf(edits.place)});
        if (edits.start)
            values.push_back({QStringLiteral("ObjDate1"), *edits.start});
        if (edits.end)
            values.push_back({QStringLiteral("ObjDate2"), *edits.end});
        if ((memoType == memo_type::Reminder || memoType == memo_type::ToDo) && edits.repeatCode)
            values.push_back({QStringLiteral("Status"), *edits.repeatCode});
        values.push_back({QStringLiteral("AddressedBy"), textOf(edits.addressedBy)});
        values.push_back({QStringLiteral("AddressTo"), textOf(edits.addressTo)});
    }
    return values;
}

// True for a text another program stored past what its box holds: the box shows only the start.
bool cutInItsBox(const QString& field, const QVariant& stored) {
    return !stored.isNull() && stored.typeId() == QMetaType::QString &&
           !FieldBoxHoldsWhole(field, stored.toString());
}

const QVariant* valueOf(const engine::FieldValues& values, const QString& field) {
    for (const auto& [name, value] : values) {
        if (name == field)
            return &value;
    }
    return nullptr;
}

// The caption under which the dialog shows a field of a row of the kind given.
QString fieldCaption(const QString& field, const QString& type, const QString& memoType) {
    const bool reminder = memoType == memo_type::Reminder;
    const bool toDo = memoType == memo_type::ToDo;
    if (field == QLatin1String("FilePath"))
        return sameType(type, object_type::InternetLinks) ? QStringLiteral("Internet Resource URL")
                                                          : PlaceCaption(memoType);
    if (field == QLatin1String("ObjDate1") && (reminder || toDo))
        return reminder ? QStringLiteral("Start Reminding") : QStringLiteral("Starting Date");
    if (field == QLatin1String("ObjDate2") && (reminder || toDo))
        return reminder ? QStringLiteral("Stop Reminding") : QStringLiteral("Completion Date");
    if (field == QLatin1String("ObjDate1"))
        return QStringLiteral("first date");
    if (field == QLatin1String("ObjDate2"))
        return QStringLiteral("second date");
    if (field == QLatin1String("ObjectName"))
        return QStringLiteral("name");
    if (field == QLatin1String("Status"))
        return QStringLiteral("Reschedule");
    if (field == QLatin1String("Favourite"))
        return QStringLiteral("QuickLink");
    if (field == QLatin1String("AddressedBy"))
        return QStringLiteral("Additional Info 1");
    if (field == QLatin1String("AddressTo"))
        return QStringLiteral("Additional Info 2");
    if (field == QLatin1String("Description") && memoType == memo_type::Notes)
        return QStringLiteral("Note");
    return field;
}

// What a field holds now, as the user reads it in the refusal.
QString valueText(const QString& field, const QVariant& value) {
    if (field.startsWith(QLatin1String("ObjDate"))) {
        const QString date = DateText(value);
        return date.isEmpty() ? QStringLiteral("no date") : date;
    }
    return QStringLiteral("\"") + (value.isNull() ? QString() : value.toString()) +
           QStringLiteral("\"");
}

}  // namespace

ShownRow ShownRowOf(const ItemRecord& record, const PropertyEdits& boxes) {
    ShownRow shown;
    shown.rowNumber = record.rowNumber();
    shown.rowsBearingId = record.rowsBearingId();
    shown.objectType = record.objectType();
    shown.memoType = record.memoType();
    shown.untouched = fieldsWritten(shown.objectType, shown.memoType, boxes);
    for (const char* field :
         {"ObjectName", "Description", "Keywords", "Favourite", "Label", "FilePath", "ObjDate1",
          "ObjDate2", "Status", "AddressedBy", "AddressTo"})
        shown.stored[QLatin1String(field)] = record.value(QLatin1String(field));
    return shown;
}

void TakeAsShown(ShownRow& shown, const ItemRecord& current, const QStringList& fields) {
    shown.rowNumber = current.rowNumber();
    shown.rowsBearingId = current.rowsBearingId();
    for (const QString& field : fields)
        shown.stored[field] = current.value(field);
}

void RefilledAsShown(ShownRow& shown, const ItemRecord& record, const QStringList& fields,
                     const PropertyEdits& boxes) {
    for (const QString& field : fields)
        shown.stored[field] = record.value(field);
    shown.untouched = fieldsWritten(shown.objectType, shown.memoType, boxes);
}

bool SaveVersionText(engine::Database& db, std::int32_t masterId, const VersionEdit& edit) {
    engine::FieldValues values;
    if (edit.label)
        values.push_back({QStringLiteral("Label"), textOf(*edit.label)});
    if (edit.comment)
        values.push_back({QStringLiteral("Comment"), textOf(*edit.comment)});
    if (values.empty())
        return true;
    return db.update(QStringLiteral("Migration"), values,
                     QStringLiteral("ObjectID = ? AND Version = ? AND Type = ?"),
                     {masterId, edit.version, edit.type}) > 0;
}

SaveResult SaveProperties(engine::Database& db, std::int32_t rowId, std::int32_t masterId,
                          const PropertyEdits& edits, const QDateTime& now, const ShownRow* shown) {
    SaveResult result;
    // Begun with the write lock held: what is compared now stays so until the commit.
    engine::Transaction transaction(db);
    const std::optional<ItemRecord> row = ReadItemRecord(db, rowId);
    if (!row) {
        result.outcome = SaveResult::NoRow;
        return result;
    }
    result.storedName = row->name();
    result.objectType = row->objectType();
    result.memoType = row->memoType();
    const QString type = row->objectType();
    const bool memo = sameType(type, object_type::Memo);

    engine::FieldValues values = fieldsWritten(type, row->memoType(), edits);
    if (shown) {
        const QString shownName = shown->stored.count(QStringLiteral("ObjectName"))
                                      ? shown->stored.at(QStringLiteral("ObjectName")).toString()
                                      : row->name();
        const auto changed = [&] {
            result.outcome = SaveResult::Changed;
            result.current = row;
            return result;
        };
        if (!sameType(type, shown->objectType) || row->memoType() != shown->memoType) {
            result.sameKind = false;
            result.refusal = ChangedByAnotherProgramText(shownName);
            return changed();
        }
        // Another row in its place is another item, whatever it holds: the user's edits go to
        // it only after being told.
        const bool replaced =
            row->rowNumber() != shown->rowNumber || row->rowsBearingId() != shown->rowsBearingId;
        // The row is taken field by field: what changed since the boxes showed it stays as it
        // is now, unless the user edited that field too.
        engine::FieldValues kept;
        for (auto& [field, value] : values) {
            const auto stored = shown->stored.find(field);
            const QVariant before = stored == shown->stored.end() ? QVariant() : stored->second;
            const QVariant current = row->value(field);
            const QVariant* untouched = valueOf(shown->untouched, field);
            const bool edited = !untouched || *untouched != value;
            if (replaced && edited)
                result.clashes << field;
            else if (!edited && cutInItsBox(field, before))
                continue;  // no box held it whole: what the user left is kept as stored
            else if (current == before || (edited && SameStoredValue(current, value)))
                kept.push_back({field, value});
            else if (edited)
                result.clashes << field;
        }
        if (replaced || !result.clashes.isEmpty()) {
            // The program's own writes are told as what they wrote; a row written again under
            // its identifier, or any change not of this program's, is another program's.
            bool own = shown->ownWrites && !replaced;
            QStringList told;
            for (const QString& field : result.clashes) {
                own = own && shown->ownWrites->lastWrote(field, row->value(field));
                told << fieldCaption(field, type, row->memoType()) + QStringLiteral(" to ") +
                            valueText(field, row->value(field));
            }
            result.refusal =
                own ? OwnChangeText(shownName, told) : ChangedByAnotherProgramText(shownName);
            return changed();
        }
        values = std::move(kept);
    }

    const auto refuse = [&](const QString& why, bool clash = false) {
        result.outcome = SaveResult::Refused;
        result.refusal = why;
        result.clash = clash;
        return result;
    };
    const QVariant* name = valueOf(values, QStringLiteral("ObjectName"));
    if (name) {
        if (const QString why = NameRefusal(db, *row, edits.name); !why.isEmpty())
            return refuse(why, why == NameClashText(edits.name));
    }
    // The order of the dates is the user's to keep when the user sets them: stored dates out
    // of order do not stand in the way of other edits.
    if (memo && (edits.start || edits.end) &&
        !MemoDatesInOrder(
            edits.start ? *edits.start
                        : engine::StoredClockReading(row->value(QStringLiteral("ObjDate1"))),
            edits.end ? *edits.end
                      : engine::StoredClockReading(row->value(QStringLiteral("ObjDate2")))))
        return refuse(QStringLiteral("The start date must be earlier than the end date."));

    // The boxes that take text of any length are named in the refusal, with their limit.
    QString overlong;
    if (sameType(type, object_type::InternetLinks) && !edits.url.isEmpty())
        overlong = OverlongTextRefusal(QStringLiteral("Internet Resource URL"), edits.url,
                                       QStringLiteral("FilePath"));
    else if (memo)
        overlong = OverlongTextRefusal(PlaceCaption(row->memoType()), edits.place,
                                       QStringLiteral("FilePath"));
    if (!overlong.isEmpty())
        return refuse(overlong);

    values.push_back({kModified, now});
    values.push_back({kLastAccessed, now});
    if (const std::optional<engine::DbError> fault = ObjectRowFault(values))
        return refuse(fault->description());

    if (name && row->isContainer() && edits.name != row->name()) {
        result.oldPath = row->containerPath();
        result.newPath = RenameContainerPaths(db, rowId, edits.name);
    }
    // The row read and checked, by its engine row number: a second row that another tool
    // wrote under its identifier is not this item and keeps what it holds.
    db.update(QStringLiteral("Object"), values, QStringLiteral("rowid = ?"), {row->rowNumber()});
    if (edits.version)
        SaveVersionText(db, masterId, *edits.version);
    result.written = ReadItemRecord(db, rowId);
    if (shown && result.written) {
        ShownRow after = *shown;
        after.rowNumber = result.written->rowNumber();
        after.rowsBearingId = result.written->rowsBearingId();
        for (const auto& [field, value] : values) {
            if (after.stored.count(field))
                after.stored[field] = result.written->value(field);
        }
        after.untouched = fieldsWritten(type, row->memoType(), edits);
        result.shownAfter = std::move(after);
    }
    transaction.commit();
    return result;
}
