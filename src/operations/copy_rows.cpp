#include "operations/copy_rows.h"

#include "catalogue/container_keys.h"
#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "operations/catalogue_text.h"
#include "operations/container_names.h"
#include "operations/paste_rows.h"
#include "operations/subtree_rows.h"
#include "operations/unaddressable_rows.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// The fields an item's copy takes over unchanged; LastAccessed, VersionNo, AddressTo and
// AddressedBy start empty.
const QStringList kItemFields = {
    QStringLiteral("MasterID"), QStringLiteral("ObjectName"),   QStringLiteral("ObjectType"),
    QStringLiteral("FilePath"), QStringLiteral("Keywords"),     QStringLiteral("Description"),
    QStringLiteral("Creator"),  QStringLiteral("Password"),     QStringLiteral("StoreType"),
    QStringLiteral("Type"),     QStringLiteral("Modified"),     QStringLiteral("ObjDate1"),
    QStringLiteral("ObjDate2"), QStringLiteral("Arguments"),    QStringLiteral("VolName"),
    QStringLiteral("Label"),    QStringLiteral("RegisteredOn"), QStringLiteral("Published"),
    QStringLiteral("Migrated"), QStringLiteral("Archived"),     QStringLiteral("Restored"),
    QStringLiteral("Status"),   QStringLiteral("CheckedOut"),   QStringLiteral("CheckedToWhom"),
    QStringLiteral("Favourite")};
const int kDescription = int(kItemFields.indexOf(QStringLiteral("Description")));
const int kCreator = int(kItemFields.indexOf(QStringLiteral("Creator")));
const int kStoreType = int(kItemFields.indexOf(QStringLiteral("StoreType")));

// A date another tool stored in another form than the program's is written in the program's,
// which the file's checks take: the copy bears the same date.
QVariantList inStoredForms(QVariantList values) {
    for (const char* field : {"Modified", "ObjDate1", "ObjDate2", "RegisteredOn"}) {
        QVariant& value = values[kItemFields.indexOf(QLatin1String(field))];
        if (value.typeId() != QMetaType::QString)
            continue;
        const QDateTime reading = engine::StoredClockReading(value);
        if (reading.isValid())
            value = reading;
    }
    return values;
}

// The rows are read and written through plain statements: an INSERT that selects from the
// table it writes has the engine copy its source aside first, for every row. Each row's values
// are read as it is copied, so a large tree is never held in memory whole: the subtree's
// identifiers and names are all a copy keeps (its source rows do not change while it writes).
// Each row is read by its engine row number, the row it is: by its identifier it could be
// another row that bears the same one.
QString valuesSql() {
    return QStringLiteral("SELECT %1 FROM Object WHERE rowid = ?")
        .arg(kItemFields.join(QStringLiteral(", ")));
}

QString insertSql(const QStringList& fields) {
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO Object (%1) VALUES (%2)")
        .arg(fields.join(QStringLiteral(", ")), marks.join(QLatin1Char(',')));
}

class Copier {
  public:
    Copier(engine::Database& db, const QDate& today)
        : db_(db),
          today_(engine::ToStoredDate(today)),
          ids_(db),
          unaddressable_(db),
          valuesSql_(valuesSql()),
          itemSql_(
              insertSql(QStringList{QStringLiteral("ObjectID"), QStringLiteral("ObjectContainer")} +
                        kItemFields)),
          folderSql_(insertSql({QStringLiteral("ObjectID"), QStringLiteral("MasterID"),
                                QStringLiteral("ObjectName"), QStringLiteral("RegisteredOn"),
                                QStringLiteral("StoreType"), QStringLiteral("Creator"),
                                QStringLiteral("Description"), QStringLiteral("ObjectType"),
                                QStringLiteral("ObjectContainer")})) {}

    CopyOutcome outcome;

    // False when the row cannot be copied as itself: nothing is written then.
    bool copyItemEntry(const SubtreeRow& source, const QString& target) {
        if (!mayCopy(source))
            return false;
        const QVariantList values = valuesOf(source.rowNumber);
        if (!values.isEmpty())
            copyItem(values, target);
        return true;
    }

