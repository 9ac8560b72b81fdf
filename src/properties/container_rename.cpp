/*
 * Checks and performs the renaming of an Object row. Cabinets and folders get extra rules, because
 * their names make up the path keys of the rows beneath them. NameRefusal returns an empty text
 * when the name may be used, or else the message to show. RenameContainerPaths then rewrites the
 * descendants' paths from the old key to the new one.
 */
#include "properties/container_rename.h"

#include "catalogue/container_keys.h"
#include "catalogue/container_reach.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/subtree_paths.h"
#include "catalogue/text_length.h"
#include "properties/item_record.h"

namespace {

// The type is compared without regard to case.
bool isCabinet(const ItemRecord& row) {
    return row.objectType().compare(object_type::Cabinet, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString NameClashText(const QString& newName) {
    return QStringLiteral("Error Renaming Cabinet/Folder - ") + newName + QStringLiteral(" exists");
}

QString NameRefusal(engine::Database& db, const ItemRecord& row, const QString& newName) {
    // Emptiness and length apply to every row; the remaining checks apply only to a container
    // whose name changes.
    if (newName.trimmed().isEmpty())
        return QStringLiteral("The name cannot be empty.");
    const int nameSize = ObjectFieldSize(QStringLiteral("ObjectName"));
    // A field size of 0 or less means no length limit is checked.
    if (nameSize > 0 && CatalogueLength(newName) > nameSize)
        return QStringLiteral("The name cannot be longer than %1 characters.").arg(nameSize);
    // The name is compared case-sensitively, so a change of case alone goes through the container
    // checks; the clash query leaves this row out by its rowid.
    if (!row.isContainer() || newName == row.name())
        return QString();

    if (newName.contains(QLatin1Char('\\')))
        return QStringLiteral("A cabinet or folder name cannot contain \"\\\".");

    // Every other row of the name clashes, a second row under this one's identifier too: it is
    // told from this one by its engine row number.
    const engine::RowSet clash =
        isCabinet(row)
            ? db.openRecordset(QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectType = "
                                              "'Cabinet' AND fold_text(ObjectName) = ? AND "
                                              "rowid <> ?"),
                               {engine::FoldedText(newName), row.rowNumber()})
            : db.openRecordset(QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectType = "
                                              "'Folder' AND fold_text(ObjectName) = ? AND "
                                              "ObjectContainer = ? AND rowid <> ?"),
                               {engine::FoldedText(newName), row.container(), row.rowNumber()});
    if (clash.recordCount() > 0)
        return NameClashText(newName);
    // The paths beneath are rewritten by prefix, which must reach no other container's rows.
    for (const QString& key : {row.containerPath(), ChildContainerKey(row.container(), newName)}) {
        if (const auto other = ContainerReachingInto(db, key, row.objectId()))
            return ReachRefusalText(row.containerPath(), QStringLiteral("renamed"), *other);
    }

    // The new key must leave every rewritten path within the ObjectContainer field size.
    if (!SubtreePathsFit(db, row.containerPath(), ChildContainerKey(row.container(), newName)))
        return QStringLiteral("The new name would make a path longer than %1 characters.")
            .arg(ObjectFieldSize(QStringLiteral("ObjectContainer")));
    return QString();
}

QString RenameContainerPaths(engine::Database& db, std::int32_t objectId, const QString& newName) {
    const std::optional<ItemRecord> row = ReadItemRecord(db, objectId);
    // Nothing is rewritten for a missing row, an empty name or an unchanged one; the empty return
    // tells the caller that no path changed.
    if (!row || row->name().isEmpty() || row->name() == newName)
        return QString();
    const QString oldPath = row->containerPath();
    const QString newPath = ChildContainerKey(row->container(), newName);
    RewritePathsBeneath(db, oldPath, newPath);
    return newPath;
}
