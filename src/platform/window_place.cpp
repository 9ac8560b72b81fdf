#include "platform/window_place.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace platform {

namespace {

// What the window manager adds around the client area: known once the window was shown,
// estimated before (a title bar and thin borders).
QMargins frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (window.isVisible() && frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    const int border = 4;
    const int title = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                               window.fontMetrics().height() + 10);
    return QMargins(border, title + border, border, border);
}

QRect screenArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The controls move into a scrolling area as large as the screen allows; the dialog keeps
// its fixed size rule at that smaller size.
void scrollContents(QWidget& window, QSize room) {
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
    area->setWidget(contents);
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize size = window.size();
    if (size.height() > room.height())
        size = QSize(size.width() + bar, room.height());
    if (size.width() > room.width())
        size = QSize(room.width(), std::min(size.height() + bar, room.height()));
    window.setFixedSize(size);
    area->setGeometry(0, 0, size.width(), size.height());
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
    // pos() is where the frame's top-left corner stands.
    const QSize outer =
        window.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int x = std::clamp(window.x(), screen.left(),
                             std::max(screen.left(), screen.right() + 1 - outer.width()));
    const int y = std::clamp(window.y(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - outer.height()));
    window.move(x, y);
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
        const int fewLines = 4 * yielding->fontMetrics().lineSpacing();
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
    if (fixed && qobject_cast<QDialog*>(&window) &&
        (window.width() > room.width() || window.height() > room.height()) &&
        !window.findChild<QScrollArea*>(QStringLiteral("scrollArea"), Qt::FindDirectChildrenOnly))
        scrollContents(window, room);
    KeepOnScreen(window);
}

}  // namespace platform
