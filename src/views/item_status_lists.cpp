#include "views/item_status_lists.h"

#include "app/app_state.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/shared_connection.h"
#include "catalogue/stored_path.h"
#include "platform/message_box.h"
#include "views/container_keys.h"
#include "views/date_text.h"
#include "views/item_status.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"

#include <map>

namespace {

struct Registered {
    KeyedList* list = nullptr;
    StatusColumns columns{};
};

std::map<std::int16_t, Registered>& lists() {
    static std::map<std::int16_t, Registered> registered;
    return registered;
}

}  // namespace

void RegisterStatusList(std::int16_t windowBit, KeyedList* list, StatusColumns columns) {
    lists()[windowBit] = {list, columns};
}

void UnregisterStatusList(std::int16_t windowBit, KeyedList* list) {
    const auto found = lists().find(windowBit);
    if (found != lists().end() && found->second.list == list)
        lists().erase(found);
}

KeyedList* StatusList(std::int16_t windowBit) {
    const auto found = lists().find(windowBit);
    return found == lists().end() ? nullptr : found->second.list;
}

QString GetObjectStatus(AppState& state, std::int32_t objectId, std::int16_t openWindows) {
    if (state.CurrentDbPath.isEmpty())
        return QString();
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return QString();
    try {
        const engine::RowSet row = db->openRecordset(
            QStringLiteral("SELECT ObjectID, ObjectType, ObjectName, Status, Published, Restored, "
                           "FilePath, Description, Type, ObjDate1 FROM Object WHERE ObjectID = ?"),
            {objectId});
        if (row.recordCount() == 0)
            return QString();
        const QString type = row[QStringLiteral("ObjectType")].toString();
        const QString catalogue = state.CurrentDbPath;
        const StatusFields fields{type, row[QStringLiteral("Status")],
                                  row[QStringLiteral("Published")], row[QStringLiteral("Restored")],
                                  row[QStringLiteral("FilePath")]};
        const QString status = StatusText(fields, [&] {
            return !ExistingFilePath(ResolveItemPath(catalogue, fields.filePath.toString()))
                        .isEmpty();
        });
        if (openWindows == 0)
            return status;

        const QString key = ListRowKey(row[QStringLiteral("ObjectID")].toInt());
        const QString memoType = row[QStringLiteral("Type")].toString();
        const bool dated =
            type == QLatin1String("Memo") &&
            (memoType == QLatin1String("Reminder") || memoType == QLatin1String("ToDo"));
        for (const std::int16_t bit : {open_window::Explorer, open_window::Search}) {
            if (!(openWindows & bit))
                continue;
            const auto found = lists().find(bit);
            if (found == lists().end())
                continue;
            QTreeWidgetItem* shown = found->second.list->row(key);
            if (!shown)
                continue;
            const StatusColumns& columns = found->second.columns;
            shown->setText(columns.status, status);
            shown->setText(columns.description, row[QStringLiteral("Description")].toString());
            shown->setText(0, row[QStringLiteral("ObjectName")].toString());
            if (dated && columns.reminderDate >= 0)
                SetDateCell(*shown, columns.reminderDate, row[QStringLiteral("ObjDate1")]);
        }
        return status;
    } catch (const engine::DbError& error) {
        platform::MsgBox(error.description());
        return QString();
    }
}
