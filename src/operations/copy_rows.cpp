#include "operations/copy_rows.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/object_row.h"
#include "operations/catalogue_text.h"
#include "operations/paste_rows.h"
#include "operations/subtree_rows.h"

#include <algorithm>

namespace {

// The fields an item's copy takes over unchanged; LastAccessed, VersionNo, AddressTo and
// AddressedBy start empty.
const QString kItemFields = QStringLiteral(
    "MasterID, ObjectName, ObjectType, FilePath, Keywords, Description, Creator, Password, "
    "StoreType, Type, Modified, ObjDate1, ObjDate2, Arguments, VolName, Label, RegisteredOn, "
    "Published, Migrated, Archived, Restored, Status, CheckedOut, CheckedToWhom, Favourite");

class Copier {
  public:
    Copier(engine::Database& db, const QDate& today)
        : db_(db), today_(engine::ToStoredDate(today)), nextId_(NextObjectID(db)) {}

    CopyOutcome outcome;

    void copyItem(std::int32_t sourceId, const QString& target) {
        const int added =
            db_.execute(QStringLiteral("INSERT INTO Object (ObjectID, ObjectContainer, %1) "
                                       "SELECT ?, ?, %1 FROM Object WHERE ObjectID = ?")
                            .arg(kItemFields),
                        {nextId_, target, sourceId});
        if (added > 0) {
            ++nextId_;
            outcome.rowsAdded += added;
        }
    }

    // The source folder's subtree is read once, before anything of its copy is written.
    // False when a copied path would not fit its field.
    bool copyFolderEntry(const SubtreeRow& source, const QString& target) {
        const QString sourcePath =
            ContainerPathOf(object_type::Folder, source.name, source.container);
        const Subtree subtree(db_, sourcePath);
        int longest = CatalogueLength(target + source.name) + 1;
        for (const SubtreeRow& row : subtree.rows())
            longest = std::max(longest, CatalogueLength(target) + CatalogueLength(row.container) -
                                            CatalogueLength(source.container));
        if (longest > engine::kLargestTextSize) {
            outcome.refusal = TooLongPathRefusal(false, source.name);
            return false;
        }
        copyFolder(subtree, source, target);
        return true;
    }

  private:
    void copyFolder(const Subtree& subtree, const SubtreeRow& source, const QString& target) {
        const std::int32_t id = nextId_++;
        db_.execute(QStringLiteral(
                        "INSERT INTO Object (ObjectID, MasterID, ObjectName, RegisteredOn, "
                        "StoreType, Creator, Description, ObjectType, ObjectContainer) SELECT ?, "
                        "?, ObjectName, ?, StoreType, Creator, coalesce(Description, ''), ?, ? "
                        "FROM Object WHERE ObjectID = ?"),
                    {id, id, today_, object_type::Folder, target, source.id});
        ++outcome.rowsAdded;
        const QString copyPath = target + source.name + QLatin1Char('\\');
        outcome.newFolders.push_back({target, copyPath, source.name});
        const auto& children =
            subtree.childrenOf(ContainerPathOf(object_type::Folder, source.name, source.container));
        for (const SubtreeRow& child : children) {
            if (SameAsCatalogue(child.type, object_type::Folder))
                copyFolder(subtree, child, copyPath);
        }
        for (const SubtreeRow& child : children) {
            if (!SameAsCatalogue(child.type, object_type::Folder))
                copyItem(child.id, copyPath);
        }
    }

    engine::Database& db_;
    QString today_;
    std::int32_t nextId_;
};

}  // namespace

CopyOutcome CopyRows(engine::Database& db, const std::vector<SelectedObject>& pasteList,
                     const QString& destination, const QDate& today) {
    engine::Transaction transaction(db);
    Copier copier(db, today);
    for (const SelectedObject& entry : pasteList) {
        const engine::RowSet found = db.openRecordset(
            QStringLiteral("SELECT %1 FROM Object WHERE ObjectID = ?").arg(SubtreeColumns()),
            {entry.ObjectID});
        const bool folder = SameAsCatalogue(entry.ObjectType, object_type::Folder);
        if (found.recordCount() == 0) {
            // A folder gone since it was cut still counts as copied, so the explorer is
            // listed again.
            copier.outcome.refreshNeeded = copier.outcome.refreshNeeded || folder;
            continue;
        }
        const SubtreeRow source = SubtreeRowAt(found.rows().front());
        if (db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectContainer = ? AND "
                                     "ObjectName = ?"),
                      {destination, source.name})
                .toInt() > 0)
            continue;
        copier.outcome.refreshNeeded = true;
        if (folder) {
            if (!copier.copyFolderEntry(source, destination))
                return CopyOutcome{copier.outcome.refusal, {}, 0, false};
        } else {
            copier.copyItem(source.id, destination);
        }
    }
    transaction.commit();
    return copier.outcome;
}
