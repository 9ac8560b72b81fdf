#include "operations/delete_objects.h"

#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "operations/delete_files.h"
#include "operations/delete_item.h"
#include "operations/delete_plan.h"
#include "operations/explorer_follow.h"
#include "platform/freed_memory.h"
#include "platform/gathered_messages.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"

#include <QTreeWidgetItem>

#include <QStringList>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The container the explorer is to show afterwards: the parent of the tree's selected node
// when the tree was used last, else the listed container.
QString containerToShow(const AppState& state) {
    if (!(state.OpenWindows & open_window::Explorer))
        return QString();
    if (state.TreeHasFocus) {
        const auto* node = SelectedExplorerNode();
        return node && node->parent() ? NodePathKey(node->parent()) : QString();
    }
    return ExplorerCurrentFolder();
}

}  // namespace

void DeleteObjects(AppState& state, const std::vector<SelectedObject>& selection,
                   bool deleteFiles) {
    OperationInProgress busy(state);
    const QString shown = containerToShow(state);
    const QString listed = ExplorerCurrentFolder();
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    QStringList reports;
    DeleteQuestions questions;
    questions.deleteNonEmptyCabinet = [] {
        return MsgBox(QStringLiteral("Cabinet is not empty.  Do you wish to delete it anyways?"),
                      MsgButtons::YesNo, MsgIcon::None) == MsgAnswer::Yes;
    };
    questions.reachFile = [&](const SubtreeRow& item) {
        return ReachRegisteredFile(state, item, reports);
    };
    // The masters that stay are told with the files' reports, in one box after the delete.
    platform::GatheredMessages told;
    questions.refused = [&told](const QString& text) { told.add(text); };
    DeleteOutcome outcome;
    FilesToTrash trash;
    try {
        // Every question is asked, and every file looked for, before anything is written.
        DeletePlan plan = PlanDelete(*db, selection, deleteFiles, questions);
        // Rows that no list showed go only when the user, told how many they are, says so;
        // otherwise they stay with the cabinets and folders they lie in.
        const QSet<std::int32_t> unseen = ItemsShownInNoList(plan, selection);
        if (!unseen.isEmpty() && MsgBox(ItemsShownInNoListQuestion(unseen.size()),
                                        MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
            plan = WithoutItems(plan, unseen);
        // Files go only once the user, shown which they are, says so; No deletes nothing.
        if (!plan.files.empty() && platform::CurrentServices().messageBox().show(
                                       FilesToTrashQuestion(plan.files)) != MsgAnswer::Yes)
            return;
        if (!plan.empty()) {
            // A prompt lets events run: the connection is asked for again.
            db = GetDatabase(state, state.CurrentDbPath);
            if (!db)
                return;
            // Whether another item still names a file is asked inside the delete's own
            // transaction, once it holds the write lock: an item another program registered on
            // the file a moment before the commit keeps it.
            QStringList sharedReports;
            outcome = CarryOutDelete(
                *db, std::move(plan), [&trash](const QString& path) { return trash.remove(path); },
                [&trash](const QString& path) { return trash.mayRemove(path); },
                [&](DeletePlan checked) {
                    sharedReports.clear();
                    return WithoutSharedFiles(*db, state, std::move(checked), sharedReports);
                });
            reports << sharedReports;
        }
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the items were not deleted"));
        return;
    }
    for (const QString& row : outcome.changedRows)
        reports << ChangedByAnotherProgramText(row);
    for (const QString& key : outcome.changedBeneath)
        reports << ChangedBeneathReport(key);
    for (const PlannedFile& file : outcome.fileKept)
        reports << FileNotDeletedReport(file.item, file.path);
    for (const PlannedFile& file : outcome.fileLeft)
        reports << FileLeftReport(file.item, file.path);

    std::vector<std::int32_t> gone;
    gone.reserve(outcome.done.items.size() + outcome.done.containers.size());
    for (const SubtreeRow& item : outcome.done.items)
        gone.push_back(item.id);
    for (const SubtreeRow& container : outcome.done.containers)
        gone.push_back(container.id);
    ForgetDeletedItems(state, gone);
    for (const SubtreeRow& container : outcome.done.containers)
        RemoveExplorerNode(ContainerPathOf(container.type, container.name, container.container));
    // The rows the delete held, and those the lists showed of them, are freed: a delete of
    // 100,000 items would otherwise keep its peak for the rest of the run.
    const bool deletedAny = !outcome.done.empty();
    outcome.done = DeletePlan();
    gone = std::vector<std::int32_t>();
    platform::GiveBackFreedMemory();
    told.add(reports);
    told.show();

    if (state.OpenWindows & open_window::Explorer) {
        if (!deletedAny) {
            state.refreshCommandState();
            return;
        }
        // The listed container is listed again when it, or one above it, went, so that what is
        // added next never goes to a path that is no longer there.
        if (state.TreeHasFocus || !TreeNodeExists(listed))
            ListNearestContainer(state.TreeHasFocus ? shown : listed);
        state.refreshCommandState();
    }
}
