#include "operations/delete_plan.h"

#include "catalogue/container_reach.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "operations/catalogue_text.h"
#include "operations/unaddressable_rows.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// Identifiers per statement: well below the engine's limit of bound parameters.
constexpr int kChunk = 500;

bool isContainerEntry(const QString& type) {
    return type == object_type::Cabinet || type == object_type::Folder;
}

// The master a row hangs on, as the program holds it; a row whose master it cannot hold is
// never planned (see UnaddressableRows).
std::int32_t masterOf(const SubtreeRow& row) {
    return HeldIdentifier(row.masterId).value_or(0);
}

std::int32_t familyKeyOf(const SubtreeRow& row) {
    return row.masterId.isNull() ? row.id : masterOf(row);
}

class Planner {
  public:
    Planner(engine::Database& db, bool deleteFiles, const DeleteQuestions& questions)
        : db_(db), deleteFiles_(deleteFiles), questions_(questions), unaddressable_(db) {}

    DeletePlan plan;

    // The first pass holds back the refusal of a master whose copies are left: they may be
    // among the entries still to come. True when it held one back.
    void firstPass(const std::vector<SelectedObject>& selection) {
        for (const SelectedObject& selected : selection)
            entry(selected);
    }
    bool masterHeldBack() const { return heldBack_; }
    // The second pass looks at what the first one left, and says why a master stays.
    void finalPass(const std::vector<SelectedObject>& selection) {
        final_ = true;
        for (const SelectedObject& selected : selection)
            entry(selected);
    }

  private:
    void entry(const SelectedObject& selected) {
        const engine::RowSet found = db_.openRecordset(
            QStringLiteral("SELECT %1 FROM Object WHERE ObjectID = ?").arg(SubtreeColumns()),
            {selected.ObjectID});
        if (found.recordCount() == 0)
            return;
        // Of two rows that bear the identifier, the one the entry was collected from, so that
        // the user is told what is wrong with it.
        auto chosen = found.rows().begin();
        for (auto at = found.rows().begin(); at != found.rows().end(); ++at) {
            if (SubtreeRowAt(*at).rowNumber == selected.RowNumber)
                chosen = at;
        }
        const SubtreeRow row = SubtreeRowAt(*chosen);
        if (gone_.contains(row.id) || refusedContainers_.contains(row.id))
            return;
        // The row the user chose, not one another program wrote in its place since.
        if (!IsAsSelected(row, selected)) {
            // Told once: the second pass meets it among the refused.
            refuse(ChangedByAnotherProgramText(selected.ObjectContainer + selected.ObjectName));
            refusedContainers_.insert(row.id);
            return;
        }
        if (!mayGo(row))
            return;
        // An entry without a type (one item named by its identifier) goes by its row's.
        const QString type = selected.ObjectType.isEmpty() ? row.type : selected.ObjectType;
        if (!isContainerEntry(type)) {
            deleteObject(row);
            return;
        }
        const QString path = pathOf(row);
        if (const auto other = ContainerReachingInto(db_, path, row.id)) {
            refusedContainers_.insert(row.id);
            refuse(ReachRefusalText(path, QStringLiteral("deleted"), *other));
            return;
        }
        const Subtree subtree(db_, path);
        // Room for the whole subtree at once, rather than the plan's rows doubled as they come.
        const size_t wanted = plan.items.size() + subtree.rows().size();
        if (wanted > plan.items.capacity())
            plan.items.reserve(std::max(wanted, plan.items.capacity() * 2));
        loadFamilies(subtree);
        deleteContainer(row, subtree);
    }

    // False, told once, for a row the delete cannot take as itself: it stays, and with it the
    // containers it lies in.
    bool mayGo(const SubtreeRow& row) {
        if (toldUnaddressable_.contains(row.rowNumber))
            return false;
        const std::optional<QString> why = unaddressable_.why(row);
        if (!why)
            return true;
        toldUnaddressable_.insert(row.rowNumber);
        refuse(row.container + row.name + QStringLiteral(" was not deleted: it ") + *why +
               QLatin1Char('.'));
        return false;
    }

    static QString pathOf(const SubtreeRow& row) {
        return ContainerPathOf(row.type, row.name, row.container);
    }

    void refuse(const QString& text) const {
        if (questions_.refused)
            questions_.refused(text);
    }

    bool anyLeft(const SubtreeChildren& rows) const {
        return std::any_of(rows.begin(), rows.end(),
                           [this](const SubtreeRow& row) { return !gone_.contains(row.id); });
    }

