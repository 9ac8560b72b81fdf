/*
 * Releases the catalogue in use and connects to another one by path. CreateCatalogueAside runs
 * LetGoOfCurrentCatalogue only from the callback of CatalogueFiles::createDBAside, and tells the
 * caller through `released` whether that happened.
 */
#include "session/new_catalogue.h"

#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/guarded.h"
#include "session/open_with_login.h"
#include "session/shared_connection.h"

bool CreateCatalogueAside(AppState& state, const QString& path, bool& released) {
    // `released` is cleared before the call, so it stays false unless createDBAside runs the
    // callback.
    released = false;
    return CatalogueFiles(state).createDBAside(path, [&] {
        // The file in use is about to be replaced by the new one: nothing may keep it.
        released = true;
        LetGoOfCurrentCatalogue(state);
    });
}

void LetGoOfCurrentCatalogue(AppState& state) {
    state.MainWorkspace.reset();
    if (state.OpenWindows & open_window::Explorer)
        state.clearExplorer();
    state.CurrentDb.close();
    state.setCurrentDbPath(QString());
    state.refreshCommandState();
}

void ConnectWithoutMainWindow(AppState& state, const QString& path) {
    if (state.OpenWindows & open_window::Explorer)
        state.clearExplorer();
    state.CurrentLoginPassword.clear();
    state.setCurrentDbPath(path);
    state.CurrentDb.close();
    // On a failed connection this returns with the new path set and the connection closed; the
    // menu and the caption are left as they were.
    if (!GetDatabase(state, state.CurrentDbPath))
        return;
    state.setPasswordMenuCaption(QStringLiteral("Add Login/Password"));
    state.refreshCommandState();
    // An error in setting the caption is shown in the error box, and the connection just made
    // stays open.
    RunGuarded([&state] { SetMainCaption(state); });
}
