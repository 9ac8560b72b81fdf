#pragma once

class QWidget;
struct AppState;

// Shows the Register dialog modally; `owner` is the main window, or nullptr for a dialog
// without an owner window. Returns when the dialog is closed.
void ShowRegister(AppState& state, QWidget* owner);