    // The source folder's subtree is read once, before anything of its copy is written.
    // False when a copied path would not fit its field, or a row beneath cannot be copied as
    // itself.
    bool copyFolderEntry(const SubtreeRow& source, const QString& target) {
        const QString sourcePath =
            ContainerPathOf(object_type::Folder, source.name, source.container);
        const Subtree subtree(db_, sourcePath);
        if (!mayCopy(source))
            return false;
        for (const SubtreeRow& row : subtree.rows()) {
            if (!mayCopy(row))
                return false;
        }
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
    bool mayCopy(const SubtreeRow& row) {
        const std::optional<QString> why = unaddressable_.why(row);
        if (why)
            outcome.refusal = QStringLiteral("Nothing was copied: ") + row.container + row.name +
                              QLatin1Char(' ') + *why + QLatin1Char('.');
        return !why;
    }

    // The fields of kItemFields of one row; empty when the row is gone.
    QVariantList valuesOf(qint64 rowNumber) {
        QVariantList values;
        db_.forEachRow(valuesSql_, {QVariant(rowNumber)}, [&values](const engine::Statement& row) {
            if (!values.isEmpty())
                return;
            values.reserve(kItemFields.size());
            for (int i = 0; i < int(kItemFields.size()); ++i)
                values.append(row.column(i));
        });
        return values;
    }

    void copyItem(const QVariantList& values, const QString& target) {
        db_.execute(itemSql_, QVariantList{ids_.take(), target} + inStoredForms(values));
        ++outcome.rowsAdded;
    }

    void copyFolder(const Subtree& subtree, const SubtreeRow& source, const QString& target) {
        const std::int32_t id = ids_.take();
        const QVariantList values = valuesOf(source.rowNumber);
        const QVariant description = values.value(kDescription);
        db_.execute(folderSql_,
                    {id, id, source.name, today_, values.value(kStoreType), values.value(kCreator),
                     description.isNull() ? QStringLiteral("") : description.toString(),
                     object_type::Folder, target});
        ++outcome.rowsAdded;
        const QString copyPath = ChildContainerKey(target, source.name);
        outcome.newFolders.push_back({target, copyPath, source.name});
        const auto& children =
            subtree.childrenOf(ContainerPathOf(object_type::Folder, source.name, source.container));
        for (const SubtreeRow& child : children) {
            if (SameAsCatalogue(child.type, object_type::Folder))
                copyFolder(subtree, child, copyPath);
        }
        for (const SubtreeRow& child : children) {
            if (!SameAsCatalogue(child.type, object_type::Folder))
                copyItem(valuesOf(child.rowNumber), copyPath);
        }
    }

    engine::Database& db_;
    QString today_;
    ObjectIdRun ids_;
    UnaddressableRows unaddressable_;
    QString valuesSql_;
    QString itemSql_;
    QString folderSql_;
};

}  // namespace

CopyOutcome CopyRows(engine::Database& db, const std::vector<SelectedObject>& pasteList,
                     const QString& destination, const QDate& today) {
    engine::Transaction transaction(db);
    if (!ContainerRowExists(db, destination)) {
        CopyOutcome gone;
        gone.destinationGone = true;
        return gone;
    }
    Copier copier(db, today);
    QSet<std::int32_t> changed;
    for (const RowAsRead& row : EntriesChangedSince(db, pasteList)) {
        changed.insert(row.id);
        copier.outcome.changed << ChangedByAnotherProgramText(row.container + row.name);
    }
    ContainerNames taken(db, destination);
    for (const SelectedObject& entry : pasteList) {
        if (changed.contains(entry.ObjectID))
            continue;
        // The row the entry was collected from, when it says which; it was checked above.
        const bool byRow = entry.RowNumber != 0;
        const engine::RowSet found =
            db.openRecordset(QStringLiteral("SELECT %1 FROM Object WHERE %2 = ?")
                                 .arg(SubtreeColumns(),
                                      byRow ? QStringLiteral("rowid") : QStringLiteral("ObjectID")),
                             {byRow ? QVariant(entry.RowNumber) : QVariant(entry.ObjectID)});
        const bool folder = SameAsCatalogue(entry.ObjectType, object_type::Folder);
        if (found.recordCount() == 0) {
            // A folder gone since it was cut still counts as copied, so the explorer is
            // listed again.
            copier.outcome.refreshNeeded = copier.outcome.refreshNeeded || folder;
            continue;
        }
        const SubtreeRow source = SubtreeRowAt(found.rows().front());
        // Another program may have moved the folder above the destination since the paste was
        // asked for: a copy into its own subtree would never end.
        if (folder &&
            BeginsAsCatalogue(
                destination, ContainerPathOf(object_type::Folder, source.name, source.container))) {
            copier.outcome.subfolders << SubfolderRefusal(false, source.name);
            continue;
        }
        if (taken.contains(source.name))
            continue;
        taken.add(source.name);
        copier.outcome.refreshNeeded = true;
        if (!(folder ? copier.copyFolderEntry(source, destination)
                     : copier.copyItemEntry(source, destination))) {
            CopyOutcome refused;
            refused.refusal = copier.outcome.refusal;
            return refused;
        }
    }
    transaction.commit();
    return copier.outcome;
}
