#include "operations/paste_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/object_row.h"
#include "operations/catalogue_text.h"

bool ContainerRowExists(engine::Database& db, const QString& key) {
    if (!key.endsWith(QLatin1Char('\\')) || key.size() < 2)
        return false;
    const qsizetype cut = key.lastIndexOf(QLatin1Char('\\'), key.size() - 2);
    const QString name = key.mid(cut + 1, key.size() - cut - 2);
    if (cut < 0)
        return db.scalar(QStringLiteral(
                             "SELECT count(*) FROM Object WHERE ObjectName = ? AND ObjectType = ?"),
                         {name, object_type::Cabinet})
                   .toInt() > 0;
    return db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectContainer = ? AND "
                                    "ObjectName = ? AND ObjectType = ?"),
                     {key.left(cut + 1), name, object_type::Folder})
               .toInt() > 0;
}

PasteList PreparePaste(engine::Database& db, const std::vector<SelectedObject>& clipboard,
                       const QString& destination, bool moving) {
    PasteList list;
    for (const SelectedObject& entry : clipboard) {
        if (entry.ObjectType == object_type::Cabinet)
            continue;
        if (entry.ObjectType == object_type::Folder) {
            const engine::RowSet row = db.openRecordset(
                QStringLiteral("SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectID = ?"),
                {entry.ObjectID});
            if (row.recordCount() == 0)
                continue;
            const QString name = row[QStringLiteral("ObjectName")].toString();
            const QString path = ContainerPathOf(object_type::Folder, name,
                                                 row[QStringLiteral("ObjectContainer")].toString());
            if (BeginsAsCatalogue(destination, path)) {
                list.refusals << (moving ? QStringLiteral("Can not move ")
                                         : QStringLiteral("Can not copy ")) +
                                     name +
                                     QStringLiteral(
                                         ", the destination folder is a subfolder of the source.");
                continue;
            }
        }
        list.entries.push_back(entry);
    }
    return list;
}

QString TooLongPathRefusal(bool moving, const QString& name) {
    return (moving ? QStringLiteral("Can not move ") : QStringLiteral("Can not copy ")) + name +
           QStringLiteral(", its path would be longer than %1 characters.")
               .arg(engine::kLargestTextSize);
}
