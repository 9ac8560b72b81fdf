#pragma once

struct AppState;

// The item operations of the Edit menu, the toolbar and the right-click menu.

void Cut_click(AppState& state);
void Copy_click(AppState& state);
void Paste_click(AppState& state);
void Delete_click(AppState& state);

// Collects the selection of the active list, or of the explorer tree's selected node, into
// SelectionList; with ValidateObjectEmpty it asks before taking a container with contents.
void Array_Selecteditems_Edit(AppState& state, bool ValidateObjectEmpty);

// The Delete key in the explorer's list (fromList) or tree.
void DeleteKey(AppState& state, bool fromList);
