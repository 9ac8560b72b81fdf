/*
 * Defers work while a modal widget or popup is up: the action runs at once when nothing waits,
 * otherwise a timer owned by `context` polls every 50 ms until neither a loop nor `busy` holds.
 */
#include "platform/modal_loops.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

// How often a waiting action looks again; a person closing a dialog does not notice it.
constexpr int kRetryMs = 50;

}  // namespace

bool ModalLoopRunning() {
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

void WhenNoModalLoop(QObject* context, std::function<void()> action, std::function<bool()> busy) {
    auto waiting = [busy = std::move(busy)] { return ModalLoopRunning() || (busy && busy()); };
    if (!waiting()) {
        action();
        return;
    }
    // The timer is parented to `context`, so deleting that object also deletes the timer and its
    // pending action.
    auto* timer = new QTimer(context);
    timer->setInterval(kRetryMs);
    QObject::connect(timer, &QTimer::timeout, context,
                     [timer, action = std::move(action), waiting = std::move(waiting)] {
                         if (waiting())
                             return;
                         // The timer is stopped before `action` runs, so a loop that `action`
                         // opens cannot fire it again.
                         timer->stop();
                         timer->deleteLater();
                         action();
                     });
    timer->start();
}

}  // namespace platform
