#pragma once

class QWidget;
struct AppState;

// Shows the New dialog (newFolder: cabinet, folder, catalogue file) modally; `owner` may be
// nullptr for a dialog without an owner window. Returns when the dialog is closed.
void ShowNewFolder(AppState& state, QWidget* owner);
