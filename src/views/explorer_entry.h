#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QMdiArea;
class QPoint;
struct AppState;

// What the main window and the command states need of the explorer window (ExplorerWindow). Each
// call loads the window into the main window's work area when it needs it and is not loaded yet;
// the calls that only act on a loaded window do nothing otherwise.

// The work area that holds the explorer and the program state it works on; the main window
// sets them when it is made.
void SetExplorerHost(QMdiArea* area, AppState* state);

// Clears and rebuilds the tree, lists and selects the first cabinet.
void InitDisplay(AppState& state);
// Empties the tree and the list.
void ClearExplorer(AppState& state);
// Lists the tree's selected node again (the first node when none is selected).
void NodeRefresh(AppState& state);
// The same after the rows `objectIds` were added to the container keyed `key`: the list shows
// what a listing would, reading those rows alone where it can (ExplorerWindow::showAddedRows).
void NodeRefreshAfterAdding(AppState& state, const QString& key,
                            const std::vector<std::int32_t>& objectIds);
// The same after the items `objectIds` were moved into the container keyed `key`
// (ExplorerWindow::showMovedRows).
void NodeRefreshAfterMoving(AppState& state, const QString& key,
                            const std::vector<std::int32_t>& objectIds);
// Reads the loaded explorer's tree again from the file and lists its current folder (the
// Refresh command): what another program changed is shown, expanded nodes stay expanded, and
// a current folder that is no longer there is said, the nearest container above it listed.
void RefreshExplorer(AppState& state);
// A command found that a container no longer exists and said so: the loaded explorer reads
// its tree again, so that it shows no node of it (the current folder kept where it still is).
void ExplorerContainerGone();
// Lists the loaded explorer's current folder when its listing waited for the catalogue's
// preparation (see CatalogueBeingPrepared), which has ended.
void ListHeldExplorerListing();
// Shows the explorer (the View menu's Explorer and the toolbar), loading it when needed; a
// newly loaded one lists its current folder.
void ShowExplorer(AppState& state);
// Unloads the explorer when it is loaded. The window itself is deleted later, so this may be
// called from within one of its own handlers.
void CloseExplorer(AppState& state);
// The container path of the current folder ("" while the explorer is not loaded).
QString ExplorerCurrentFolder();
void SetExplorerCurrentFolder(const QString& key);
// Adds a new container's node to the loaded explorer's tree: a cabinet's (parentKey "") or a
// folder's under the node keyed parentKey. False when the explorer is not loaded or has no
// node keyed parentKey.
bool AddExplorerNode(const QString& parentKey, const QString& key, const QString& text);
// The loaded explorer's tree has a node keyed `key`.
bool ExplorerHasNode(const QString& key);
// Lists the container keyed `key` in the loaded explorer and makes it the current folder, its
// node selected. False when the explorer is not loaded or has no such node.
bool ListExplorerContainer(const QString& key);

// A cabinet or folder took a new name: its node (keyed oldKey) gets the name and newKey, the
// nodes beneath it keys under newKey, and a current folder at or beneath it follows.
void RenameExplorerContainer(const QString& oldKey, const QString& newKey, const QString& text);

// What the command states read of the explorer.
struct ExplorerSnapshot {
    bool loaded = false;
    bool hasRows = false;             // the list shows at least one row
    int selectedRows = 0;             // rows selected in the list
    bool selectionHasFolder = false;  // a selected row is a folder
    bool selectionHasItem = false;    // a selected row is a file, link or memo item
    bool nodeSelected = false;        // the tree has a selected node (highlighted)
    bool nodeIsCabinet = false;       // ... and it is a cabinet
    std::int32_t currentRowId = 0;    // ObjectID of the current row, 0 for none
};
ExplorerSnapshot CurrentExplorerSnapshot();

// What a dialog reads of the explorer to choose where new items go.
struct ExplorerPlace {
    bool loaded = false;
    QString currentFolder;            // the container path of the listed container
    bool currentRowSelected = false;  // the list's current row is also selected
    QString currentRowText;           // ... its text, the item's name
    QString currentRowImageKey;       // ... and its small-icon key
    QString selectedNodePath;         // the tree's selected node's full path and "", "" for none
};
ExplorerPlace CurrentExplorerPlace();

// What the item operations change of the loaded explorer's tree; each does nothing (false)
// while the explorer is not loaded.
// True when the tree has a node keyed `key`.
bool TreeNodeExists(const QString& key);
// Removes the node keyed `key` with the nodes beneath it.
bool RemoveExplorerNode(const QString& key);
// Moves the node keyed oldKey, with the nodes beneath it, under the node keyed newParentKey
// as newKey.
bool MoveExplorerNode(const QString& oldKey, const QString& newParentKey, const QString& newKey);
