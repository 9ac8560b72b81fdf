#pragma once

#include "operations/delete_plan.h"
#include "operations/subtree_rows.h"
#include "platform/message_box.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct AppState;

namespace engine {
class Database;
}

// Where the registered file of an item that is deleted with its file can be reached now: on
// its drive, on its medium mounted at another place, or, on a removable medium, once the user
// has mounted it (ReachItemFile). nullopt when it cannot be reached, or when it is the open
// catalogue or one of its own files: the item is then kept, and unless the user gave up on the
// medium the reason is added to `reports`.
std::optional<QString> ReachRegisteredFile(const AppState& state, const SubtreeRow& item,
                                           QStringList& reports);

// The plan without the items whose file another item, one that stays, still names (two items
// on one file, as through a folder link that loops), each reported; a file that several
// deleted items name is taken away once.
DeletePlan WithoutSharedFiles(engine::Database& db, const AppState& state, DeletePlan plan,
                              QStringList& reports);

// The question a delete that takes files asks once they are known, before anything is written:
// how many files go to the trash, with every path in the box's details, and naming in the
// question itself those that lie neither in the user's home folder nor on a removable medium
// (what a catalogue from someone else may name: /etc/passwd).
platform::MessageBoxRequest FilesToTrashQuestion(const std::vector<PlannedFile>& files);

// The files of a delete go to the user's trash, from which the user can still restore them.
class FilesToTrash {
  public:
    // Whether the file can go, asked before the rows are written.
    bool mayRemove(const QString& path) const;
    bool remove(const QString& path);
};

// The reports of an item kept because its file could not be found, or not taken away.
QString FileMissingReport(const SubtreeRow& item, const QString& path);
QString FileNotDeletedReport(const SubtreeRow& item, const QString& path);
// The report of an item deleted whose file then could not be taken away.
QString FileLeftReport(const SubtreeRow& item, const QString& path);

// The report of a delete given up because a container's contents changed under it.
QString ChangedBeneathReport(const QString& containerKey);