    // The family sizes of a subtree's rows in one query; those already known keep what the
    // plan left of them.
    void loadFamilies(const Subtree& subtree) {
        if (subtree.rows().empty())
            return;
        // Taken as read: a subtree of 100,000 families held once more as the engine's values
        // would cost more than the counts themselves.
        db_.forEachRow(
            QStringLiteral("SELECT MasterID, count(*) FROM Object WHERE MasterID IN (SELECT "
                           "MasterID FROM Object WHERE %1) GROUP BY MasterID")
                .arg(BeneathCondition(QStringLiteral("ObjectContainer"))),
            BeneathParameters(subtree.key()), [this](const engine::Statement& row) {
                // A master the program cannot hold is no family: its rows are not deleted.
                const std::optional<std::int32_t> master = HeldIdentifier(row.column(0));
                if (master && !familyLeft_.contains(*master))
                    familyLeft_.insert(*master, row.column(1).toInt());
            });
    }

    // "Cabinet is not empty..." is asked once per cabinet, however often it is met.
    bool cabinetMayGo(const SubtreeRow& row) {
        auto answer = cabinetAnswers_.find(row.id);
        if (answer == cabinetAnswers_.end())
            answer = cabinetAnswers_.insert(
                row.id, questions_.deleteNonEmptyCabinet && questions_.deleteNonEmptyCabinet());
        return *answer;
    }

    bool deleteContainer(const SubtreeRow& row, const Subtree& subtree) {
        if (!mayGo(row))
            return false;
        const QString path = pathOf(row);
        const SubtreeChildren children = subtree.childrenOf(path);
        if (row.type == object_type::Cabinet && anyLeft(children) && !cabinetMayGo(row))
            return false;
        for (const SubtreeRow& child : children) {
            if (!gone_.contains(child.id) && SameAsCatalogue(child.type, object_type::Folder))
                deleteContainer(child, subtree);
        }
        for (const SubtreeRow& child : children) {
            if (!gone_.contains(child.id) && !SameAsCatalogue(child.type, object_type::Folder))
                deleteObject(child);
        }
        if (anyLeft(children))
            return false;
        gone_.insert(row.id);
        plan.containers.push_back(row);
        return true;
    }

    int familySize(const SubtreeRow& row) {
        if (row.masterId.isNull())
            return 1;
        const std::int32_t master = masterOf(row);
        auto found = familyLeft_.find(master);
        if (found == familyLeft_.end())
            found = familyLeft_.insert(
                master, db_.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE MasterID = ?"),
                                   {master})
                            .toInt());
        return *found;
    }

    bool deleteObject(const SubtreeRow& row) {
        // An item kept for its file is not asked about again.
        if (gone_.contains(row.id) || kept_.contains(row.id) || !mayGo(row))
            return false;
        const int family = familySize(row);
        if (!row.masterId.isNull() && masterOf(row) == row.id && family >= 2) {
            if (final_)
                refuse(row.container + row.name +
                       QStringLiteral(" is referenced and cannot be deleted."));
            else
                heldBack_ = true;
            return false;
        }
        if (deleteFiles_ && family == 1 && row.type == object_type::ElectronicFiles) {
            const std::optional<QString> path =
                questions_.reachFile ? questions_.reachFile(row) : std::nullopt;
            if (!path) {
                kept_.insert(row.id);
                return false;
            }
            plan.files.push_back({row, *path});
        }
        gone_.insert(row.id);
        plan.items.push_back(row);
        if (row.masterId.isNull()) {
            plan.families.push_back(row.id);
        } else if (--familyLeft_[masterOf(row)] <= 0) {
            plan.families.push_back(masterOf(row));
        }
        return true;
    }

    engine::Database& db_;
    bool deleteFiles_;
    const DeleteQuestions& questions_;
    bool final_ = false;
    bool heldBack_ = false;
    QSet<std::int32_t> gone_;
    QSet<std::int32_t> kept_;
    QSet<std::int32_t> refusedContainers_;
    QHash<std::int32_t, bool> cabinetAnswers_;
    QHash<std::int32_t, int> familyLeft_;
    UnaddressableRows unaddressable_;
    QSet<qint64> toldUnaddressable_;
};

// Runs `sql`, whose "%1" stands for a list of marks (with `rows`, of one-value rows), for
// the values a chunk at a time.
void executeChunked(engine::Database& db, const QString& sql, const QVariantList& values,
                    bool rows = false) {
    for (qsizetype from = 0; from < values.size(); from += kChunk) {
        const QVariantList chunk = values.mid(from, kChunk);
        QStringList marks;
        marks.reserve(chunk.size());
        for (qsizetype i = 0; i < chunk.size(); ++i)
            marks << (rows ? QStringLiteral("(?)") : QStringLiteral("?"));
        db.execute(sql.arg(marks.join(QLatin1Char(','))), chunk);
    }
}

