#include "reminders/reminder_automation.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "platform/clock.h"
#include "reminders/reminder_status.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/item_status_lists.h"

#include <algorithm>

namespace {

void refreshListedRows(AppState& state, std::vector<std::int32_t> ids) {
    if (state.OpenWindows == 0)
        return;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (std::int32_t id : ids) {
        try {
            GetObjectStatus(state, id, state.OpenWindows);
        } catch (const engine::DbError&) {
            // A list refresh ignores its errors; the row shows its new status when listed again.
        }
    }
}

}  // namespace

void UpdateReminderStatus(AppState& state, const QString& type) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    std::vector<std::int32_t> written;
    try {
        written = UpdateStatuses(*db, type, platform::Now());
    } catch (const engine::DbError&) {
        return;
    }
    refreshListedRows(state, std::move(written));
}

void SetObjectStatus(AppState& state, std::int32_t objectId, const QString& status,
                     bool stampModified, bool stampLastAccessed) {
    if (objectId == 0)
        return;
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    try {
        if (!WriteObjectStatus(*db, objectId, status, stampModified, stampLastAccessed,
                               platform::Now()))
            return;
    } catch (const engine::DbError&) {
        return;
    }
    refreshListedRows(state, {objectId});
}

bool ChooseObjectStatus(AppState& state, std::int32_t objectId, const QString& status) {
    if (objectId == 0)
        return false;
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return false;
    try {
        if (!WriteObjectStatus(*db, objectId, status, true, true, platform::Now()))
            return false;
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return false;
    }
    refreshListedRows(state, {objectId});
    return true;
}

QStringList GetDueReminders(AppState& state, const QString& path, const QString& type) {
    engine::Database* db = GetDatabase(state, path);
    if (!db)
        return {};
    return DueTexts(*db, type, platform::Now());
}
