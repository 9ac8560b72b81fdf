#include "registration/register_entry.h"

// The Register dialog is not built yet: there is nothing to show.

void ShowRegister(AppState&, QWidget*) {}