// The keys of the planned containers that lie beneath no other planned one and whose rows are
// now other than the plan's. Read inside the delete's transaction, so that no row another
// program added into a planned container after the questions were answered is left in a
// container that no longer exists.
QStringList containersChangedBeneath(engine::Database& db, const DeletePlan& plan) {
    if (plan.containers.empty())
        return {};
    // A container goes only with everything beneath it, so each planned container's own
    // container is planned too unless it is one of the uppermost. Containers are planned beneath
    // ones first: from the last, every container's own container is met before it.
    QHash<QString, QString> uppermostOf;  // folded container key -> its uppermost planned key
    QStringList uppermost;
    QHash<QString, qsizetype> plannedBeneath;
    QSet<qint64> planned;  // engine row numbers
    for (auto container = plan.containers.rbegin(); container != plan.containers.rend();
         ++container) {
        const QString key = ContainerPathOf(container->type, container->name, container->container);
        const auto above = uppermostOf.constFind(FoldedAsCatalogue(container->container));
        if (above == uppermostOf.cend()) {
            uppermost << key;
            uppermostOf.insert(FoldedAsCatalogue(key), key);
            continue;
        }
        uppermostOf.insert(FoldedAsCatalogue(key), *above);
        ++plannedBeneath[*above];
        planned.insert(container->rowNumber);
    }
    for (const SubtreeRow& item : plan.items) {
        const auto above = uppermostOf.constFind(FoldedAsCatalogue(item.container));
        if (above == uppermostOf.cend())
            continue;
        ++plannedBeneath[*above];
        planned.insert(item.rowNumber);
    }
    QStringList changed;
    for (const QString& key : uppermost) {
        const engine::RowSet now =
            db.openRecordset(QStringLiteral("SELECT rowid FROM Object WHERE %1")
                                 .arg(BeneathCondition(QStringLiteral("ObjectContainer"))),
                             BeneathParameters(key));
        bool same = now.recordCount() == plannedBeneath.value(key);
        for (const auto& row : now.rows()) {
            if (!same)
                break;
            same = planned.contains(row[0].toLongLong());
        }
        if (!same)
            changed << key;
    }
    return changed;
}

// The planned rows that are no longer as the plan read them, in one pass.
std::vector<RowAsRead> PlannedRowsChanged(engine::Database& db, const DeletePlan& plan) {
    std::vector<RowAsRead> read;
    read.reserve(plan.items.size() + plan.containers.size());
    for (const auto* rows : {&plan.items, &plan.containers}) {
        for (const SubtreeRow& row : *rows)
            read.push_back({row.id, row.rowNumber, row.type, row.name, row.container});
    }
    return RowsChangedSince(db, read);
}

}  // namespace

DeletePlan PlanDelete(engine::Database& db, const std::vector<SelectedObject>& selection,
                      bool deleteFiles, const DeleteQuestions& questions) {
    Planner planner(db, deleteFiles, questions);
    planner.firstPass(selection);
    if (planner.masterHeldBack())
        planner.finalPass(selection);
    return planner.plan;
}

DeletePlan WithoutItems(const DeletePlan& plan, const QSet<std::int32_t>& kept) {
    DeletePlan result;
    QStringList keptIn;
    QSet<std::int32_t> keptFamilies;
    for (const SubtreeRow& item : plan.items) {
        if (kept.contains(item.id)) {
            keptIn << item.container;
            keptFamilies.insert(familyKeyOf(item));
        } else {
            result.items.push_back(item);
        }
    }
    for (const SubtreeRow& container : plan.containers) {
        const QString path = ContainerPathOf(container.type, container.name, container.container);
        if (std::none_of(keptIn.begin(), keptIn.end(), [&path](const QString& itemContainer) {
                return BeginsAsCatalogue(itemContainer, path);
            }))
            result.containers.push_back(container);
    }
    for (const std::int32_t family : plan.families) {
        if (!keptFamilies.contains(family))
            result.families.push_back(family);
    }
    for (const PlannedFile& file : plan.files) {
        if (!kept.contains(file.item.id))
            result.files.push_back(file);
    }
    return result;
}

QSet<std::int32_t> ItemsShownInNoList(const DeletePlan& plan,
                                      const std::vector<SelectedObject>& selection) {
    QSet<std::int32_t> chosen;
    for (const SelectedObject& selected : selection)
        chosen.insert(selected.ObjectID);
    QSet<std::int32_t> unseen;
    for (const SubtreeRow& item : plan.items) {
        // The lists take the kinds of items as they are written, letter case included.
        const bool listed = item.type == object_type::ElectronicFiles ||
                            item.type == object_type::Memo ||
                            item.type == object_type::InternetLinks;
        if (!listed && !chosen.contains(item.id))
            unseen.insert(item.id);
    }
    return unseen;
}

