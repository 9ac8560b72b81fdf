#pragma once

struct AppState;

// Collects the identifiers of the items selected in the active list, or of the explorer
// tree's selected node, into SelectedObjectIDs and shows the Properties dialog on them;
// with annotateOnly only their annotations.
void ShowSelectionProperties(AppState& state, bool annotateOnly);

// Shows the Properties dialog on the identifiers already in SelectedObjectIDs.
void ShowProperties(AppState& state);
// The same in annotate-only mode.
void ShowAnnotations(AppState& state);

// Refills SelectedObjectIDs from the selection: the Search window's selected rows while it is
// open, else the explorer list's, or, with no row taken there, the explorer tree's selected
// node. Rows keep their order; a row whose item is gone is left out.
void CollectSelectedObjectIDs(AppState& state);
