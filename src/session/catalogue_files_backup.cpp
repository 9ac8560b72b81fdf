#include "session/catalogue_files_backup.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"

#include <QFileInfo>

void BackupCatalogue(AppState& state, const QString& target) {
    if (target.isEmpty() || target == state.CurrentDbPath)
        return;

    platform::WaitPointer wait;
    // The copy is made from the file itself, so the shared connection lets go of it first;
    // CurrentDbPath stays, and the next use reopens the file.
    state.CurrentDb.close();
    try {
        engine::Database::compact(state.CurrentDbPath, DatabasePassword(), target,
                                  DatabasePassword());
    } catch (const engine::DbError& error) {
        platform::RestoreDefaultPointer();
        // The copy is made beside the target and removed when it fails: nothing was written.
        if (ShowDiskFull(error, QStringLiteral("the backup was not made"),
                         QFileInfo(target).absolutePath()))
            return;
        platform::MsgBox(QStringLiteral("The backup could not be made.") + QStringLiteral("\r\n") +
                             error.description(),
                         platform::MsgButtons::OK, platform::MsgIcon::Critical,
                         QStringLiteral("Tarvel VYX"));
    }
}
