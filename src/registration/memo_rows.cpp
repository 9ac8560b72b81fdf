#include "registration/memo_rows.h"

#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"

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
    // One of each place, whatever its letter case in any alphabet.
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT min(FilePath) AS place FROM Object WHERE ObjectType = ? AND "
                       "Type = ? AND FilePath IS NOT NULL GROUP BY fold_text(FilePath) "
                       "ORDER BY place"),
        {object_type::Memo, type});
    QStringList places;
    for (const auto& row : rows.rows())
        places << row[0].toString();
    return places;
}
