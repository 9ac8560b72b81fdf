#pragma once

struct AppState;

// Collects the identifiers of the items selected in the active list, or of the explorer
// tree's selected node, into SelectedObjectIDs and shows the Properties dialog on them;
// with annotateOnly only their annotations.
void ShowSelectionProperties(AppState& state, bool annotateOnly);

// Shows the Properties dialog on the identifiers already in SelectedObjectIDs.
void ShowProperties(AppState& state);
