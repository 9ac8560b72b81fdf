/*
 * Returns the top-level widget named FrmMain; without one, it falls back to the active window,
 * which can be null.
 */
#include "platform/dialog_owner.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QWidget* DialogOwner() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("FrmMain"))
            return window;
    }
    return QApplication::activeWindow();
}

}  // namespace platform
