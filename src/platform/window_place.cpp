#include "platform/window_place.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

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

// Moves the window so that its frame's top-left corner stands at `corner`. Qt takes a move of a
// window that exists but has not been framed yet as one of its client area (it knows no frame
// until the window manager has put one around it): the client area then goes where the frame
// was meant to, and the title bar above the screen. Such a window is moved by the frame it will
// get.
void moveFrameTo(QWidget& window, QPoint corner, const QMargins& frame) {
    if (window.testAttribute(Qt::WA_WState_Created)) {
        const QPoint known = window.geometry().topLeft() - window.pos();
        window.move(corner + QPoint(frame.left(), frame.top()) - known);
    } else {
        window.move(corner);
    }
}

// Where the frame's top-left corner stands, or will once the window is framed.
QPoint frameCornerOf(const QWidget& window, const QMargins& frame) {
    if (window.testAttribute(Qt::WA_WState_Created))
        return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
    return window.pos();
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
    if (!screen)
        return QRect();
    QRect area = screen->availableGeometry();
    // At a scale that is no whole number, the screen's size and the window manager's frame are
    // rounded to whole units of the scale, to the nearer one: the area may come out larger than
    // the screen by part of a pixel, the frame smaller, and a window that fills the area then
    // runs a pixel or two past the screen's edges. A unit less at each edge keeps it within.
    const qreal scale = screen->devicePixelRatio();
    if (scale != std::floor(scale))
        area.adjust(1, 1, -1, -1);
    return area;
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
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize) {
            if (framing_.contains(watched))
                checkFramed(static_cast<QWidget*>(watched));
            return false;
        }
        if (type == QEvent::Hide) {
            framing_.remove(watched);
            return false;
        }
        if (type != QEvent::Show || !watched->isWidgetType() || dispatching_.contains(watched))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!placedWindow(*widget))
            return false;
        const QPointer<QWidget> shown(widget);
        dispatching_.insert(watched);
        QCoreApplication::sendEvent(watched, event);  // the window's own handling first
        dispatching_.remove(watched);
        if (shown) {
            FitOnScreen(*shown);
            if (!framing_.contains(watched)) {
                framing_.insert(watched);
                connect(watched, &QObject::destroyed, this,
                        [this, watched] { framing_.remove(watched); });
            }
        }
        return true;  // it was handled, once
    }

  private:
    // Until the window manager has framed a window, its frame is a guess (the owner's, which a
    // maximised owner has without borders); once the real frame is known, a window that it
    // took past the screen's edge is fitted again.
    void checkFramed(QWidget* window) {
        if (window->frameGeometry() == window->geometry())
            return;  // not framed yet
        framing_.remove(window);
        // The window manager places a maximised or full-screen window itself.
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        if (!OwnersScreenArea(*window).contains(window->frameGeometry()))
            FitOnScreen(*window);
    }

    QSet<QObject*> dispatching_;
    QSet<QObject*> framing_;  // shown, their frame not known yet
};

// The row of push buttons at the foot of a window (Add and Cancel, Apply and Cancel): of each
// page (each control that holds buttons), shown or not, its lowest row where that lies about as
// low as the window's lowest (a page's buttons higher up, Annotate's say, scroll with their
// page); and the height from the highest of these rows to the window's bottom.
std::vector<QPushButton*> footButtons(QWidget& window, int& footHeight) {
    std::map<QWidget*, int> lowest;  // of each page, the top of its lowest button
    int lowestOfAll = -1;
    const QList<QPushButton*> all = window.findChildren<QPushButton*>();
    for (QPushButton* button : all) {
        if (button->window() != &window)
            continue;
        const int y = button->mapTo(&window, QPoint(0, 0)).y();
        auto [at, added] = lowest.emplace(button->parentWidget(), y);
        if (!added)
            at->second = std::max(at->second, y);
        lowestOfAll = std::max(lowestOfAll, y);
    }
    std::vector<QPushButton*> found;
    int top = window.height();
    for (QPushButton* button : all) {
        const auto at = lowest.find(button->parentWidget());
        if (button->window() != &window || at == lowest.end() || at->second < window.height() / 2 ||
            at->second < lowestOfAll - 3 * button->height() / 2)
            continue;
        const int y = button->mapTo(&window, QPoint(0, 0)).y();
        if (y > at->second - button->height() / 2) {
            found.push_back(button);
            top = std::min(top, y);
        }
    }
    footHeight = window.height() - top + window.fontMetrics().height() / 2;
    return found;
}

