#pragma once

#include <QRect>
#include <Qt>

class QDialog;
class QWidget;

namespace platform {

// The part of the owner's window in which other windows open: a main window's work area below
// its menu bar and toolbar (its central widget), else the whole window; in screen coordinates.
QRect WorkAreaOf(const QWidget& owner);

// How wide a window must be for the window manager to show its whole title: the title in a
// bold face beside the title bar's icon and its three buttons.
int WholeTitleWidth(const QWidget& window);

// Moves a top-level window into a corner of the owner's work area (Qt::AlignLeft or
// Qt::AlignRight, at the top), wholly on the screen.
void PlaceInside(QWidget& window, const QWidget& owner, Qt::Alignment corner);

// Moves a top-level window, its frame included, wholly onto the screen it is on; one larger
// than the screen keeps its top left corner on it.
void KeepOnScreen(QWidget& window);

// As KeepOnScreen, but a dialog of fixed size that is larger than the screen first shrinks to
// what the screen holds: the `yielding` control (a list that scrolls), when given, gives up
// height first, and what still does not fit is shown in a scrolling area.
void FitOnScreen(QWidget& window, QWidget* yielding = nullptr);

}  // namespace platform
