#pragma once

class QWidget;
struct AppState;

// What the main window needs of the QuickLinks window (addtofav) and its commands.

// Shows the QuickLinks window: modally owned by `owner` (the toolbar), or without a modal loop
// (the View menu).
void ShowQuickLinks(AppState& state, QWidget* owner, bool modal);

// Edit > "Add to QuickLinks" (the hidden menu item Add_fav): marks each selected row's own
// record as a QuickLink.
void Add_fav_Click(AppState& state);

// The right-click "Add to QuickLinks": marks the master record of each selected row.
void AddToFavourites_click(AppState& state);
