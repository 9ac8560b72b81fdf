// The object-row procedures of CatalogueFiles.
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"

namespace {

// The container path of the row Parent; throws when there is no such row.
QString containerPathOfRow(engine::Database& db, std::int32_t parent) {
    // Only the three fields that ContainerPathOf combines are read, and the identifier is bound as
    // a parameter rather than written into the query text.
    const engine::RowSet row = db.openRecordset(
        QStringLiteral("SELECT ObjectType, ObjectName, ObjectContainer FROM Object "
                       "WHERE ObjectID = ?"),
        {parent});
    return ContainerPathOf(row[QStringLiteral("ObjectType")].toString(),
                           row[QStringLiteral("ObjectName")].toString(),
                           row[QStringLiteral("ObjectContainer")].toString());
}

// The texts these procedures write are the callers' texts, where "nothing" is the empty text: a
// null QString, which would be stored as Null, is written as the empty text too, so that a field
// refusing it (ObjectName) still refuses it and the others hold the empty text.
QString asText(const QString& text) {
    // QStringLiteral("") is empty but not null, so a null QString() comes back as "" and a text
    // already empty or non-empty is returned unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

// The path is: shared connection, one transaction, the parent's container path, a folded-name
// lookup, then either the existing row's identifier or a new row committed with a fresh ObjectID.
// An engine error anywhere leaves the transaction uncommitted and is shown in a box.
std::int32_t CatalogueFiles::CreateContainer(const QString& dbPath, std::int32_t Parent,
                                             const QString& Name, const QString& Description,
                                             const QString& Keywords) {
    try {
        // No database for dbPath gives 0 without any box, unlike an engine error.
        engine::Database* db = GetDatabase(state_, dbPath);
        if (!db)
            return 0;
        // Parent 0 marks a cabinet. A cabinet stores no ObjectContainer, which is why its lookup
        // tests ObjectContainer IS NULL instead of comparing a path.
        const bool cabinet = Parent == 0;
        const QString type = cabinet ? object_type::Cabinet : object_type::Folder;
        // The parent is read inside the write: another program may delete it until then.
        engine::Transaction transaction(*db);
        // A cabinet's container stays a null QString and is never written. A folder's container is
        // read inside the transaction, so a missing parent throws and nothing is inserted.
        const QString container = cabinet ? QString() : containerPathOfRow(*db, Parent);

        // Found by the fold of every clash check: a folder named "ärzte", "ÄRZTE" or "Ärzte"
        // written decomposed is the one stored "Ärzte", which no other may sit beside.
        const QString folded = engine::FoldedText(Name);
        // ORDER BY ObjectID LIMIT 1 means that when several rows already fold to the same name,
        // the lowest identifier is the one returned.
        const engine::RowSet found =
            cabinet ? db->openRecordset(QStringLiteral("SELECT ObjectID FROM Object WHERE "
                                                       "ObjectType = ? AND ObjectContainer IS "
                                                       "NULL AND fold_text(ObjectName) = ? "
                                                       "ORDER BY ObjectID LIMIT 1"),
                                        {type, folded})
                    : db->openRecordset(QStringLiteral("SELECT ObjectID FROM Object WHERE "
                                                       "ObjectContainer = ? AND ObjectType = ? "
                                                       "AND fold_text(ObjectName) = ? ORDER BY "
                                                       "ObjectID LIMIT 1"),
                                        {container, type, folded});
        // A container of that name that another tool gave an identifier the program cannot
        // hold is no container to add to: the name is taken, and nothing is made.
        if (found.recordCount() > 0)
            return HeldIdentifier(found.value(0)).value_or(0);

        // The new identifier comes from NextObjectID on the same connection that holds the
        // transaction. ObjectID and MasterID both take it, so the container is its own master row.
        const std::int32_t id = autoCabID(dbPath);
        // A single clock reading feeds both RegisteredOn and Modified, so a new container's two
        // times are always equal.
        const QDateTime now = platform::Now();
        engine::FieldValues row = {{QStringLiteral("ObjectID"), id},
                                   {QStringLiteral("MasterID"), id},
                                   {QStringLiteral("ObjectName"), asText(Name)},
                                   {QStringLiteral("Creator"), asText(state_.CurrentLoginName)},
                                   {QStringLiteral("RegisteredOn"), now},
                                   {QStringLiteral("Modified"), now},
                                   {QStringLiteral("Description"), asText(Description)},
                                   {QStringLiteral("Keywords"), asText(Keywords)},
                                   {QStringLiteral("ObjectType"), type}};
        // Only a folder gets ObjectContainer. A cabinet leaves it unset, which keeps it findable
        // by the IS NULL lookup above.
        if (!cabinet)
            row.push_back({QStringLiteral("ObjectContainer"), container});
        db->insert(QStringLiteral("Object"), row);
        transaction.commit();
        return id;
    } catch (const engine::DbError& error) {
        // Both a failed write and a name taken by a row with an unholdable identifier give 0. Only
        // the failure shows a box.
        ShowWriteError(error, QStringLiteral("the folder was not made"),
                       {std::nullopt, std::nullopt, error.description(), error.source()});
        return 0;
    }
}

// Any caller that holds a transaction on the shared connection gets an identifier read inside that
// transaction.
std::int32_t CatalogueFiles::autoCabID(const QString& dbPath) {
    engine::Database* db = GetDatabase(state_, dbPath);
    return db ? NextObjectID(*db) : 0;
}

// Unlike CreateContainer, nothing is caught here, so an engine error or a missing parent row
// reaches the caller with the insert uncommitted. A Parent of 0 is refused, so a memo always has a
// container.
std::int32_t CatalogueFiles::CreateMiscObject(const QString& dbPath, std::int32_t Parent,
                                              const QString& Name, const QString& Description,
                                              const QString& Keywords, const QString& MiscObjType,
                                              const QDateTime& Date1, const QDateTime& Date2,
                                              std::int32_t RescheduleValue,
                                              const QString& PlaceAt) {
    engine::Database* db = GetDatabase(state_, dbPath);
    if (!db || Parent == 0)
        return 0;
    // The parent is read inside the write, as in CreateContainer, so its container path and the
    // insert see the same state.
    engine::Transaction transaction(*db);
    const QString container = containerPathOfRow(*db, Parent);
    const std::int32_t id = autoCabID(dbPath);
    const QDateTime now = platform::Now();
    // The four status flags, Migrated, Archived, Restored and Published, all start as kFlagNo.
    const QString no = kFlagNo;
    engine::FieldValues row = {{QStringLiteral("ObjectID"), id},
                               {QStringLiteral("MasterID"), id},
                               {QStringLiteral("ObjectName"), asText(Name)},
                               {QStringLiteral("ObjectContainer"), container},
                               {QStringLiteral("RegisteredOn"), now},
                               {QStringLiteral("Modified"), now},
                               {QStringLiteral("LastAccessed"), now},
                               {QStringLiteral("ObjDate1"), Date1},
                               {QStringLiteral("ObjDate2"), Date2},
                               {QStringLiteral("Keywords"), asText(Keywords)},
                               {QStringLiteral("Description"), asText(Description)},
                               {QStringLiteral("ObjectType"), object_type::Memo},
                               {QStringLiteral("Migrated"), no},
                               {QStringLiteral("Archived"), no},
                               {QStringLiteral("Restored"), no},
                               {QStringLiteral("Published"), no},
                               {QStringLiteral("VolName"), QString("")},
                               {QStringLiteral("Label"), QString("")},
                               {QStringLiteral("Arguments"), QString("")},
                               {QStringLiteral("Type"), asText(MiscObjType)}};
    if (MiscObjType == memo_type::Reminder || MiscObjType == memo_type::ToDo) {
        row.push_back({QStringLiteral("FilePath"), QString("")});
        row.push_back({QStringLiteral("Status"), RescheduleValue});
    } else {
        row.push_back({QStringLiteral("FilePath"), asText(PlaceAt)});
    }
    db->insert(QStringLiteral("Object"), row);
    transaction.commit();
    return 0;
}

std::int32_t CatalogueFiles::LocateObjectByNameAndType(const QString& dbPath, const QString& Name,
                                                       const QString& objType,
                                                       const QString& objSubType,
                                                       const QString& objParentContainer) {
    engine::Database* db = GetDatabase(state_, dbPath);
    if (!db)
        return 0;
    // The query text and the parameter list grow in step, and each filter is added only when its
    // argument is non-empty. With both empty, only name and type are compared.
    QString sql = QStringLiteral(
        "SELECT ObjectID, Type FROM Object WHERE ObjectName = ? AND "
        "ObjectType = ?");
    QVariantList params = {Name, objType};
    if (!objSubType.isEmpty()) {
        sql += QStringLiteral(" AND Type = ?");
        params << objSubType;
    }
    if (!objParentContainer.isEmpty()) {
        sql += QStringLiteral(" AND ObjectContainer = ?");
        params << objParentContainer;
    }
    const engine::RowSet rows = db->openRecordset(sql, params);
    if (rows.recordCount() == 0)
        return 0;
    // A row whose identifier the program cannot hold is not one it can name.
    if (!objSubType.isEmpty()) {
        // With a sub-type, the first row in result order that has a holdable identifier and whose
        // Type equals objSubType exactly is preferred.
        for (const auto& row : rows.rows()) {
            const std::optional<std::int32_t> id = HeldIdentifier(row[0]);
            if (id && row[1].toString() == objSubType)
                return *id;
        }
    }
    // Otherwise, any row with a holdable identifier is taken. There is no ORDER BY, so "first"
    // means the order the engine returns.
    for (const auto& row : rows.rows()) {
        if (const std::optional<std::int32_t> id = HeldIdentifier(row[0]))
            return *id;
    }
    // Reached when every matching row carries an identifier that cannot be held.
    return 0;
}

void CatalogueFiles::RemoveRecord(const QString& dbPath, std::int32_t objectID) {
    engine::Database* db = GetDatabase(state_, dbPath);
    if (!db)
        return;
    // The number of rows affected is not checked, so an ObjectID that is absent is a silent no-op.
    // Rows that name this one as their container are not touched.
    db->execute(QStringLiteral("DELETE FROM Object WHERE ObjectID = ?"), {objectID});
}
