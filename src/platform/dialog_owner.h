#pragma once

class QWidget;

namespace platform {

// The window that owns the program's dialogs: the main window, which outlives every window
// that closes itself (the explorer and the reminder windows go when the catalogue is lost);
// the active window while there is no main window.
QWidget* DialogOwner();

}  // namespace platform
