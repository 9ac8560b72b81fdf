#pragma once

#include "app/list_selection.h"

class QWidget;
struct AppState;

// What the main window needs of the Search window (frmOptions).

// Shows the Search window modally, owned by `owner`.
void ShowSearchWindow(AppState& state, QWidget* owner);

// The selection in the Search window's result list; nothing selected while it is not open.
ListSelection SearchListSelection();
