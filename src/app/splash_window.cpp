/*
 * Shows the painted splash picture in a fixed-size frameless window and centres it on the primary
 * screen when shown. It closes on any key press, or once it has been active and then loses
 * activation.
 */
#include "app/splash_window.h"

#include "app/product_art.h"
#include "platform/fixed_form.h"
#include "platform/window_place.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplashA"));
    setFixedSize(platform::Twips(7095), platform::Twips(5820));
    setFocusPolicy(Qt::StrongFocus);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSplashPicture(painter, rect());
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

void SplashWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Losing activation closes the window only after it was active once. This way the inactive
    // state it may start in does not close it immediately.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_)
        close();
}

void SplashWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    platform::KeepOnScreen(*this);
}