// A button of the foot row stands below the scrolling area, shown while the page it belongs to
// is (and it was not hidden itself).
class FootButton : public QObject {
  public:
    FootButton(QPushButton& button, QWidget& page, bool hidden)
        : QObject(&button), button_(button), page_(&page), hidden_(hidden) {
        page.installEventFilter(this);
    }
    void follow() {
        if (page_)
            button_.setVisible(!hidden_ && page_->isVisibleTo(page_->window()));
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
            event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            follow();
        return false;
    }

  private:
    QPushButton& button_;
    QPointer<QWidget> page_;
    bool hidden_;
};

// Lays the scrolling area and the foot row out in a window of `size`.
void layOutScrolled(QWidget& window, QSize size) {
    window.setFixedSize(size);
    auto* area =
        window.findChild<QScrollArea*>(QStringLiteral("scrollArea"), Qt::FindDirectChildrenOnly);
    auto* foot =
        window.findChild<QWidget*>(QStringLiteral("footButtons"), Qt::FindDirectChildrenOnly);
    const int footHeight = foot ? foot->height() : 0;
    if (area)
        area->setGeometry(0, 0, size.width(), size.height() - footHeight);
    if (foot)
        foot->setGeometry(0, size.height() - footHeight, size.width(), footHeight);
}

// The controls move into a scrolling area as large as the screen allows, all but the row of
// buttons at the window's foot, which stays below it in sight; the dialog keeps its fixed size
// rule at that smaller size.
// The size of a window whose `contents` scroll within what the screen holds, with a foot of
// `footHeight` below them.
QSize scrolledSize(QWidget& window, QSize contents, int footHeight, QSize room) {
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize size(contents.width(), contents.height() + footHeight);
    if (size.height() > room.height())
        size = QSize(size.width() + bar, room.height());
    if (size.width() > room.width())
        size = QSize(room.width(), std::min(size.height() + bar, room.height()));
    return size;
}

// How high the controls reach that stay in the scrolling area, once the foot's buttons have
// left it: a window only too wide keeps its whole height in sight, without a band emptied by
// the buttons below what scrolls.
int heightLeftBy(QWidget& window, const std::vector<QPushButton*>& buttons) {
    int reach = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->window() != &window)
            continue;
        const bool footOrHolder = std::any_of(buttons.begin(), buttons.end(), [&](QWidget* b) {
            return b == control || b->isAncestorOf(control) || control->isAncestorOf(b);
        });
        if (!footOrHolder)
            reach = std::max(reach, control->mapTo(&window, QPoint(0, control->height())).y());
    }
    // With a margin below the lowest, as the window had one.
    return reach + window.fontMetrics().height() / 2;
}

