#include "app/connect_step.h"

#include "app/command_state.h"
#include "app/command_targets.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/guarded.h"
#include "session/open_with_login.h"
#include "session/repair_offer.h"
#include "session/shared_connection.h"
#include "views/catalogue_file_dialog.h"

#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

// Set when the connect step ended before the catalogue's preparation: the explorer is shown
// once that has ended.
bool displayWhenPrepared = false;
// How many connect steps are under way (one waits in the login window, say): what a
// preparation tells meanwhile is left to them, and done after them unless they made it moot.
int connectStepsRunning = 0;
bool preparationToldMeanwhile = false;

struct ConnectStepRunning {
    ConnectStepRunning() { ++connectStepsRunning; }
    ~ConnectStepRunning() { --connectStepsRunning; }
    ConnectStepRunning(const ConnectStepRunning&) = delete;
    ConnectStepRunning& operator=(const ConnectStepRunning&) = delete;
};

// Runs one step under the connect step's error handler: a file whose format cannot be read
// ends the connect step (damage that a read of the open catalogue met is left in `damage`, for
// the repair question after it); any other error is shown in the common error box (with the
// step's number as its line) and the connect step goes on. False when it ends.
bool runStep(AppState& state, int line, const std::function<void()>& step,
             std::optional<engine::DbError>& damage) {
    bool unreadable = false;
    RunGuarded(
        [&] {
            try {
                step();
            } catch (const engine::DbError& error) {
                if (error.number() != engine::errc::Unreadable)
                    throw;
                unreadable = true;
                if (state.CurrentDb && state.CurrentDb->damageFound())
                    damage = error;
                else
                    platform::MsgBox(
                        InvalidVersionText() + QStringLiteral(" - ") + state.CurrentDbPath,
                        platform::MsgButtons::OK, platform::MsgIcon::Critical);
            }
        },
        line);
    return !unreadable;
}

// A step whose failure, damage included, has been dealt with where it was met.
bool runStep(AppState& state, int line, const std::function<void()>& step) {
    std::optional<engine::DbError> damage;
    return runStep(state, line, step, damage);
}

// The main window's caption while no catalogue is current: the program's own caption.
const char* const kNoCatalogueCaption = "Tarvel VYX";

// The catalogue file to connect: `path` when it names one, else the one chosen in the
// database-file dialog. Empty when there is none to connect.
QString chosenCatalogue(AppState& state, QString path) {
    if (!path.isEmpty() && !QFileInfo(path).isFile())
        path.clear();
    if (!path.isEmpty())
        return path;
    if (!runStep(state, 2, [&] {
            CatalogueFileDialog dialog(state);
            dialog.DlgCallType = CatalogueFileCall::OpenDatabase;
            dialog.showModal();
            path = dialog.NewDbPath;
        }))
        return QString();
    // Nothing chosen: the catalogue that was current, if any, stays current.
    if (path.isEmpty())
        runStep(state, 2, [&state] { state.refreshCommandState(); });
    return path;
}

