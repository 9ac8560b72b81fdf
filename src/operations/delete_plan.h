#pragma once

#include "operations/subtree_rows.h"
#include "session/selected_object.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Database;
}

// What planning a delete asks the user and the disk. Nothing is written while it asks, so no
// write transaction is open during a prompt.
struct DeleteQuestions {
    // "Cabinet is not empty..." answered with Yes.
    std::function<bool()> deleteNonEmptyCabinet;
    // The file of an item whose file goes with it: the path to delete, or nullopt to keep the
    // item (the file cannot be reached).
    std::function<std::optional<QString>(const SubtreeRow& item)> reachFile;
    // A master that copies refer to, refused with this text.
    std::function<void(const QString& text)> refused;
};

// A registered file to delete from disk with its item.
struct PlannedFile {
    SubtreeRow item;
    QString path;
};

// The rows a delete removes, decided before anything is written, by the rules of deleting in
// list order: containers depth first (sub-folders, then items, then the container itself when
// nothing is left in it), a master only as the last row of its family, an item whose file goes
// only when the file can be reached. A master refused because copies were left is looked at
// again once the rest of the selection is planned, so that a master selected with its copies
// goes with them whatever their order; it is reported only when it still has to stay. A
// container that another container's path reaches into (see ContainerReachingInto) is refused
// whole.
struct DeletePlan {
    std::vector<SubtreeRow> items;       // in the order deleted
    std::vector<SubtreeRow> containers;  // in the order deleted, beneath ones first
    // Keys (MasterIDs) of the families whose last row goes: their Annotation and Migration rows
    // go as well.
    std::vector<std::int32_t> families;
    std::vector<PlannedFile> files;

    bool empty() const { return items.empty() && containers.empty(); }
};

DeletePlan PlanDelete(engine::Database& db, const std::vector<SelectedObject>& selection,
                      bool deleteFiles, const DeleteQuestions& questions);

// The plan without the items in `kept` and the containers they lie in.
DeletePlan WithoutItems(const DeletePlan& plan, const QSet<std::int32_t>& kept);

// The items of the plan that no list showed the user: rows of a type that a list does not
// take, beneath a chosen cabinet or folder (a row chosen itself was shown where it was chosen).
QSet<std::int32_t> ItemsShownInNoList(const DeletePlan& plan,
                                      const std::vector<SelectedObject>& selection);

// The question that tells how many such rows a delete would take with it.
QString ItemsShownInNoListQuestion(qsizetype rows);

// Deletes the plan's rows. Call it inside a transaction.
void WriteDelete(engine::Database& db, const DeletePlan& plan);

// What carrying a delete out came to.
struct DeleteOutcome {
    DeletePlan done;  // what was deleted
    // Files found, before anything was written, to be ones that cannot be taken away: their
    // items stay, with the containers they lie in.
    std::vector<PlannedFile> fileKept;
    // Files whose items were deleted but which then could not be taken away: they stay where
    // they are.
    std::vector<PlannedFile> fileLeft;
    // Keys of planned containers in which, once the delete came to write, other rows lay than
    // those planned (another program added, moved or removed rows there since the plan was
    // made): then nothing was deleted and no file touched.
    QStringList changedBeneath;
    // Planned rows (their container path and name) that another program changed, deleted or
    // replaced under the same identifier since the plan read them: then nothing was deleted and
    // no file touched.
    QStringList changedRows;
};

// Deletes the plan's rows in one transaction, and only once it is committed takes the planned
// files away (removeFile answers whether the file is gone), so that a program ended at any
// moment leaves either every row with its file, or the rows gone and each file gone or still
// in place. Before anything is written each planned file is asked whether it can be taken away
// (mayRemove; without it every file can): an item whose file cannot stays, with the containers
// it lies in (see DeleteOutcome::fileKept); one whose file fails to go after the commit is
// deleted all the same, its file left where it is (see DeleteOutcome::fileLeft). Without
// removeFile no item whose file is planned goes. A failure leaves the catalogue as it was and
// touches no file, and is thrown on. What lies beneath the planned containers is read again
// inside the transaction first: the delete takes all of it or, when it is no longer what was
// planned, nothing (see DeleteOutcome::changedBeneath); so is every planned row, by its
// identifier and engine row number, set-based (see DeleteOutcome::changedRows). `settle`, when
// given, runs next, inside the transaction with the write lock held, and gives the plan to
// write: a check that must see every row another program committed before the delete's own
// commit (no other item names a file that goes) belongs there.
DeleteOutcome CarryOutDelete(engine::Database& db, DeletePlan plan,
                             const std::function<bool(const QString& path)>& removeFile,
                             const std::function<bool(const QString& path)>& mayRemove = {},
                             const std::function<DeletePlan(DeletePlan)>& settle = {});

// What deleting one item's rows came to.
struct ItemDeleteOutcome {
    enum class Result {
        Deleted,  // the row is gone, and with the family's last row its annotations and versions
        Refused,  // a master that copies still refer to; nothing was deleted
        Missing,  // no row bears the identifier
    };
    Result result = Result::Missing;
    QString refusal;  // the words of the refusal
};

// Deletes the Object row of one item (not a cabinet or folder), never its file, by the rules
// above, in one transaction. An entry read from the catalogue (with its row number) is deleted
// only while it is still the row read: one gone, or changed or replaced by another program
// since, is refused with words that say so. A failure leaves the catalogue as it was and is
// thrown on.
ItemDeleteOutcome DeleteItemRows(engine::Database& db, const SelectedObject& item);
