#include "operations/move_rows.h"

#include "catalogue/container_reach.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/subtree_paths.h"
#include "operations/catalogue_text.h"
#include "operations/container_names.h"
#include "operations/paste_rows.h"

namespace {

QString clashText(const QString& name) {
    return name + QStringLiteral(" ") + QStringLiteral(" already exists.");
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
    ContainerNames taken(db, destination);
    for (const SelectedObject& entry : pasteList) {
        const engine::RowSet row = db.openRecordset(
            QStringLiteral("SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectID = ?"),
            {entry.ObjectID});
        if (row.recordCount() == 0)
            continue;
        const QString name = row[QStringLiteral("ObjectName")].toString();
        const QString container = row[QStringLiteral("ObjectContainer")].toString();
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
            taken.add(name);
            continue;
        }
        if (taken.contains(name)) {
            outcome.clashes << clashText(name);
            continue;
        }
        const QString oldKey = ContainerPathOf(object_type::Folder, name, container);
        const QString newKey = destination + name + QLatin1Char('\\');
        // Paths are rewritten by prefix: one that reaches rows of another container, here or
        // at the destination, would carry them off or take them in.
        for (const QString& key : {oldKey, newKey}) {
            if (const auto other = ContainerReachingInto(db, key, entry.ObjectID))
                return MoveOutcome{
                    ReachRefusalText(oldKey, QStringLiteral("moved"), *other), {}, {}, 0};
        }
        if (!SubtreePathsFit(db, oldKey, newKey))
            return MoveOutcome{TooLongPathRefusal(true, name), {}, {}, 0};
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
