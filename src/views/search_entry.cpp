#include "views/search_entry.h"

// The Search window is not built yet: there is no window to show and no list to read.

void ShowSearchWindow(AppState&, QWidget*) {}

ListSelection SearchListSelection() {
    return {};
}
