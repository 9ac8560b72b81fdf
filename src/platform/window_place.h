#pragma once

#include <QRect>
#include <Qt>

class QCoreApplication;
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

// The available area (without panels and docks) of the screen that the window's owner is on,
// or of its own screen when it has no owner that is shown; in screen coordinates.
QRect OwnersScreenArea(const QWidget& window);

// Moves a top-level window, its frame included, wholly into OwnersScreenArea; one larger than
// that area is first made as large as it (its least size too), unless its size is fixed.
void KeepOnScreen(QWidget& window);

// Keeps every top-level window of the application within OwnersScreenArea as it is shown
// (FitOnScreen), at any scale: installed once, with the application.
void PlaceEveryWindowOnItsScreen(QCoreApplication& application);

// As KeepOnScreen, but a window of fixed size that is larger than the screen first shrinks to
// what the screen holds: the `yielding` control (a list that scrolls), when given, gives up
// height first, down to five rows, and what still does not fit is shown in a scrolling area,
// the row of buttons at the window's foot (each page's) below it, in sight; a window without
// controls (a picture) shrinks as a whole.
void FitOnScreen(QWidget& window, QWidget* yielding = nullptr);

}  // namespace platform
