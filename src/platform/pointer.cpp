/*
 * Works on Qt's override-cursor stack: each WaitPointer pushes a wait cursor and pops one when it
 * goes, and RestoreDefaultPointer empties the stack. Without a GUI application, the cursor calls
 * do nothing.
 */
#include "platform/pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace platform {

WaitPointer::WaitPointer() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitPointer::~WaitPointer() {
    // This checks that the stack is not empty, because RestoreDefaultPointer may already have
    // emptied it.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void RestoreDefaultPointer() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void ProcessPendingEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace platform