void scrollContents(QWidget& window, QSize room) {
    // Moving a control to another parent takes its focus away: the control that had it gets it
    // back once it stands in the scrolling area.
    const QPointer<QWidget> focused = window.focusWidget();
    int footHeight = 0;
    std::vector<QPushButton*> buttons = footButtons(window, footHeight);
    QSize contentsSize(window.width(),
                       buttons.empty()
                           ? window.height()
                           : std::max(window.height() - footHeight,
                                      std::min(window.height(), heightLeftBy(window, buttons))));
    QSize size = scrolledSize(window, contentsSize, buttons.empty() ? 0 : footHeight, room);
    // In a window narrowed too, the row moves left as far as it must to be seen whole, its
    // gap to the right edge kept; where that is not enough, the buttons close up, a small gap
    // between them, from the right edge; a row wider than the window still scrolls with the
    // rest.
    std::sort(buttons.begin(), buttons.end(), [&window](QPushButton* a, QPushButton* b) {
        return a->mapTo(&window, QPoint(0, 0)).x() < b->mapTo(&window, QPoint(0, 0)).x();
    });
    // Buttons of different pages that stand in one place (each page's Add) share a column.
    std::vector<QPoint> places;
    std::vector<std::pair<int, int>> columns;  // left edge, width
    int left = window.width();
    int right = 0;
    for (QPushButton* button : buttons) {
        places.push_back(button->mapTo(&window, QPoint(0, -(window.height() - footHeight))));
        left = std::min(left, places.back().x());
        right = std::max(right, places.back().x() + button->width());
        if (columns.empty() || columns.back().first != places.back().x())
            columns.emplace_back(places.back().x(), button->width());
        else
            columns.back().second = std::max(columns.back().second, button->width());
    }
    const int shift = std::max(0, right + std::min(window.width() - right, left) - size.width());
    const int gap = window.fontMetrics().height() / 2;
    int widths = gap;
    for (const auto& column : columns)
        widths += column.second + gap;
    if (shift <= left) {
        for (QPoint& place : places)
            place.rx() -= shift;
    } else if (widths <= size.width()) {
        std::map<int, int> packed;  // the column's left edge, where it goes
        int x = size.width() - gap;
        for (size_t i = columns.size(); i-- > 0;) {
            x -= columns[i].second;
            packed[columns[i].first] = x;
            x -= gap;
        }
        for (QPoint& place : places)
            place.setX(packed[place.x()]);
    } else {
        buttons.clear();
        contentsSize = window.size();
        size = scrolledSize(window, contentsSize, 0, room);
    }
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrolledContents"));
    contents->setFixedSize(contentsSize);
    QWidget* foot = nullptr;
    if (!buttons.empty()) {
        foot = new QWidget(&window);
        foot->setObjectName(QStringLiteral("footButtons"));
        foot->setGeometry(0, window.height() - footHeight, size.width(), footHeight);
    }
    std::vector<FootButton*> followers;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons[i];
        QWidget* page = button->parentWidget();
        const bool hidden = button->isHidden();
        button->setParent(foot);
        button->move(places[i]);
        if (page != &window)
            followers.push_back(new FootButton(*button, *page, hidden));
        else
            button->setVisible(!hidden);
    }
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child == foot)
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
    // Where the width holds the contents and the bar beside them, no bar below them: the style's
    // width of a bar may fall short of the bar's own by a pixel.
    if (size.width() > contentsSize.width())
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layOutScrolled(window, size);
    // A child made once its window is shown stays hidden until it is shown itself.
    area->show();
    if (foot)
        foot->show();
    for (FootButton* follower : followers)
        follower->follow();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

// How high a list is that shows five rows: its column titles, five rows, its frame and a
// scroll bar below; five lines of text for a control that is no list.
int fiveRowsHigh(const QWidget& list) {
    constexpr int rows = 5;
    const auto* view = qobject_cast<const QAbstractItemView*>(&list);
    if (!view)
        return rows * list.fontMetrics().lineSpacing();
    // Before its rows are there, a row is as high as its text or its icon, with some room.
    const int row = std::max(view->sizeHintForRow(0),
                             std::max(view->fontMetrics().height(), view->iconSize().height()) + 4);
    int header = 0;
    if (const auto* tree = qobject_cast<const QTreeView*>(view); tree && !tree->isHeaderHidden())
        header = tree->header()->sizeHint().height();
    const int bar = view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return header + rows * row + 2 * view->frameWidth() + bar;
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
    moveFrameTo(window, QPoint(std::max(area.left(), left), area.top() + margin), frame);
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
    const QSize outer =
        window.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QPoint corner = frameCornerOf(window, frame);
    const int x = std::clamp(corner.x(), screen.left(),
                             std::max(screen.left(), screen.right() + 1 - outer.width()));
    const int y = std::clamp(corner.y(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - outer.height()));
    moveFrameTo(window, QPoint(x, y), frame);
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
    // The list gives up the height the screen lacks, down to five rows, and what lies below
    // it moves up: the buttons stay in sight and the list scrolls.
    if (yielding && fixed && yielding->parentWidget() == &window &&
        window.height() > room.height()) {
        // A list that must keep more in sight says so by its least height.
        const int fewLines = std::max(fiveRowsHigh(*yielding), yielding->minimumHeight());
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
        (window.width() > room.width() || window.height() > room.height())) {
        if (!window.findChild<QScrollArea*>(QStringLiteral("scrollArea"),
                                            Qt::FindDirectChildrenOnly))
            scrollContents(window, room);
        else  // it scrolls already: the frame it was given proved larger than the guess
            layOutScrolled(window, window.size().boundedTo(room));
    }
    KeepOnScreen(window);
}

}  // namespace platform
