#include "operations/move_rows.h"

#include "catalogue/container_keys.h"
#include "catalogue/container_reach.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/subtree_paths.h"
#include "operations/catalogue_text.h"
#include "operations/container_names.h"
#include "operations/paste_rows.h"
#include "operations/subtree_rows.h"

#include <QSet>

namespace {

QString clashText(const QString& name) {
    return name + QStringLiteral(" ") + QStringLiteral(" already exists.");
}

// A move refused whole: nothing of it is written.
MoveOutcome refusedMove(const QString& refusal) {
    MoveOutcome outcome;
    outcome.refusal = refusal;
    return outcome;
}

}  // namespace

MoveOutcome MoveRows(engine::Database& db, const std::vector<SelectedObject>& pasteList,
                     const QString& destination) {
    MoveOutcome outcome;
    engine::Transaction transaction(db);
    if (!ContainerRowExists(db, destination)) {
        outcome.destinationGone = true;
        return outcome;
    }
    // Every entry is checked before any is moved: moving a folder rewrites the paths of the
    // entries beneath it, which are still the rows that were cut.
    QSet<std::int32_t> changed;
    for (const RowAsRead& row : EntriesChangedSince(db, pasteList)) {
        changed.insert(row.id);
        outcome.changed << ChangedByAnotherProgramText(row.container + row.name);
    }
    ContainerNames taken(db, destination);
    for (const SelectedObject& entry : pasteList) {
        const engine::RowSet found = db.openRecordset(
            QStringLiteral("SELECT %1 FROM Object WHERE ObjectID = ?").arg(SubtreeColumns()),
            {entry.ObjectID});
        if (found.recordCount() == 0)
            continue;
        if (changed.contains(entry.ObjectID))
            continue;
        const SubtreeRow row = SubtreeRowAt(found.rows().front());
        const QString& name = row.name;
        const QString& container = row.container;
        if (entry.ObjectType != object_type::Folder) {
            if (SameAsCatalogue(destination, container))
                continue;
            if (taken.contains(name)) {
                outcome.clashes << clashText(name);
                continue;
            }
            outcome.rowsMoved += db.update(QStringLiteral("Object"),
                                           {{QStringLiteral("ObjectContainer"), destination}},
                                           QStringLiteral("ObjectID = ?"), {entry.ObjectID});
            outcome.movedItems.push_back(entry.ObjectID);
            taken.add(name);
            continue;
        }
        // Looked at again here, with the write lock held: another program may have moved the
        // folder above the destination since the paste was asked for.
        if (BeginsAsCatalogue(destination, ContainerPathOf(object_type::Folder, name, container))) {
            outcome.subfolders << SubfolderRefusal(true, name);
            continue;
        }
        if (taken.contains(name)) {
            outcome.clashes << clashText(name);
            continue;
        }
        const QString oldKey = ContainerPathOf(object_type::Folder, name, container);
        const QString newKey = ChildContainerKey(destination, name);
        // Paths are rewritten by prefix: one that reaches rows of another container, here or
        // at the destination, would carry them off or take them in.
        for (const QString& key : {oldKey, newKey}) {
            if (const auto other = ContainerReachingInto(db, key, entry.ObjectID))
                return refusedMove(ReachRefusalText(oldKey, QStringLiteral("moved"), *other));
        }
        if (!SubtreePathsFit(db, oldKey, newKey))
            return refusedMove(TooLongPathRefusal(true, name));
        outcome.rowsMoved +=
            db.update(QStringLiteral("Object"), {{QStringLiteral("ObjectContainer"), destination}},
                      QStringLiteral("ObjectID = ?"), {entry.ObjectID});
        outcome.rowsMoved += RewritePathsBeneath(db, oldKey, newKey);
        taken.add(name);
        outcome.folders.push_back({oldKey, {destination, newKey, name}});
    }
    transaction.commit();
    return outcome;
}
