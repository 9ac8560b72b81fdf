#include "properties/properties_entry.h"

// The Properties dialog is not built yet: there is nothing to show.

void ShowSelectionProperties(AppState&, bool) {}

void ShowProperties(AppState&) {}
