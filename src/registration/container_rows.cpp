/*
 * Builds and checks the cabinet and folder rows of the Object table for the New dialog. A name is
 * first checked without the catalogue in NewContainerNameRefusal, then against it in
 * CabinetNameTaken or FolderNameTaken. CabinetRow and FolderRow build the fields that
 * AddCabinetRow and AddFolderRow insert under a fresh ObjectID inside one transaction. Cabinets
 * are found as Cabinet rows with a Null ObjectContainer, and folders by the container key they
 * hold.
 */
#include "registration/container_rows.h"

#include "catalogue/container_keys.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"

namespace {

const QString kCabinet = QStringLiteral("Cabinet");
const QString kFolder = QStringLiteral("Folder");

// Only whether any row came back counts; the queries passed in stop at one row with LIMIT 1.
bool anyRow(engine::Database& db, const QString& sql, const QVariantList& params = {}) {
    return db.openRecordset(sql, params).recordCount() > 0;
}

// ObjectID and MasterID get the same number, and Modified starts as the registration day.
engine::FieldValues containerRow(std::int32_t objectId, const QString& type,
                                 const ContainerEntry& entry) {
    return {{QStringLiteral("ObjectID"), objectId},
            {QStringLiteral("MasterID"), objectId},
            {QStringLiteral("ObjectType"), type},
            {QStringLiteral("ObjectName"), entry.name},
            {QStringLiteral("Creator"), entry.creator},
            {QStringLiteral("RegisteredOn"), entry.registeredOn},
            {QStringLiteral("Modified"), entry.registeredOn},
            {QStringLiteral("Description"), entry.description},
            {QStringLiteral("Keywords"), entry.keywords}};
}

}  // namespace

bool IsUsableContainerName(const QString& name) {
    // Only the trimmed copy is tested for blankness, while a backslash anywhere refuses the name.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('\\'));
}

QString NewContainerNameRefusal(const QString& parentKey, const QString& name) {
    if (!IsUsableContainerName(name))
        return QStringLiteral("\"") + name +
               QStringLiteral(
                   "\" is not a valid name: a name may not be blank or contain a backslash.");
    // The whole key, parent included, is counted in UTF-16 units, and a key of exactly 255 is
    // still accepted.
    if (ChildContainerKey(parentKey, name).size() > kContainerPathLimit)
        return name +
               QStringLiteral(" cannot be added: its path would be longer than %1 characters.")
                   .arg(kContainerPathLimit);
    return QString();
}

QString ContainerNameTakenText(const QString& name) {
    return name + QStringLiteral(" ") + QStringLiteral(" already exists.");
}

engine::FieldValues CabinetRow(std::int32_t objectId, const ContainerEntry& entry) {
    return containerRow(objectId, kCabinet, entry);
}

engine::FieldValues FolderRow(std::int32_t objectId, const QString& location,
                              const ContainerEntry& entry) {
    engine::FieldValues row = containerRow(objectId, kFolder, entry);
    // ObjectContainer goes right after ObjectName as the fifth field; a cabinet row has no such
    // field.
    row.insert(row.begin() + 4, {QStringLiteral("ObjectContainer"), location});
    return row;
}

// A cabinet has no container, so its row is found through the index on ObjectContainer and
// ObjectName rather than by reading every row's type.

// Names clash whatever their letter case, in any alphabet.

bool CabinetNameTaken(engine::Database& db, const QString& name) {
    // Both sides go through folding, fold_text on the stored name and engine::FoldedText on the
    // typed one, so the two names match whatever their case.
    return anyRow(db,
                  QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectContainer IS NULL AND "
                                 "fold_text(ObjectName) = ? AND ObjectType = ? LIMIT 1"),
                  {engine::FoldedText(name), kCabinet});
}

bool FolderNameTaken(engine::Database& db, const QString& location, const QString& name) {
    return anyRow(db,
                  QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectContainer = ? AND "
                                 "fold_text(ObjectName) = ? AND ObjectType = ? LIMIT 1"),
                  {location, engine::FoldedText(name), kFolder});
}

bool HasCabinets(engine::Database& db) {
    return anyRow(db,
                  QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectContainer IS NULL AND "
                                 "ObjectType = ? LIMIT 1"),
                  {kCabinet});
}

QString LastCabinetKey(engine::Database& db) {
    // The highest ObjectID stands for the newest cabinet, since new rows take the largest ObjectID
    // plus one.
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT ObjectName FROM Object WHERE ObjectContainer IS NULL AND "
                       "ObjectType = ? ORDER BY ObjectID DESC LIMIT 1"),
        {kCabinet});
    if (rows.recordCount() == 0)
        return QString();
    // The name is turned into a top-level key, the same way DefaultLocationOf builds its fallback.
    return ChildContainerKey(QString(), rows.value(0).toString());
}

bool HasObjectRows(engine::Database& db) {
    return anyRow(db, QStringLiteral("SELECT ObjectID FROM Object LIMIT 1"));
}

std::int32_t AddCabinetRow(engine::Database& db, const ContainerEntry& entry) {
    engine::Transaction transaction(db);
    // The number is taken inside the transaction, right before the insert that uses it.
    const std::int32_t id = NextObjectID(db);
    db.insert(QStringLiteral("Object"), CabinetRow(id, entry));
    // commit is reached only when the insert returned; a DbError thrown before it goes to the
    // caller without a commit.
    transaction.commit();
    return id;
}

std::int32_t AddFolderRow(engine::Database& db, const QString& location,
                          const ContainerEntry& entry) {
    engine::Transaction transaction(db);
    // Returning here leaves the transaction uncommitted, and 0 tells the caller that nothing was
    // written.
    if (!ContainerRowExists(db, location))
        return 0;
    const std::int32_t id = NextObjectID(db);
    db.insert(QStringLiteral("Object"), FolderRow(id, location, entry));
    transaction.commit();
    return id;
}
