// Collecting the selection of the active list, or of the explorer tree's selected node, into
// SelectionList.
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "operations/explorer_follow.h"
#include "operations/operations_entry.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"

#include <QTreeWidget>

#include <optional>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

struct ListedRow {
    std::int32_t id;
    bool container;
};

bool anythingBeneath(engine::Database& db, const QString& key) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Object WHERE %1 LIMIT 1)")
                         .arg(BeneathCondition(QStringLiteral("ObjectContainer"))),
                     BeneathParameters(key))
               .toInt() > 0;
}

bool confirmNotEmpty(const QString& text) {
    return MsgBox(text, MsgButtons::OKCancel, MsgIcon::Question) != MsgAnswer::Cancel;
}

void append(AppState& state, std::int32_t id, const QString& type, const QString& container) {
    state.SelectionList.push_back({id, type, container});
}

void collectRows(AppState& state, engine::Database& db, const ItemList& list,
                 bool validateObjectEmpty) {
    // What the rows say is read first: a prompt lets events run, which may change the list.
    std::vector<ListedRow> selected;
    for (const int row : list.selectedRows())
        selected.push_back({list.objectId(row), IsContainerImage(list.imageKey(row))});
    for (const ListedRow& row : selected) {
        const engine::RowSet found = db.openRecordset(
            QStringLiteral(
                "SELECT ObjectType, ObjectName, ObjectContainer FROM Object WHERE ObjectID = ?"),
            {row.id});
        if (found.recordCount() == 0)
            continue;
        const QString type = found[QStringLiteral("ObjectType")].toString();
        const QString name = found[QStringLiteral("ObjectName")].toString();
        const QString container = found[QStringLiteral("ObjectContainer")].toString();
        if (row.container && validateObjectEmpty &&
            anythingBeneath(db, ContainerPathOf(type, name, container)) &&
            !confirmNotEmpty(QStringLiteral("Folder: ") + name +
                             QStringLiteral(" is not empty.  Delete it anyways?")))
            continue;
        append(state, row.id, type, container);
    }
}

void collectNode(AppState& state, engine::Database& db, bool validateObjectEmpty) {
    const QTreeWidgetItem* node = SelectedExplorerNode();
    if (!node)
        return;
    const QString name = node->text(0);
    if (!node->parent()) {
        const QVariant id = db.scalar(
            QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectType = ? AND ObjectName = ? "
                           "ORDER BY ObjectID LIMIT 1"),
            {object_type::Cabinet, name});
        if (id.isNull())
            return;
        if (validateObjectEmpty && anythingBeneath(db, name + QLatin1Char('\\')) &&
            !confirmNotEmpty(QStringLiteral("Cabinet is not empty.  Delete it anyways?")))
            return;
        append(state, id.toInt(), object_type::Cabinet, QString());
        return;
    }
    const QString container = NodePathKey(node->parent());
    const engine::RowSet found = db.openRecordset(
        QStringLiteral("SELECT ObjectID, ObjectType, ObjectContainer FROM Object WHERE "
                       "ObjectType = ? AND ObjectName = ? AND ObjectContainer = ? "
                       "ORDER BY ObjectID LIMIT 1"),
        {object_type::Folder, name, container});
    if (found.recordCount() == 0)
        return;
    const QString stored = found[QStringLiteral("ObjectContainer")].toString();
    if (validateObjectEmpty &&
        anythingBeneath(db, ContainerPathOf(object_type::Folder, name, stored)) &&
        !confirmNotEmpty(QStringLiteral("Folder is not empty.  Delete it anyways?")))
        return;
    append(state, found[QStringLiteral("ObjectID")].toInt(),
           found[QStringLiteral("ObjectType")].toString(), stored);
}

}  // namespace

void CollectSelection(AppState& state, bool validateObjectEmpty, SelectionSource source) {
    state.SelectionList.clear();
    state.ClipboardFull = false;
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    // The view used last: the tree, else the Search window's list while it is open, else the
    // explorer's list.
    std::int16_t list = open_window::Explorer;
    if (source == SelectionSource::ActiveView) {
        if (state.TreeHasFocus)
            source = SelectionSource::ExplorerTree;
        else if (state.OpenWindows & open_window::Search)
            list = open_window::Search;
    }
    try {
        if (source == SelectionSource::ExplorerTree) {
            if (state.OpenWindows & open_window::Explorer)
                collectNode(state, *db, validateObjectEmpty);
        } else if (state.OpenWindows & list) {
            if (const ItemList* rows = StatusList(list))
                collectRows(state, *db, *rows, validateObjectEmpty);
        }
    } catch (const engine::DbError& error) {
        state.SelectionList.clear();
        ShowDbError(error);
    }
}
