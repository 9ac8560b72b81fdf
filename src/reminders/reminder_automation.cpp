/*
 * Runs the status automation for reminders and to-dos on the current catalogue, then refreshes the
 * listed rows of what it wrote. Each entry point takes the connection for its path and runs its
 * work beside the window when StatusPassGoesBeside allows, otherwise on the connection inside a
 * BusyRule scope. Engine errors become results: a pass reports Done, DiskFull or NotDone, a chosen
 * status shows an error box, and an automatic one stays silent.
 */
#include "reminders/reminder_automation.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/rows_as_read.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "reminders/reminder_status.h"
#include "reminders/status_pass_beside.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/item_status_lists.h"

#include <algorithm>

namespace {

void refreshListedRows(AppState& state, std::vector<std::int32_t> ids) {
    // With no open windows there is no list to bring up to date, so nothing is read.
    if (state.OpenWindows == 0)
        return;
    // Each identifier is read once however many writes named it: {7, 3, 7} becomes {3, 7}.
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

// While it lives, the connection gives up at once on a lock of another program when asked to.
// Nothing in its scope may ask for the connection again, which could close it.
class BusyRule {
  public:
    // Lock waits are turned off only for GiveUp, and only then does the destructor turn them back
    // on, so a Wait call never touches the setting.
    BusyRule(engine::Database& db, WhenBusy whenBusy)
        : db_(db), giveUp_(whenBusy == WhenBusy::GiveUp) {
        if (giveUp_)
            db_.setWaitForLocks(false);
    }
    ~BusyRule() {
        if (giveUp_)
            db_.setWaitForLocks(true);
    }
    // Not copyable: a copy dying first would turn waiting back on while the original still expects
    // it off.
    BusyRule(const BusyRule&) = delete;
    BusyRule& operator=(const BusyRule&) = delete;

  private:
    engine::Database& db_;
    bool giveUp_;
};

}  // namespace

StatusPassEnd UpdateReminderStatus(AppState& state, const QString& type, WhenBusy whenBusy) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return StatusPassEnd::NotDone;
    // Kept to tell afterwards whether the current catalogue changed while the pass ran beside the
    // window.
    const QString path = state.CurrentDbPath;
    std::vector<std::int32_t> written;
    try {
        std::optional<std::vector<std::int32_t>> beside;
        if (StatusPassGoesBeside(state))
            beside = UpdateStatusesBeside(state, type, platform::Now(), whenBusy == WhenBusy::Wait);
        // No result from beside, or no beside pass at all, falls back to running the pass on the
        // connection itself.
        if (beside) {
            written = std::move(*beside);
        } else {
            const BusyRule rule(*db, whenBusy);
            written = UpdateStatuses(*db, type, platform::Now());
        }
    } catch (const engine::DbError& error) {
        // Only a full disk is told apart, so the ticker can report it; any other engine error, a
        // given-up lock among them, reads as NotDone.
        return error.number() == engine::errc::DiskFull ? StatusPassEnd::DiskFull
                                                        : StatusPassEnd::NotDone;
    }
    // The file may have been closed while the pass ran beside the window.
    if (state.CurrentDbPath != path || !state.CurrentDb)
        return StatusPassEnd::Done;
    refreshListedRows(state, std::move(written));
    return StatusPassEnd::Done;
}

QString StatusPassDiskFullText() {
    return engine::CatalogueDiskFullText() +
           QStringLiteral(
               ", so the statuses of reminders and to-dos are not brought up to date; they "
               "are once there is room on that disk.");
}

void SetObjectStatus(AppState& state, const RowAsRead& row, const QString& status,
                     bool stampModified, bool stampLastAccessed) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    try {
        // A row changed, replaced or gone since it was read is left silently, and its list row is
        // not refreshed.
        if (WriteObjectStatus(*db, row, status, stampModified, stampLastAccessed,
                              platform::Now()) != StatusWrite::Written)
            return;
    } catch (const engine::DbError&) {
        return;
    }
    refreshListedRows(state, {row.id});
}

bool ChooseObjectStatus(AppState& state, const RowAsRead& row, const QString& status) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return false;
    try {
        if (WriteObjectStatus(*db, row, status, true, true, platform::Now()) !=
            StatusWrite::Written) {
            platform::MsgBox(ChangedByAnotherProgramText(row.container + row.name),
                             platform::MsgButtons::OK, platform::MsgIcon::Information);
            return false;
        }
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the status was not changed"));
        return false;
    }
    refreshListedRows(state, {row.id});
    return true;
}

QStringList GetDueReminders(AppState& state, const QString& path, const QString& type,
                            WhenBusy whenBusy) {
    engine::Database* db = GetDatabase(state, path);
    if (!db)
        return {};
    // Only the current catalogue can be read beside the window; an empty result falls through to
    // the direct read below.
    if (path == state.CurrentDbPath && StatusPassGoesBeside(state)) {
        if (std::optional<QStringList> texts =
                DueTextsBeside(state, type, platform::Now(), whenBusy == WhenBusy::Wait))
            return *texts;
    }
    const BusyRule rule(*db, whenBusy);
    return DueTexts(*db, type, platform::Now());
}
