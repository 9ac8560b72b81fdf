#include "session/repair_offer.h"

#include "catalogue/catalogue_repair.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/login_rows.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <memory>
#include <utility>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The file whose repair question is up (see RepairBeingAskedOf).
QString repairAskedOf;
// The file whose repaired copy is being opened again: damage met there now is told of, not
// asked about, however deep in the opening it comes.
QString reopeningRepaired;
// The file being opened with its login (see LoginStepsRunning).
QString loginStepsOf;

// Asks about the repair of `path` and makes it; Opened when the file was repaired.
OpenOutcome askAndRepair(const QString& path) {
    // Nothing of a file keyed with another password, or of another program's file, can be
    // read: it is not called damaged, and no repair is offered that could salvage nothing.
    if (!engine::Database::canSalvage(path, DatabasePassword())) {
        MsgBox(UnreadableFileText(path), MsgButtons::OK, MsgIcon::Critical);
        return OpenOutcome::Failed;
    }
    const QString asked = std::exchange(repairAskedOf, path);
    const MsgAnswer answer =
        MsgBox(RepairQuestionText(path), MsgButtons::OKCancel, MsgIcon::Critical);
    repairAskedOf = asked;
    if (answer != MsgAnswer::OK) {
        platform::RestoreDefaultPointer();
        return OpenOutcome::Declined;
    }
    try {
        // A repair that salvages nothing keeps the file as it was.
        const CatalogueRepairReport report =
            RepairCatalogue(path, DatabasePassword(), platform::Now());
        // Rows of a damaged page are lost: the user is told what was kept and where the
        // original is.
        MsgBox(RepairReportText(report.kept, report.containersMade, report.loginLost),
               MsgButtons::OK, MsgIcon::Information);
    } catch (const engine::DbError& error) {
        if (error.number() == engine::errc::DiskFull)
            MsgBox(RepairDiskFullText(path), MsgButtons::OK, MsgIcon::Critical);
        else
            ShowDbError(error);
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Opened;
}

// A repaired file that still fails is told of, not offered another repair: the box is shown
// as it is, not routed to the repair question.
void tellStillDamaged(const engine::DbError& error) {
    platform::ShowErrorBox(
        platform::ErrorText{error.number(), 0, error.description(), error.source()});
}

// Whether the repaired file asks for a login; an error while looking counts as one being
// asked, so that a damaged table never lets the file be shown without it.
bool loginAskedBy(const QString& path) {
    try {
        const std::unique_ptr<engine::Database> db =
            engine::Database::open(path, DatabasePassword());
        return LoginNeeded(*db);
    } catch (const engine::DbError&) {
        return true;
    }
}

OpenOutcome repairAndOpenAgain(AppState& state, const QString& path,
                               const std::function<OpeningPass()>& steps,
                               const engine::DbError& damage) {
    if (reopeningRepaired == path) {
        tellStillDamaged(damage);
        return OpenOutcome::Failed;
    }
    // What the connection met is not damage of the file under the name: another catalogue
    // was written over it. That one is opened afresh, and offered a repair only where its own
    // opening meets damage.
    if (state.CurrentDb && state.CurrentDbPath == path && state.CurrentDb->fileReplaced()) {
        LetGoOfReplacedCatalogue(state);
        return OpenOutcome::Failed;
    }
    // The connection that met the damage holds the file that the repair replaces.
    const bool shown = state.CurrentDb && state.CurrentDbPath == path;
    state.CurrentDb.close();
    OpenOutcome outcome = askAndRepair(path);
    if (outcome == OpenOutcome::Opened && loginStepsOf != path && loginAskedBy(path)) {
        // The steps would open the repaired file without its login: it is opened as an
        // opening opens one instead, once the windows of the damaged one have closed.
        outcome = OpenOutcome::Failed;
        if (shown || state.CurrentDbPath == path)
            state.setCurrentDbPath(QString());
        if (state.OpenWindows != 0)
            state.closeExplorer();
        state.refreshCommandState();
        OpenAgainAsAnOpeningDoes(state, path);
        return outcome;
    }
    if (outcome == OpenOutcome::Opened) {
        const QString before = std::exchange(reopeningRepaired, path);
        const OpeningPass pass = steps();
        if (pass.damage)
            tellStillDamaged(*pass.damage);
        reopeningRepaired = before;
        outcome = pass.damage ? OpenOutcome::Failed : pass.outcome;
        // What the windows show was read from the damaged file, or not at all.
        if (outcome == OpenOutcome::Opened && state.hooks.catalogueRepaired)
            state.hooks.catalogueRepaired();
    }
    if (outcome != OpenOutcome::Opened && shown && !state.CurrentDb) {
        // Declined, or not made, the repair leaves no connection: the windows, which show what
        // was read before the damage was met, close as for a vanished file, and the repair is
        // offered again when the file is next opened.
        state.setCurrentDbPath(QString());
        if (state.OpenWindows != 0)
            state.closeExplorer();
        state.refreshCommandState();
    }
    return outcome;
}

}  // namespace

LoginStepsRunning::LoginStepsRunning(const QString& path)
    : before_(std::exchange(loginStepsOf, path)) {}

LoginStepsRunning::~LoginStepsRunning() {
    loginStepsOf = before_;
}

QString InvalidVersionText() {
    return QStringLiteral("Invalid Database Version.");
}

bool RepairBeingAskedOf(const QString& path) {
    return !path.isEmpty() && path == repairAskedOf;
}

OpenOutcome OpenOfferingRepair(AppState& state, const QString& path,
                               const std::function<OpeningPass()>& steps) {
    const OpeningPass pass = steps();
    if (!pass.damage)
        return pass.outcome;
    return repairAndOpenAgain(state, path, steps, *pass.damage);
}

OpenOutcome RepairThenOpen(AppState& state, const QString& path,
                           const std::function<OpeningPass()>& steps) {
    return repairAndOpenAgain(state, path, steps,
                              engine::DbError(engine::errc::Unreadable, InvalidVersionText(),
                                              QStringLiteral("Engine.DBEngine")));
}
