#include "registration/memo_rows.h"

#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"

#include <QSet>

bool IsScheduledMemo(const QString& type) {
    return type == memo_type::ToDo || type == memo_type::Reminder;
}

engine::FieldValues MemoRowValues(std::int32_t id, const MemoEntry& memo) {
    const bool scheduled = IsScheduledMemo(memo.type);
    engine::FieldValues row = {
        {QStringLiteral("ObjectID"), id},
        {QStringLiteral("MasterID"), id},
        {QStringLiteral("ObjectType"), object_type::Memo},
        {QStringLiteral("ObjectName"), memo.name},
        {QStringLiteral("ObjectContainer"), memo.location},
        {QStringLiteral("RegisteredOn"), memo.registeredOn},
        {QStringLiteral("Keywords"), memo.keywords},
        {QStringLiteral("Description"), memo.description},
        {QStringLiteral("Migrated"), kFlagNo},
        {QStringLiteral("Archived"), kFlagNo},
        {QStringLiteral("Restored"), kFlagNo},
        {QStringLiteral("Published"), kFlagNo},
        {QStringLiteral("Modified"), memo.registeredOn},
        {QStringLiteral("LastAccessed"), memo.registeredOn},
        // The empty status of a new to-do or reminder is a text, not a missing value.
        {QStringLiteral("FilePath"),
         scheduled || memo.place.isNull() ? QStringLiteral("") : memo.place},
        {QStringLiteral("Type"), memo.type},
        {QStringLiteral("Arguments"), QStringLiteral("")},
        {QStringLiteral("VolName"), QStringLiteral("")},
        {QStringLiteral("Label"), QStringLiteral("")},
        {QStringLiteral("ObjDate1"), memo.first},
        {QStringLiteral("ObjDate2"), memo.second},
    };
    if (scheduled)
        row.push_back({QStringLiteral("Status"), memo.repeatCode});
    return row;
}

std::optional<QString> StoredMemoNameIn(engine::Database& db, const QString& container,
                                        const QString& name) {
    const QVariant found =
        db.scalar(QStringLiteral("SELECT ObjectName FROM Object WHERE fold_text(ObjectName) = ? "
                                 "AND ObjectContainer = ? AND ObjectType = ? LIMIT 1"),
                  {engine::FoldedText(name), container, object_type::Memo});
    if (found.isNull())
        return std::nullopt;
    return found.toString();
}

std::int32_t AddMemoRow(engine::Database& db, const MemoEntry& memo) {
    engine::Transaction transaction(db);
    if (!ContainerRowExists(db, memo.location))
        return 0;
    const std::int32_t id = NextObjectID(db);
    db.insert(QStringLiteral("Object"), MemoRowValues(id, memo));
    transaction.commit();
    return id;
}

QStringList PlacesOf(engine::Database& db, const QString& type) {
    // One step along the index of the memo rows' places per place listed, each from the place
    // before it, so that the cost is that of the places and not of the rows that share them.
    // FilePath compares without regard to case: a step passes over every letter case of the
    // place it leaves, and a Null place is never reached. Places that differ only in the case
    // of letters outside ASCII, which the index keeps apart, are listed once.
    const QString stepFrom = QStringLiteral(
        "SELECT FilePath FROM Object WHERE ObjectType = 'Memo' AND Type = ? AND FilePath %1 "
        "ORDER BY FilePath LIMIT 1");
    QStringList places;
    QSet<QString> folded;
    QString last;
    QVariant place = db.scalar(stepFrom.arg(QStringLiteral(">= ''")), {type});
    while (place.isValid()) {
        last = place.toString();
        if (!folded.contains(engine::FoldedText(last))) {
            folded.insert(engine::FoldedText(last));
            // Offered as the place box holds it; the step goes on from the whole place.
            places << FieldBoxText(QStringLiteral("FilePath"), last);
        }
        // The empty place is bound as the empty text, never as a missing value.
        place = last.isEmpty() ? db.scalar(stepFrom.arg(QStringLiteral("> ''")), {type})
                               : db.scalar(stepFrom.arg(QStringLiteral("> ?")), {type, last});
    }
    return places;
}
