#include "operations/operations_entry.h"

// Cut, copy, paste and delete are not built yet: they have nothing to act on.

void Cut_click(AppState&) {}
void Copy_click(AppState&) {}
void Paste_click(AppState&) {}
void Delete_click(AppState&) {}
void Array_Selecteditems_Edit(AppState&, bool) {}
void DeleteKey(AppState&, bool) {}