// The connect step's work on the chosen file, once: damage in the file ends it, for the
// repair question.
OpeningPass connectSteps(AppState& state, const CommandTargets& targets, const QString& path,
                         bool offerNewDialog) {
    std::optional<engine::DbError> damage;
    const auto ended = [&damage] {
        return damage ? OpeningPass::damaged(*damage) : OpeningPass::ended(OpenOutcome::Failed);
    };
    const auto step = [&state, &damage](int line, const std::function<void()>& body) {
        return runStep(state, line, body, damage);
    };
    const auto refresh = [&state] { state.refreshCommandState(); };

    // A file is chosen: what waited for the preparation of the one before is given up.
    displayWhenPrepared = false;
    state.CurrentLoginPassword.clear();
    state.DbConnected = false;

    engine::Database* db = nullptr;
    if (!step(4, [&] { db = OpenWithLogin(state, path, DbConnectString(), targets.loginPrompt); }))
        return ended();
    if (!db) {
        state.setCurrentDbPath(QString());
        step(4, refresh);
        return ended();
    }

    state.setPasswordMenuCaption(state.CurrentLoginPassword.isEmpty()
                                     ? QStringLiteral("Add Login/Password")
                                     : QStringLiteral("Change Password"));
    state.setCurrentDbPath(path);
    // A catalogue file made earlier in the New dialog is no longer the one a new login is
    // written to: that is now the catalogue just opened.
    state.PendingDbPath.clear();

    db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return ended();

    bool hasRows = false;
    if (!step(8, [&] { hasRows = CatalogueHasRows(*db); }))
        return ended();
    if (!step(9, [&] { SetMainCaption(state); }))
        return ended();
    if (!CatalogueReadyToShow(state)) {
        // The tree and the first list would each read the whole table: they are shown once the
        // preparation has read them. Nothing of the catalogue shown before stays.
        displayWhenPrepared = true;
        if (!step(10, [&] {
                state.closeExplorer();
                refresh();
            }))
            return ended();
    } else if (!step(10, [&] { targets.initDisplay(); })) {
        return ended();
    }
    const bool newDialog = !hasRows && offerNewDialog;
    if (newDialog && !step(11, [&] { targets.showNewFolder(nullptr); }))
        return ended();
    state.DbConnected = true;
    // The ticks that came while the New dialog was open found the connect step unfinished and
    // stopped the wake-up timer; what was added in the dialog is brought up to date and the
    // timer started again.
    if (newDialog && !state.CurrentDbPath.isEmpty() && state.hooks.refreshReminders)
        state.hooks.refreshReminders();
    return OpeningPass::ended(OpenOutcome::Opened);
}

// A connect step that ends without a current catalogue leaves none on screen: the tree of the
// catalogue that was open before would show a file that is no longer the one worked on, and
// its cabinets would list as empty.
void showNoCatalogue(AppState& state) {
    runStep(state, 0, [&state] {
        state.closeExplorer();
        state.setMainCaption(QString::fromLatin1(kNoCatalogueCaption));
    });
}

// The connect step, and the repair that damage met on its way asks for.
void connectWithRepair(AppState& state, const CommandTargets& targets, QString path,
                       bool offerNewDialog) {
    const ConnectStepRunning running;
    const QString chosen = chosenCatalogue(state, std::move(path));
    if (!chosen.isEmpty()) {
        // Damage met on the way is offered its repair once, and the repaired file connected,
        // its login asked again.
        const LoginStepsRunning loginAsked(chosen);
        OpenOfferingRepair(state, chosen,
                           [&] { return connectSteps(state, targets, chosen, offerNewDialog); });
    }
    if (state.CurrentDbPath.isEmpty())
        showNoCatalogue(state);
}

}  // namespace

void Connect(AppState& state, const CommandTargets& targets, QString path, bool offerNewDialog) {
    connectWithRepair(state, targets, std::move(path), offerNewDialog);
    // The preparation of the catalogue now current was shown or ended while the step ran (a
    // cancelled database-file dialog leaves the one before current): that is shown now.
    if (connectStepsRunning == 0 && std::exchange(preparationToldMeanwhile, false))
        ShowPreparedCatalogue(state, targets);
}

void ShowPreparedCatalogue(AppState& state, const CommandTargets& targets) {
    // A connect step under way reads the catalogue again before it shows it: it meets the
    // damage or the closed file itself.
    if (connectStepsRunning > 0) {
        preparationToldMeanwhile = true;
        return;
    }
    if (state.CurrentDbPath.isEmpty()) {
        displayWhenPrepared = false;
        showNoCatalogue(state);
    } else if (state.CurrentDb && state.CurrentDb->damageFound()) {
        // The opening of the damaged file is offered its repair and, once repaired, runs again.
        displayWhenPrepared = false;
        Connect(state, targets, state.CurrentDbPath, false);
        return;
    } else if (displayWhenPrepared && CatalogueReadyToShow(state)) {
        displayWhenPrepared = false;
        if (!runStep(state, 10, [&] { targets.initDisplay(); }))
            return;
    } else if (!CatalogueBeingPrepared(state) && targets.listHeldExplorerListing) {
        // The listings that waited for the end are made now.
        if (!runStep(state, 10, [&] { targets.listHeldExplorerListing(); }))
            return;
    }
    runStep(state, 10, [&state] { state.refreshCommandState(); });
}
