#include "session/open_with_login.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/login_rows.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/shared_connection.h"

#include <QFileInfo>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

const QString kInvalidVersion = QStringLiteral("Invalid Database Version.");

// An unreadable-format error that reached this procedure from one of its steps.
struct UnreadableRaised {
    engine::DbError error;
};

// Runs one step that answers a condition. An engine error is shown in the common error box and
// answers `onError`; an unreadable format ends the whole procedure.
template <class Step>
bool guarded(Step step, bool onError) {
    try {
        return step();
    } catch (const engine::DbError& error) {
        if (error.number() == engine::errc::Unreadable)
            throw UnreadableRaised{error};
        ShowDbError(error);
        return onError;
    }
}

void holdWorkspace(AppState& state, const char* name) {
    if (!state.MainWorkspace)
        state.MainWorkspace = std::make_unique<engine::Workspace>(
            engine::Workspace{QString::fromLatin1(name), QStringLiteral("admin"), QString()});
}

engine::Database* openWithLogin(AppState& state, const QString& path, const QString& connect,
                                const LoginPrompt& prompt, bool repairOffered);

}  // namespace

engine::Database* OpenWithLogin(AppState& state, const QString& path, const QString& connect,
                                const LoginPrompt& prompt) {
    return openWithLogin(state, path, connect, prompt, false);
}

namespace {

engine::Database* openWithLogin(AppState& state, const QString& path, const QString& connect,
                                const LoginPrompt& prompt, bool repairOffered) {
    const QString previous = state.CurrentDbPath;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;

    const auto reopen = [&]() -> engine::Database* {
        if (!previous.isEmpty())
            GetDatabase(state, previous);
        platform::RestoreDefaultPointer();
        return nullptr;
    };
    CatalogueFiles checker(state);
    const auto versionAccepted = [&] {
        return guarded(
            [&] {
                return checker.ValidateDbVersion(path, connect,
                                                 QString::fromLatin1(kCatalogueVersion));
            },
            false);
    };

    try {
        holdWorkspace(state, "MainWs");
        engine::Database* db = nullptr;
        {
            platform::WaitPointer wait;
            db = GetDatabase(state, path);
        }
        if (!db)
            return nullptr;

        if (!versionAccepted()) {
            MsgBox(path + QStringLiteral("\r\n") + kInvalidVersion, MsgButtons::OK,
                   MsgIcon::Critical);
            platform::RestoreDefaultPointer();
            return reopen();
        }
        db = GetDatabase(state, path);
        if (!db)
            return reopen();

        // A login is asked when a row carries a password digest. An error while looking
        // counts as a login being needed, so that a damaged table never opens the file.
        bool loginNeeded = guarded([&] { return LoginNeeded(*db); }, true);

        while (loginNeeded) {
            prompt(state, QStringLiteral("Login:- ") + QFileInfo(path).fileName());
            // The file was closed under the login window, and the user told why (the
            // preparation of a large file refused it, or it went away): there is nothing left
            // to log in to, and opening it again would tell it once more.
            if (!state.CurrentDb && state.CurrentDbPath != path) {
                platform::RestoreDefaultPointer();
                return nullptr;
            }
            holdWorkspace(state, "MainWS");
            if (!versionAccepted()) {
                MsgBox(kInvalidVersion, MsgButtons::OK, MsgIcon::Critical);
                return reopen();
            }
            db = GetDatabase(state, path);
            if (!db)
                return reopen();
            // Only a matching row lets the user in; an error in the check is no match.
            const bool match = guarded(
                [&] {
                    return LoginMatches(*db, state.CurrentLoginName, state.CurrentLoginPassword);
                },
                false);
            if (match)
                break;
            if (MsgBox(QStringLiteral("Invalid Login Name or Password.") + QStringLiteral(" ") +
                           QStringLiteral("Please try again."),
                       MsgButtons::OKCancel, MsgIcon::Information) == MsgAnswer::OK)
                continue;
            if (state.CurrentDb) {
                state.CurrentDb->close();
                state.CurrentDb.reset();
                SharedConnectionClosed(state);
            }
            state.setCurrentDbPath(QString());
            return reopen();
        }
        return db;
    } catch (const UnreadableRaised& raised) {
        // Damage that the first reads met (the version row, the login rows) is offered the
        // repair that damage found by the opening is, once; the steps then run again on the
        // repaired file. A damaged file is not told of as a version it cannot read.
        if (!repairOffered && state.CurrentDb && state.CurrentDbPath == path &&
            state.CurrentDb->damageFound()) {
            if (GetDatabase(state, path))
                return openWithLogin(state, path, connect, prompt, true);
        } else {
            ShowDbError(raised.error);
        }
        platform::RestoreDefaultPointer();
        return nullptr;
    }
}

}  // namespace

void SetMainCaption(AppState& state) {
    state.setMainCaption(QFileInfo(state.CurrentDbPath).completeBaseName() +
                         QStringLiteral(" - Tarvel VYXView"));
}
