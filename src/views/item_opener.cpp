#include "views/item_opener.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/opening_row.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/stored_path.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/item_file_reach.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/media_checks.h"

#include <QPointer>
#include <QTreeWidget>
#include <optional>
#include <utility>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// Writes `values` into the item's row, with the time of access when the open was handed over
// to a program (a shell result above 32). Only the row as read before the open is written: one
// another program changed or replaced since is left as it is, without a word (the stamp is the
// program's, not the user's edit).
void stamp(engine::Database& db, const RowAsRead& read, int shellResult,
           engine::FieldValues values = {}) {
    if (shellResult > 32)
        values.push_back({QStringLiteral("LastAccessed"), platform::Now()});
    if (values.empty())
        return;
    try {
        // Checked and written under one write lock, so that nothing can come between.
        engine::Transaction write(db);
        if (!RowsChangedSince(db, {read}).empty())
            return;
        db.update(QStringLiteral("Object"), values, QStringLiteral("rowid = ? AND ObjectID = ?"),
                  {read.rowNumber, read.id});
        write.commit();
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the time the item was opened was not noted"));
    }
}

int openFile(AppState& state, engine::Database& db, const RowAsRead& read,
             const engine::RowSet& row) {
    const QString resolved =
        ResolveItemPath(state.CurrentDbPath, text(row[QStringLiteral("FilePath")]));
    if (resolved.isEmpty()) {
        MsgBox(QStringLiteral("File not Accessible."), MsgButtons::OK, MsgIcon::Critical);
        return OpenDone;
    }
    const QString volume = text(row[QStringLiteral("VolName")]);
    const QString label = text(row[QStringLiteral("Label")]);
    if (ExistingFilePath(resolved).isEmpty()) {
        const QVariant status = row[QStringLiteral("Status")];
        if (!status.isNull() && (status.toInt() & (file_state::Migrated | file_state::Archived)))
            return OpenMissingStored;
    }
    const std::optional<QString> reached = ReachItemFile(
        resolved, {volume, label, text(row[QStringLiteral("StoreType")])}, MountPrompt::Always);
    if (!reached)
        return OpenDone;
    if (reached->isEmpty()) {
        // Which file, and on which medium it was registered, so that the user can look for it.
        QStringList medium;
        if (!volume.isEmpty())
            medium << QStringLiteral("Volume Name: ") + volume;
        if (!label.isEmpty())
            medium << QStringLiteral("Label Name: ") + label;
        QString told = QStringLiteral("File not found: ") + resolved;
        if (!medium.isEmpty())
            told += QStringLiteral("\r\n") + medium.join(QStringLiteral(", "));
        MsgBox(told, MsgButtons::OK, MsgIcon::Critical);
        return OpenDone;
    }
    const QString& file = *reached;
    if (!CheckMediaLabel(file, volume, label) &&
        MsgBox(QStringLiteral("Incorrect Volume Name and label.") + QStringLiteral("\r\n") +
                   QStringLiteral("Press \"OK\" to continue opening the document."),
               MsgButtons::OKCancel, MsgIcon::None) == MsgAnswer::Cancel)
        return OpenDone;
    stamp(db, read, platform::ShellOpenFile(file, state.RefreshNeeded));
    return OpenDone;
}

}  // namespace

int OpenObject(AppState& state, std::int32_t objectId) {
    state.RefreshNeeded = false;
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return OpenDone;
    try {
        const engine::RowSet row = ReadRowToOpen(*db, objectId);
        // Twins of an identifier: neither is the item chosen.
        if (row.recordCount() != 1)
            return OpenDone;
        const RowAsRead read = RowAsReadAt(row.rows().front(), kOpeningRowAsReadColumn);
        const QString type = text(row[QStringLiteral("ObjectType")]);
        if (type == object_type::Memo)
            return OpenMemo;
        if (type == object_type::InternetLinks) {
            const QString address = text(row[QStringLiteral("FilePath")]);
            const QString name = text(row[QStringLiteral("ObjectName")]);
            const int result =
                platform::ShellOpenFile(address.isEmpty() ? name : address, state.RefreshNeeded);
            // A link without an address is opened by its name, which becomes its address.
            if (address.isEmpty())
                stamp(*db, read, result, {{QStringLiteral("FilePath"), name}});
            else
                stamp(*db, read, result);
            return OpenDone;
        }
        if (type == object_type::ElectronicFiles)
            return openFile(state, *db, read, row);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    return OpenDone;
}

namespace {

// Opens the selected rows of a list in list order; `rows` tells how many rows the list holds
// now, `selectedRow` the ObjectID and name of row i when it is selected.
template <class Rows, class SelectedRow>
void openSelected(AppState& state, const QPointer<QWidget>& alive, const Rows& rows,
                  const SelectedRow& selectedRow) {
    state.SelectedObjectIDs.clear();
    std::vector<std::int32_t> memos;
    std::vector<std::int32_t> toRestore;
    // Opening an item may find the catalogue file gone, which closes the explorer and empties
    // its list, or let events run that do so: the loop stops then.
    for (int i = 0; alive && !state.CurrentDbPath.isEmpty() && i < rows(); ++i) {
        const std::optional<std::pair<std::int32_t, QString>> row = selectedRow(i);
        if (!row)
            continue;
        const auto& [id, name] = *row;
        switch (OpenObject(state, id)) {
            case OpenMissingStored:
                // Nothing in this program restores an item; the answer is noted and no more.
                if (MsgBox(name + QStringLiteral(" does not exist.") + QStringLiteral("\r\n") +
                               QStringLiteral("Do you wish to restore it?"),
                           MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
                    toRestore.push_back(id);
                break;
            case OpenMemo:
                memos.push_back(id);
                break;
            default:
                break;
        }
    }
    state.SelectedObjectIDs = toRestore;
    if (memos.empty() || !alive || state.CurrentDbPath.isEmpty())
        return;
    state.SelectedObjectIDs = memos;
    state.showProperties();
}

}  // namespace

void OpenSelectedObjects(AppState& state, QTreeWidget& list, int idColumn) {
    openSelected(
        state, QPointer<QWidget>(&list), [&list] { return list.topLevelItemCount(); },
        [&list, idColumn](int i) -> std::optional<std::pair<std::int32_t, QString>> {
            const QTreeWidgetItem* row = list.topLevelItem(i);
            if (!row->isSelected())
                return std::nullopt;
            return std::pair{std::int32_t(row->text(idColumn).toInt()), row->text(0)};
        });
}

void OpenSelectedObjects(AppState& state, ItemList& list) {
    openSelected(
        state, QPointer<QWidget>(&list), [&list] { return list.rowCount(); },
        [&list](int i) -> std::optional<std::pair<std::int32_t, QString>> {
            if (!list.isRowSelected(i))
                return std::nullopt;
            return std::pair{list.objectId(i), list.text(i, 0)};
        });
}

void OpenActiveSelection(AppState& state) {
    ItemList* list = nullptr;
    if (state.OpenWindows & open_window::Search)
        list = StatusList(open_window::Search);
    else if (state.OpenWindows & open_window::Explorer)
        list = StatusList(open_window::Explorer);
    if (list)
        OpenSelectedObjects(state, *list);
}
