/*
 * Filters a clipboard into what a paste or move may put into a destination, and builds the refusal
 * texts those operations report. PreparePaste keeps entries in clipboard order, looks each folder
 * up by its identifier, and refuses it when the destination begins with that folder's own path.
 * The other functions only compose message text.
 */
#include "operations/paste_rows.h"

#include "catalogue/object_rules.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/object_row.h"
#include "operations/catalogue_text.h"

PasteList PreparePaste(engine::Database& db, const std::vector<SelectedObject>& clipboard,
                       const QString& destination, bool moving) {
    PasteList list;
    for (const SelectedObject& entry : clipboard) {
        // Cabinets are dropped without a refusal text.
        if (entry.ObjectType == object_type::Cabinet)
            continue;
        if (entry.ObjectType == object_type::Folder) {
            const engine::RowSet row = db.openRecordset(
                QStringLiteral("SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectID = ?"),
                {entry.ObjectID});
            // A folder whose row was deleted after it was copied is skipped, also without a
            // refusal.
            if (row.recordCount() == 0)
                continue;
            const QString name = row[QStringLiteral("ObjectName")].toString();
            const QString path = ContainerPathOf(object_type::Folder, name,
                                                 row[QStringLiteral("ObjectContainer")].toString());
            // For example, pasting folder A into one of A's subfolders: the destination begins
            // with A's path, so A is refused rather than copied into itself.
            if (BeginsAsCatalogue(destination, path)) {
                list.refusals << SubfolderRefusal(moving, name);
                continue;
            }
        }
        list.entries.push_back(entry);
    }
    return list;
}

QString SubfolderRefusal(bool moving, const QString& name) {
    // The same sentence serves copy and move; only the leading verb changes.
    return (moving ? QStringLiteral("Can not move ") : QStringLiteral("Can not copy ")) + name +
           QStringLiteral(", the destination folder is a subfolder of the source.");
}

QString DestinationGoneText(const QString& destination) {
    return ContainerNoLongerExistsText(destination);
}

QString TooLongPathRefusal(bool moving, const QString& name) {
    return (moving ? QStringLiteral("Can not move ") : QStringLiteral("Can not copy ")) + name +
           QStringLiteral(", its path would be longer than %1 characters.")
               .arg(engine::kLargestTextSize);
}
