/*
 * Runs the New dialog modally, deletes it, then activates the visible main window.
 */
#include "registration/new_folder_entry.h"

#include "registration/new_folder_dialog.h"
#include "session/guarded.h"

#include <QApplication>
#include <QPointer>

void ShowNewFolder(AppState& state, QWidget* owner) {
    QPointer<NewFolderDialog> dialog = new NewFolderDialog(state, owner);
    dialog->exec();
    // The QPointer turns null if the dialog was destroyed during exec, so this delete then does
    // nothing.
    delete dialog.data();
    // The main window takes the foreground back.
    RunQuietly([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("FrmMain") && window->isVisible()) {
                window->activateWindow();
                break;
            }
        }
    });
}
