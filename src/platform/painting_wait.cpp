/*
 * Keeps the application thread painting during a blocking wait. The constructor, on that thread
 * only, shows the wait pointer and installs an application-wide filter that holds deferred
 * deletions. `step` then runs pending events other than input. On destruction, `held_` goes first:
 * the filter is removed and the held deletions are posted again. Then `pointer_` restores the
 * cursor.
 */
#include "platform/painting_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>

namespace platform {

namespace {

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// Takes the deletions that the steps would carry out and asks for them again at the end.
class PaintingWait::HeldDeletes : public QObject {
  public:
    HeldDeletes() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldDeletes() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QObject>& object : held_) {
            if (object)
                object->deleteLater();
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete || watched == this)
            return false;
        // A QPointer lets an object that was deleted some other way in the meantime be skipped
        // rather than deleted twice.
        held_ << QPointer<QObject>(watched);
        return true;
    }

  private:
    QList<QPointer<QObject>> held_;
};

PaintingWait::PaintingWait() {
    if (!onApplicationThread())
        return;
    pointer_.emplace();
    held_ = std::make_unique<HeldDeletes>();
}

PaintingWait::~PaintingWait() = default;

void PaintingWait::step() {
    if (stepping_ || !held_ || !onApplicationThread())
        return;
    // The flag blocks a nested `step` called from an event handled inside `processEvents`.
    stepping_ = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    stepping_ = false;
}

}  // namespace platform
