#include "platform/window_place.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// What the window manager adds around the client area of a shown window.
std::optional<QMargins> shownFrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (!window.isVisible() || frame == client)
        return std::nullopt;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// What the window manager adds around the client area: known once the window was shown; until
// then as much as it adds around the owner's window, which it frames alike; else estimated (a
// title bar and thin borders).
QMargins frameOf(const QWidget& window) {
    if (const auto shown = shownFrameOf(window))
        return *shown;
    if (const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr) {
        if (const auto owners = shownFrameOf(*owner))
            return *owners;
    }
    const int border = 4;
    const int title = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                               window.fontMetrics().height() + 10);
    return QMargins(border, title + border, border, border);
}

// The screen that holds the middle of a window's frame, else the one Qt gives it.
const QScreen* screenOf(const QWidget& window) {
    if (window.isVisible() || window.testAttribute(Qt::WA_Moved)) {
        if (const QScreen* at = QGuiApplication::screenAt(window.frameGeometry().center()))
            return at;
    }
    return window.screen();
}

QRect screenArea(const QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner && owner->isVisible() ? screenOf(*owner) : screenOf(window);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Top-level windows of the program's own that the window manager frames: not menus, lists that
// drop down, tooltips or other popups, which Qt keeps on the screen itself.
bool placedWindow(const QWidget& widget) {
    if (!widget.isWindow())
        return false;
    switch (widget.windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
        case Qt::SplashScreen:
            return true;
        default:
            return false;
    }
}

// Places every window as it is shown, once it has placed itself: a dialog centres itself over
// its owner, a message box takes its size, a form moves to the middle of the screen, all in
// their own handling of the event; what they chose is then fitted to the owner's screen.
class WindowPlacer : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType() ||
            dispatching_.contains(watched))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!placedWindow(*widget))
            return false;
        const QPointer<QWidget> shown(widget);
        dispatching_.insert(watched);
        QCoreApplication::sendEvent(watched, event);  // the window's own handling first
        dispatching_.remove(watched);
        if (shown)
            FitOnScreen(*shown);
        return true;  // it was handled, once
    }

  private:
    QSet<QObject*> dispatching_;
};

// The controls move into a scrolling area as large as the screen allows; the dialog keeps
// its fixed size rule at that smaller size.
void scrollContents(QWidget& window, QSize room) {
    // Moving a control to another parent takes its focus away: the control that had it gets it
    // back once it stands in the scrolling area.
    const QPointer<QWidget> focused = window.focusWidget();
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrolledContents"));
    contents->setFixedSize(window.size());
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const bool hidden = child->isHidden();
        const QRect place = child->geometry();
        child->setParent(contents);
        child->setGeometry(place);
        child->setVisible(!hidden);
    }
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    // The controls take the focus, the area follows them.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(contents);
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize size = window.size();
    if (size.height() > room.height())
        size = QSize(size.width() + bar, room.height());
    if (size.width() > room.width())
        size = QSize(room.width(), std::min(size.height() + bar, room.height()));
    window.setFixedSize(size);
    area->setGeometry(0, 0, size.width(), size.height());
    // A child made once its window is shown stays hidden until it is shown itself.
    area->show();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

}  // namespace

int WholeTitleWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    const int button = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                QFontMetrics(bold).height() + 6);
    return title + 4 * button + 2 * QFontMetrics(bold).averageCharWidth() * 2;
}

QRect WorkAreaOf(const QWidget& owner) {
    const QWidget* window = owner.window();
    if (const auto* main = qobject_cast<const QMainWindow*>(window);
        main && main->centralWidget()) {
        const QWidget* work = main->centralWidget();
        return QRect(work->mapToGlobal(QPoint(0, 0)), work->size());
    }
    return window->geometry();
}

void PlaceInside(QWidget& window, const QWidget& owner, Qt::Alignment corner) {
    const QRect area = WorkAreaOf(owner);
    const QMargins frame = frameOf(window);
    const int margin = window.fontMetrics().height();
    const int frameWidth = window.width() + frame.left() + frame.right();
    const int left =
        (corner & Qt::AlignRight) ? area.right() + 1 - margin - frameWidth : area.left() + margin;
    window.move(std::max(area.left(), left), area.top() + margin);
    KeepOnScreen(window);
}

void KeepOnScreen(QWidget& window) {
    const QRect screen = screenArea(window);
    if (screen.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    // A window larger than the screen that may be resized is made as large as the screen, its
    // least size too: its close box and its edges stay within reach.
    const QSize room =
        screen.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const bool fixed = window.minimumSize() == window.maximumSize();
    if (!fixed &&
        (window.width() > room.width() || window.height() > room.height() ||
         window.minimumWidth() > room.width() || window.minimumHeight() > room.height())) {
        window.setMinimumSize(std::min(window.minimumWidth(), room.width()),
                              std::min(window.minimumHeight(), room.height()));
        window.resize(std::min(window.width(), room.width()),
                      std::min(window.height(), room.height()));
    }
    // The window manager places a maximised or full-screen window itself.
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // pos() is where the frame's top-left corner stands.
    const QSize outer =
        window.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int x = std::clamp(window.x(), screen.left(),
                             std::max(screen.left(), screen.right() + 1 - outer.width()));
    const int y = std::clamp(window.y(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - outer.height()));
    window.move(x, y);
}

QRect OwnersScreenArea(const QWidget& window) {
    return screenArea(window);
}

void PlaceEveryWindowOnItsScreen(QCoreApplication& application) {
    application.installEventFilter(new WindowPlacer(&application));
}

void FitOnScreen(QWidget& window, QWidget* yielding) {
    const QRect screen = screenArea(window);
    if (screen.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    const QSize room =
        screen.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const bool fixed = window.minimumSize() == window.maximumSize();
    // The list gives up the height the screen lacks, down to a few lines, and what lies below
    // it moves up: the buttons stay in sight and the list scrolls.
    if (yielding && fixed && yielding->parentWidget() == &window &&
        window.height() > room.height()) {
        // A list that must keep more in sight says so by its least height.
        const int fewLines =
            std::max(4 * yielding->fontMetrics().lineSpacing(), yielding->minimumHeight());
        const int give = std::min(window.height() - room.height(), yielding->height() - fewLines);
        if (give > 0) {
            const int below = yielding->geometry().bottom();
            for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child != yielding && !child->isWindow() && child->y() > below)
                    child->move(child->x(), child->y() - give);
            }
            yielding->resize(yielding->width(), yielding->height() - give);
            window.setFixedSize(window.width(), window.height() - give);
        }
    }
    // A picture of fixed size (a window without controls, which paints itself into whatever
    // size it has) shrinks as a whole, keeping its proportions.
    if (fixed && !qobject_cast<QMainWindow*>(&window) &&
        (window.width() > room.width() || window.height() > room.height()) &&
        window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        const QSize fitted = window.size().scaled(room, Qt::KeepAspectRatio);
        window.setFixedSize(fitted);
    }
    if (fixed && !qobject_cast<QMainWindow*>(&window) &&
        (window.width() > room.width() || window.height() > room.height()) &&
        !window.findChild<QScrollArea*>(QStringLiteral("scrollArea"), Qt::FindDirectChildrenOnly))
        scrollContents(window, room);
    KeepOnScreen(window);
}

}  // namespace platform
