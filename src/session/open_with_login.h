#pragma once

#include <QString>

#include <functional>

struct AppState;

namespace engine {
class Database;
}

// Shows the login window modally with the given caption; it leaves the typed name and
// password in CurrentLoginName and CurrentLoginPassword ("" when it was closed). The program's
// is ShowLoginWindow (app/login_dialog.h): the catalogue is opened with a login only through this.
using LoginPrompt = std::function<void(AppState& state, const QString& caption)>;

// Opens a catalogue through the shared connection, checks and upgrades its version, and asks
// for its login until it matches or the user gives up. Returns the shared database, or
// nullptr when the file was not accepted; the catalogue current before is then open again.
engine::Database* OpenWithLogin(AppState& state, const QString& path, const QString& connect,
                                const LoginPrompt& prompt);

// The main window's caption for the current catalogue: its base name and " - Tarvel VYXView".
void SetMainCaption(AppState& state);
