#include "operations/operations_entry.h"

// Cut, copy, paste and delete are not built yet: they have nothing to act on.

void CutSelection(AppState&) {}
void CopySelection(AppState&) {}
void PasteClipboard(AppState&) {}
void DeleteSelection(AppState&) {}
void CollectSelection(AppState&, bool) {}
void DeleteKey(AppState&, bool) {}
