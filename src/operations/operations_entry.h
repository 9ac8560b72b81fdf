#pragma once

struct AppState;

// The item operations of the Edit menu, the toolbar and the right-click menu.

void CutSelection(AppState& state);
void CopySelection(AppState& state);
void PasteClipboard(AppState& state);
void DeleteSelection(AppState& state);

// Where a selection is collected from: the view used last (the explorer tree, the Search
// window's list or the explorer's list), or one control named outright, as a key pressed in it.
enum class SelectionSource { ActiveView, ExplorerList, ExplorerTree };

// Collects the selection of the source into SelectionList; with validateObjectEmpty it asks
// before taking a container with contents.
void CollectSelection(AppState& state, bool validateObjectEmpty,
                      SelectionSource source = SelectionSource::ActiveView);

// The Delete key in the explorer's list (fromList) or tree.
void DeleteKey(AppState& state, bool fromList);

// Empties the clipboard whenever the current catalogue changes or closes.
void KeepClipboardToCatalogue(AppState& state);
