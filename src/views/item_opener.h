#pragma once

#include <cstdint>

class ItemList;
class QTreeWidget;
struct AppState;

// What opening one item led to.
enum OpenResult {
    OpenDone = 0,           // handed to the shell, failed with a message, or nothing to open
    OpenMissingStored = 8,  // a missing file that is archived or migrated
    OpenMemo = 9,           // a memo item: shown in the Properties dialog
};

// Opens one item: a file in its own program (after finding its medium), a link in the browser.
// Stamps LastAccessed of what was handed to the shell.
int OpenObject(AppState& state, std::int32_t objectId);

// Opens every selected row of a list, in list order, and shows the memo items among them
// together in the Properties dialog.
void OpenSelectedObjects(AppState& state, QTreeWidget& list, int idColumn);
// The same for an item list, whose ID column is the ObjectIdColumn.
void OpenSelectedObjects(AppState& state, ItemList& list);

// The right-click "Open": the Search window's list while it is open, else the explorer's.
void OpenActiveSelection(AppState& state);
