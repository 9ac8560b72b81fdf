#pragma once

#include <QString>

struct AppState;

// Makes the new, empty catalogue file `path` on connections of its own: the catalogue in use
// stays as it is, unless `path` names its file, which is let go of (see LetGoOfCurrentCatalogue)
// once the new file is complete; `released` then tells so. True when the file was made; a
// failure has been shown, and what was at `path` is left as it was.
bool CreateCatalogueAside(AppState& state, const QString& path, bool& released);

// Lets go of the current catalogue: its workspace, what the explorer shows of it, the shared
// connection and the current path; the command states follow.
void LetGoOfCurrentCatalogue(AppState& state);

// Makes `path` the current catalogue where no main window runs the connect step: what the
// explorer showed goes, the file is opened through the shared connection, and the Security
// item and the caption are those of a file without a login.
void ConnectWithoutMainWindow(AppState& state, const QString& path);
