#include "session/open_with_login.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/login_rows.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/repair_offer.h"
#include "session/shared_connection.h"

#include <QFileInfo>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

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

// One pass of the opening with its login, on the file as it is: `opened` is the shared
// database when it lets the user in. Damage that the first reads meet (the version row, the
// login rows) ends the pass, for the repair that damage found by the opening gets; a damaged
// file is not told of as a version it cannot read.
OpeningPass loginSteps(AppState& state, const QString& path, const QString& connect,
                       const LoginPrompt& prompt, const QString& previous,
                       engine::Database*& opened) {
    opened = nullptr;
    const auto failed = [] { return OpeningPass::ended(OpenOutcome::Failed); };
    const auto reopen = [&] {
        if (!previous.isEmpty())
            GetDatabase(state, previous);
        platform::RestoreDefaultPointer();
        return OpeningPass::ended(OpenOutcome::Failed);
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
            return failed();

        if (!versionAccepted()) {
            MsgBox(path + QStringLiteral("\r\n") + InvalidVersionText(), MsgButtons::OK,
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
                return failed();
            }
            holdWorkspace(state, "MainWS");
            if (!versionAccepted()) {
                MsgBox(InvalidVersionText(), MsgButtons::OK, MsgIcon::Critical);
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
            state.CurrentDb.close();
            state.setCurrentDbPath(QString());
            return reopen();
        }
        opened = db;
        return OpeningPass::ended(OpenOutcome::Opened);
    } catch (const UnreadableRaised& raised) {
        if (state.CurrentDb && state.CurrentDbPath == path && state.CurrentDb->damageFound())
            return OpeningPass::damaged(raised.error);
        ShowDbError(raised.error);
        platform::RestoreDefaultPointer();
        return failed();
    }
}

}  // namespace

engine::Database* OpenWithLogin(AppState& state, const QString& path, const QString& connect,
                                const LoginPrompt& prompt) {
    const QString previous = state.CurrentDbPath;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    engine::Database* opened = nullptr;
    const LoginStepsRunning loginAsked(path);
    const OpenOutcome outcome = OpenOfferingRepair(
        state, path, [&] { return loginSteps(state, path, connect, prompt, previous, opened); });
    if (outcome != OpenOutcome::Opened) {
        platform::RestoreDefaultPointer();
        return nullptr;
    }
    return opened;
}

void SetMainCaption(AppState& state) {
    state.setMainCaption(QFileInfo(state.CurrentDbPath).completeBaseName() +
                         QStringLiteral(" - Tarvel VYXView"));
}
