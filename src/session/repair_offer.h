#pragma once

#include "catalogue/engine_error.h"

#include <QString>

#include <functional>
#include <optional>

struct AppState;

// What came of an opening of a catalogue whose file may prove damaged on the way.
enum class OpenOutcome {
    Opened,    // the opening went through, on the file as it was or as repaired
    Declined,  // the file's repair was asked about and declined
    Failed,    // it could not be made; the user has been told why
    Busy,      // an opening from the timer found the file held by another program: try later
};

// One pass of an opening's steps: how it ended, or the damage in the file that ended it.
struct OpeningPass {
    OpenOutcome outcome = OpenOutcome::Opened;
    std::optional<engine::DbError> damage;

    static OpeningPass ended(OpenOutcome outcome) { return {outcome, std::nullopt}; }
    static OpeningPass damaged(const engine::DbError& error) {
        return {OpenOutcome::Failed, error};
    }
};

// The words with which each box about a file whose format cannot be read begins.
QString InvalidVersionText();

// The one path from damage found to the repair question. Runs `steps` (the opening of `path`,
// with the reads that follow it: the version, the login, the first rows); when they end on
// damage in the file, its repair is asked about, once. Declined or not made, the outcome says
// so; made, `steps` run again on the repaired file, and damage they meet then is shown as the
// error it is rather than asked about a second time. A connection that met the damage on
// `path` is closed before the file is repaired, and when no repaired file comes of it, the
// windows that showed what was read of the damaged file close as for a vanished file. Outside
// an opening with its login (LoginStepsRunning), a repaired file that has a login is not opened
// by `steps`: it is opened as an opening opens one (OpenAgainAsAnOpeningDoes), so that no
// repair shows a catalogue whose login was not given. Damage met by a connection whose
// file another catalogue was written over is no damage of the file now under the name: that
// file is opened afresh (see GetDatabase), and no repair is asked about.
OpenOutcome OpenOfferingRepair(AppState& state, const QString& path,
                               const std::function<OpeningPass()>& steps);

// OpenOfferingRepair when the damage is known already: the shared connection on `path` met it
// after its opening. The repair is asked about first, and `steps` run only on a repaired file.
OpenOutcome RepairThenOpen(AppState& state, const QString& path,
                           const std::function<OpeningPass()>& steps);

// Marks, while it lives, the opening of `path` whose steps ask for its login after whatever
// repair the file gets on the way (the connect step, the opening with its login).
class LoginStepsRunning {
  public:
    explicit LoginStepsRunning(const QString& path);
    ~LoginStepsRunning();
    LoginStepsRunning(const LoginStepsRunning&) = delete;
    LoginStepsRunning& operator=(const LoginStepsRunning&) = delete;

  private:
    QString before_;
};

// True while the repair of `path` is being asked about: the box lets events run, and what they
// ask of that file meanwhile gets nothing, rather than the question a second time.
bool RepairBeingAskedOf(const QString& path);
