#include "registration/new_folder_entry.h"

// The New dialog is not built yet: there is nothing to show.

void ShowNewFolder(AppState&, QWidget*) {}
