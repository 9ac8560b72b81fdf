#include "views/quicklinks_entry.h"

// The QuickLinks window and its commands are not built yet: they have nothing to act on.

void ShowQuickLinks(AppState&, QWidget*, bool) {}

void Add_fav_Click(AppState&) {}

void AddToFavourites_click(AppState&) {}
