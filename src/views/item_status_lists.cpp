/*
 * Keeps a registry, by window bit, of the lists that show items and the columns to write in each,
 * and uses it to update an item's rows in place. GetObjectStatus reads the Object row of the
 * current catalogue and passes it to ShowObjectStatus, which builds the status text and rewrites
 * the item's row in each open window's registered list. A list stays registered until
 * UnregisterStatusList removes it, so it must be unregistered before it is destroyed.
 */
#include "views/item_status_lists.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/stored_path.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/item_list.h"
#include "views/item_status.h"
#include "views/item_status_lists.h"

#include <map>

namespace {

struct Registered {
    ItemList* list = nullptr;
    StatusColumns columns{};
};

std::map<std::int16_t, Registered>& lists() {
    static std::map<std::int16_t, Registered> registered;
    return registered;
}

}  // namespace

void RegisterStatusList(std::int16_t windowBit, ItemList* list, StatusColumns columns) {
    // Registering a bit again replaces the list held for it before.
    lists()[windowBit] = {list, columns};
}

void UnregisterStatusList(std::int16_t windowBit, ItemList* list) {
    const auto found = lists().find(windowBit);
    // Erases only when the entry still holds this list, so a list already replaced under the same
    // bit cannot remove the one that replaced it.
    if (found != lists().end() && found->second.list == list)
        lists().erase(found);
}

ItemList* StatusList(std::int16_t windowBit) {
    const auto found = lists().find(windowBit);
    return found == lists().end() ? nullptr : found->second.list;
}

QString GetObjectStatus(AppState& state, std::int32_t objectId, std::int16_t openWindows) {
    // With no catalogue open the text is empty and no database is asked.
    if (state.CurrentDbPath.isEmpty())
        return QString();
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return QString();
    try {
        const std::optional<ObjectStatusRow> row = ReadObjectStatusRow(*db, objectId);
        return row ? ShowObjectStatus(state, *row, openWindows) : QString();
    } catch (const engine::DbError& error) {
        // A database error always ends in empty text, and it is shown in a message box only when
        // RouteDamage does not take it.
        if (!RouteDamage(error))
            platform::MsgBox(error.description());
        return QString();
    }
}

QString ShowObjectStatus(AppState& state, const ObjectStatusRow& row, std::int16_t openWindows) {
    const QString& type = row.objectType;
    const QString catalogue = state.CurrentDbPath;
    const StatusFields fields{type, row.status, row.published, row.restored, row.filePath};
    const QString status = StatusText(fields, [&] {
        return !ExistingFilePath(ResolveItemPath(catalogue, fields.filePath.toString())).isEmpty();
    });
    // With no window open the text is returned and no list is touched.
    if (openWindows == 0)
        return status;

    const QString key = ListRowKey(row.objectId);
    const bool dated = type == QLatin1String("Memo") &&
                       (row.type == QLatin1String("Reminder") || row.type == QLatin1String("ToDo"));
    for (const std::int16_t bit : {open_window::Explorer, open_window::Search}) {
        if (!(openWindows & bit))
            continue;
        const auto found = lists().find(bit);
        if (found == lists().end())
            continue;
        ItemList& list = *found->second.list;
        const int shown = list.row(key);
        if (shown < 0)
            continue;
        const StatusColumns& columns = found->second.columns;
        list.setText(shown, columns.status, status);
        list.setText(shown, columns.description, row.description);
        list.setText(shown, 0, row.objectName);
        if (dated && columns.reminderDate >= 0)
            list.setDate(shown, row.objDate1);
    }
    return status;
}
