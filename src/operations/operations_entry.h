#pragma once

struct AppState;

// The item operations of the Edit menu, the toolbar and the right-click menu.

void CutSelection(AppState& state);
void CopySelection(AppState& state);
void PasteClipboard(AppState& state);
void DeleteSelection(AppState& state);

// Collects the selection of the active list, or of the explorer tree's selected node, into
// SelectionList; with validateObjectEmpty it asks before taking a container with contents.
void CollectSelection(AppState& state, bool validateObjectEmpty);

// The Delete key in the explorer's list (fromList) or tree.
void DeleteKey(AppState& state, bool fromList);

// Empties the clipboard whenever the current catalogue changes or closes.
void KeepClipboardToCatalogue(AppState& state);
