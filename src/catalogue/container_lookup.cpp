/*
 * Finds cabinet and folder rows in Object by identifier, name or container key, one query each.
 * Every row lookup goes through firstRowWhere, which orders by ObjectID and keeps one row, so
 * twins left by another program resolve to the same row each time. Presence checks read a single
 * scalar instead of whole rows. Folder keys are rebuilt from a row's container and name through
 * container_keys, so the separator is never spelled here.
 */
#include "catalogue/container_lookup.h"

#include "catalogue/container_keys.h"
#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"

namespace {

// The condition is spliced in as text while the values travel as bound parameters; when rows share
// an identifier or name, the lowest ObjectID wins.
std::optional<RowAsRead> firstRowWhere(engine::Database& db, const QString& where,
                                       const QVariantList& params) {
    const engine::RowSet found =
        db.openRecordset(QStringLiteral("SELECT %1 FROM Object WHERE %2 ORDER BY ObjectID LIMIT 1")
                             .arg(RowAsReadColumns(), where),
                         params);
    if (found.recordCount() == 0)
        return std::nullopt;
    return RowAsReadAt(found.rows().front());
}

}  // namespace

std::optional<RowAsRead> FirstRowWithId(engine::Database& db, std::int32_t id) {
    return firstRowWhere(db, QStringLiteral("ObjectID = ?"), {id});
}

std::optional<RowAsRead> CabinetRowNamed(engine::Database& db, const QString& name) {
    return firstRowWhere(db, QStringLiteral("ObjectType = ? AND ObjectName = ?"),
                         {object_type::Cabinet, name});
}

std::optional<RowAsRead> FolderRowNamed(engine::Database& db, const QString& containerKey,
                                        const QString& name) {
    return firstRowWhere(
        db, QStringLiteral("ObjectType = ? AND ObjectName = ? AND ObjectContainer = ?"),
        {object_type::Folder, name, containerKey});
}

bool AnythingBeneath(engine::Database& db, const QString& containerKey) {
    // The LIMIT 1 subquery stops the scan at the first row in or beneath the key, so the count is
    // only 0 or 1.
    return db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Object WHERE %1 LIMIT 1)")
                         .arg(BeneathCondition(QStringLiteral("ObjectContainer"))),
                     BeneathParameters(containerKey))
               .toInt() > 0;
}

bool ObjectIdPresent(engine::Database& db, std::int32_t id) {
    return !db.scalar(QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectID = ?"), {id})
                .isNull();
}

QString FolderKeyOfRow(engine::Database& db, std::int32_t id) {
    const engine::RowSet folder = db.openRecordset(
        QStringLiteral("SELECT ObjectContainer, ObjectName FROM Object WHERE ObjectID = ?"), {id});
    // A missing row is not tested for; reading its fields raises the engine's "No current record."
    // error.
    return ChildContainerKey(folder[QStringLiteral("ObjectContainer")].toString(),
                             folder[QStringLiteral("ObjectName")].toString());
}