QString ItemsShownInNoListQuestion(qsizetype rows) {
    if (rows == 1)
        return QStringLiteral(
            "1 of the rows to be deleted is shown in no list: its type is not "
            "one this program knows.\r\nDo you wish to delete it as well?");
    return QStringLiteral(
               "%1 of the rows to be deleted are shown in no list: their type is not "
               "one this program knows.\r\nDo you wish to delete them as well?")
        .arg(rows);
}

void WriteDelete(engine::Database& db, const DeletePlan& plan) {
    // Each row by the row it is, its engine row number, checked inside the delete's transaction
    // to be the row planned (see PlannedRowsChanged).
    QVariantList rows;
    rows.reserve(qsizetype(plan.items.size() + plan.containers.size()));
    for (const SubtreeRow& item : plan.items)
        rows << item.rowNumber;
    for (const SubtreeRow& container : plan.containers)
        rows << container.rowNumber;
    if (!plan.families.empty()) {
        // Annotation and Migration have no index on ObjectID: the families' keys go into a
        // table of their own, so that each of them is read once however many families go.
        db.execute(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS vyx_gone_families (Family INTEGER PRIMARY KEY)"));
        db.execute(QStringLiteral("DELETE FROM temp.vyx_gone_families"));
        executeChunked(db,
                       QStringLiteral("INSERT OR IGNORE INTO temp.vyx_gone_families (Family) "
                                      "VALUES %1"),
                       QVariantList(plan.families.begin(), plan.families.end()), true);
        const QString gone = QStringLiteral("(SELECT Family FROM temp.vyx_gone_families)");
        db.execute(
            QStringLiteral("DELETE FROM Migration WHERE Type = 'M' AND ObjectID IN %1").arg(gone));
        db.execute(
            QStringLiteral("DELETE FROM Migration WHERE Type = 'A' AND ObjectID IN %1").arg(gone));
        db.execute(QStringLiteral("DELETE FROM Annotation WHERE ObjectID IN %1").arg(gone));
        db.execute(QStringLiteral("DELETE FROM temp.vyx_gone_families"));
    }
    executeChunked(db, QStringLiteral("DELETE FROM Object WHERE rowid IN (%1)"), rows);
}

DeleteOutcome CarryOutDelete(engine::Database& db, DeletePlan planned,
                             const std::function<bool(const QString& path)>& removeFile,
                             const std::function<bool(const QString& path)>& mayRemove,
                             const std::function<DeletePlan(DeletePlan)>& settle) {
    DeleteOutcome outcome;
    {
        // Begun with the write lock held, so that what is checked now stays so until the commit.
        engine::Transaction whole(db);
        outcome.changedBeneath = containersChangedBeneath(db, planned);
        if (!outcome.changedBeneath.isEmpty())
            return outcome;
        for (const RowAsRead& row : PlannedRowsChanged(db, planned))
            outcome.changedRows << row.container + row.name;
        if (!outcome.changedRows.isEmpty())
            return outcome;
        // The plan is handed on, never copied: a delete of 100,000 rows holds each row once.
        DeletePlan plan = settle ? settle(std::move(planned)) : std::move(planned);
        QSet<std::int32_t> kept;
        for (const PlannedFile& file : plan.files) {
            if (!removeFile || (mayRemove && !mayRemove(file.path))) {
                kept.insert(file.item.id);
                outcome.fileKept.push_back(file);
            }
        }
        outcome.done = kept.isEmpty() ? std::move(plan) : WithoutItems(plan, kept);
        WriteDelete(db, outcome.done);
        whole.commit();
    }
    // The files go only now: until the commit a file whose row stays must stay too, and a file
    // whose row is gone harms nothing where it is.
    for (const PlannedFile& file : outcome.done.files) {
        if (!removeFile(file.path))
            outcome.fileLeft.push_back(file);
    }
    return outcome;
}

ItemDeleteOutcome DeleteItemRows(engine::Database& db, const SelectedObject& item) {
    ItemDeleteOutcome outcome;
    const QString changed = ChangedByAnotherProgramText(item.ObjectContainer + item.ObjectName);
    const auto refuse = [&outcome](const QString& text) {
        outcome.result = ItemDeleteOutcome::Result::Refused;
        outcome.refusal = text;
    };
    DeleteQuestions questions;
    questions.refused = refuse;
    const DeletePlan plan = PlanDelete(db, {item}, false, questions);
    if (plan.empty()) {
        // A row read and gone since was taken by another program; the user is told.
        if (outcome.result == ItemDeleteOutcome::Result::Missing && item.RowNumber != 0)
            refuse(changed);
        return outcome;
    }
    const DeleteOutcome done = CarryOutDelete(db, plan, {});
    if (!done.changedBeneath.isEmpty() || !done.changedRows.isEmpty()) {
        refuse(changed);
        return outcome;
    }
    outcome.result = ItemDeleteOutcome::Result::Deleted;
    return outcome;
}
