#include "properties/property_save.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/rows_as_read.h"
#include "properties/container_rename.h"
#include "properties/item_record.h"
#include "properties/property_texts.h"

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

}  // namespace

bool SaveVersionText(engine::Database& db, std::int32_t masterId, const VersionEdit& edit) {
    return db.update(QStringLiteral("Migration"),
                     {{QStringLiteral("Label"), textOf(edit.label)},
                      {QStringLiteral("Comment"), textOf(edit.comment)}},
                     QStringLiteral("ObjectID = ? AND Version = ? AND Type = ?"),
                     {masterId, edit.version, edit.type}) > 0;
}

SaveResult SaveProperties(engine::Database& db, std::int32_t rowId, std::int32_t masterId,
                          const PropertyEdits& edits, const QDateTime& now,
                          const ItemRecord* read) {
    SaveResult result;
    // Begun with the write lock held: what is compared now stays so until the commit.
    engine::Transaction transaction(db);
    const std::optional<ItemRecord> row = ReadItemRecord(db, rowId);
    if (!row) {
        result.outcome = SaveResult::NoRow;
        return result;
    }
    result.storedName = row->name();
    if (read && !row->sameAs(*read)) {
        result.outcome = SaveResult::Changed;
        result.refusal = ChangedByAnotherProgramText(read->name());
        return result;
    }
    result.objectType = row->objectType();
    result.memoType = row->memoType();
    const QString type = row->objectType();
    const bool memo = sameType(type, object_type::Memo);

    const auto refuse = [&](const QString& why, bool clash = false) {
        result.outcome = SaveResult::Refused;
        result.refusal = why;
        result.clash = clash;
        return result;
    };
    if (const QString why = NameRefusal(db, *row, edits.name); !why.isEmpty())
        return refuse(why, why == NameClashText(edits.name));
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

    engine::FieldValues values = {
        {QStringLiteral("ObjectName"), textOf(edits.name)},
        {QStringLiteral("Description"), textOf(edits.description)},
        {QStringLiteral("Keywords"), textOf(edits.keywords)},
        {QStringLiteral("Modified"), now},
        {QStringLiteral("LastAccessed"), now},
        {QStringLiteral("Favourite"), edits.quickLink ? kFlagYes : kFlagNo},
    };
    if (sameType(type, object_type::ElectronicFiles)) {
        values.push_back({QStringLiteral("Label"), textOf(edits.label)});
    } else if (sameType(type, object_type::InternetLinks)) {
        values.push_back(
            {QStringLiteral("FilePath"), textOf(edits.url.isEmpty() ? edits.name : edits.url)});
    } else if (memo) {
        values.push_back({QStringLiteral("FilePath"), textOf(edits.place)});
        if (edits.start)
            values.push_back({QStringLiteral("ObjDate1"), *edits.start});
        if (edits.end)
            values.push_back({QStringLiteral("ObjDate2"), *edits.end});
        const QString memoType = row->memoType();
        if ((memoType == memo_type::Reminder || memoType == memo_type::ToDo) && edits.repeatCode)
            values.push_back({QStringLiteral("Status"), *edits.repeatCode});
        values.push_back({QStringLiteral("AddressedBy"), textOf(edits.addressedBy)});
        values.push_back({QStringLiteral("AddressTo"), textOf(edits.addressTo)});
    }
    if (const std::optional<engine::DbError> fault = ObjectRowFault(values))
        return refuse(fault->description());

    if (row->isContainer() && edits.name != row->name()) {
        result.oldPath = row->containerPath();
        result.newPath = RenameContainerPaths(db, rowId, edits.name);
    }
    db.update(QStringLiteral("Object"), values, QStringLiteral("ObjectID = ?"), {rowId});
    if (edits.version)
        SaveVersionText(db, masterId, *edits.version);
    result.written = ReadItemRecord(db, rowId);
    transaction.commit();
    return result;
}
