/*
 * Reads the application state and the command targets into a CommandSnapshot for
 * ComputeCommandMask.
 */
#include "app/command_state.h"

#include "app/command_targets.h"
#include "catalogue/engine_database.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

bool CatalogueHasRows(engine::Database& db) {
    // LIMIT 1 fetches at most one row, so any count above zero means the table is not empty.
    return db.openRecordset(QStringLiteral("SELECT ObjectID FROM Object LIMIT 1")).recordCount() >
           0;
}

CommandSnapshot ReadCommandSnapshot(AppState& state, const CommandTargets& targets) {
    CommandSnapshot s;
    if (!state.CurrentDbPath.isEmpty()) {
        engine::Database* db = GetDatabase(state, state.CurrentDbPath);
        // Read after GetDatabase, which can drop a vanished file and so empty the path.
        s.catalogueCurrent = !state.CurrentDbPath.isEmpty();
        s.cataloguePreparing = db && CatalogueBeingPrepared(state);
        // Table Object is not read while the catalogue is being prepared or when no database was
        // had.
        s.catalogueHasRows =
            db && s.catalogueCurrent && !s.cataloguePreparing && CatalogueHasRows(*db);
    }
    s.openWindows = state.OpenWindows;
    // The list of a closed window stays a default ListSelection.
    if (state.OpenWindows & open_window::Search)
        s.searchList = targets.listSelection(open_window::Search);
    if (state.OpenWindows & open_window::Explorer) {
        s.explorerList = targets.listSelection(open_window::Explorer);
        const ExplorerSnapshot explorer = targets.explorerSnapshot();
        s.treeHasSelectedNode = explorer.nodeSelected;
        s.selectedNodeIsCabinet = explorer.nodeIsCabinet;
    }
    s.treeHasFocus = state.TreeHasFocus;
    s.clipboardFull = state.ClipboardFull;
    s.printerCount = targets.printerCount();
    return s;
}
