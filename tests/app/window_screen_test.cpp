// Every window lies within the screen its owner is on, sized down where it is the larger, at the
// scale this program is run at (--scale=, given to Qt as QT_SCALE_FACTOR) over two screens of
// different sizes side by side.
#include "app/main_window.h"
#include "every_window.h"
#include "platform/icon_theme.h"
#include "platform/qt_message_box.h"
#include "platform/window_place.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using every_window::Fixture;
using every_window::kWindows;

QString describe(const QWidget& window, const QRect& area) {
    const QRect frame = window.frameGeometry();
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6 on a screen area %7,%8 %9x%10")
        .arg(window.objectName(), QString::fromLatin1(window.metaObject()->className()))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

// Whether a frame lies within the screen's pixels, which at a scale that is no whole number are
// not a whole number of Qt's units: the screens' sizes in pixels are those of two_screens.json.
bool withinPixels(const QRect& frame, const QRect& area) {
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    const QSize pixels = screen->name() == "small" ? QSize(1024, 768) : QSize(1600, 1000);
    const qreal scale = screen->devicePixelRatio();
    return (frame.right() + 1 - area.left()) * scale <= pixels.width() &&
           (frame.bottom() + 1 - area.top()) * scale <= pixels.height();
}

// The shown windows among `window` and the windows it holds that do not lie wholly in `area`.
QStringList outside(QWidget& window, const QRect& area) {
    QStringList found;
    std::vector<QWidget*> windows = {&window};
    for (QWidget* held : window.findChildren<QWidget*>())
        if (held->isWindow() && held->windowType() != Qt::Popup &&
            held->windowType() != Qt::ToolTip)
            windows.push_back(held);  // menus and lists that drop down Qt keeps on the screen
    for (QWidget* shown : windows) {
        if (shown != &window)
            shown->show();
        QCoreApplication::processEvents();
        if (!area.contains(shown->frameGeometry()) || !withinPixels(shown->frameGeometry(), area))
            found << describe(*shown, area);
    }
    return found;
}

// The buttons of the lowest row of a window's shown buttons (Add and Cancel, Apply and Cancel,
// Yes and No) that cannot be seen without scrolling.
QStringList footButtonsOutOfSight(QWidget& window) {
    std::vector<QPushButton*> shown;
    int lowest = -1;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() == &window && button->isVisibleTo(&window)) {
            shown.push_back(button);
            lowest = std::max(lowest, button->mapTo(&window, QPoint(0, 0)).y());
        }
    }
    QStringList found;
    for (QPushButton* button : shown) {
        QRect seen(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (seen.y() <= lowest - button->height() / 2)
            continue;  // not in the lowest row
        const QRect whole = seen;
        for (QWidget* holder = button->parentWidget(); holder; holder = holder->parentWidget()) {
            seen &= QRect(holder->mapTo(&window, QPoint(0, 0)), holder->size());
            if (holder == &window)
                break;
        }
        if (seen != whole)
            found << window.objectName() + ": " + button->objectName() + " " + button->text();
    }
    return found;
}

class WindowScreenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::PlaceEveryWindowOnItsScreen(*QCoreApplication::instance());
    }

    // An owner window in the middle of each screen in turn.
    template <typename Check>
    void onEachScreen(Check check) {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        for (QScreen* screen : QGuiApplication::screens()) {
            SCOPED_TRACE(screen->name().toStdString());
            QWidget owner;
            owner.setObjectName(QStringLiteral("owner"));
            owner.resize(200, 150);
            owner.move(screen->availableGeometry().center() - QPoint(100, 75));
            owner.show();
            QCoreApplication::processEvents();
            ASSERT_EQ(QGuiApplication::screenAt(owner.frameGeometry().center()), screen);
            check(owner, screen->availableGeometry());
        }
    }
};

TEST_F(WindowScreenTest, EveryDialogAndWindowLiesWithinTheScreenOfItsOwner) {
    onEachScreen([](QWidget& owner, const QRect& area) {
        for (const auto& window : kWindows) {
            SCOPED_TRACE(window.name);
            Fixture fixture;
            const QString path = testing_support::MakeCatalogue(fixture.folder.path("c.vyx"));
            fixture.state.CurrentDbPath = path;
            testing_support::AddObjectRow(*GetDatabase(fixture.state, path), 1, "Cabinet", "Cab",
                                          QVariant());
            std::unique_ptr<QWidget> made = window.make(fixture);
            made->setParent(&owner, made->windowFlags() | Qt::Window);
            made->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(outside(*made, area).join(QLatin1Char('\n')).toStdString(), "");
            // A window taller than the screen scrolls its pages, not its buttons.
            EXPECT_EQ(footButtonsOutOfSight(*made).join(QLatin1Char('\n')).toStdString(), "");
            made.reset();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
}

// The main window has no owner: on either screen, shown at its own size or maximised, it lies
// within that screen, its close box too.
TEST_F(WindowScreenTest, TheMainWindowLiesWithinItsScreenWithoutACatalogue) {
    onEachScreen([](QWidget&, const QRect& area) {
        for (const bool maximised : {false, true}) {
            SCOPED_TRACE(maximised ? "maximised" : "at its own size");
            testing_support::FakeServices fakes;
            AppState state;
            MainWindow window(state);
            window.move(area.topLeft() + QPoint(40, 40));
            if (maximised)
                window.showMaximized();
            else
                window.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(outside(window, area).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_LE(window.minimumWidth(), area.width());
        }
    });
}

// A message box with a long text over an owner on either screen.
TEST_F(WindowScreenTest, AMessageBoxLiesWithinTheScreenOfItsOwner) {
    onEachScreen([](QWidget& owner, const QRect& area) {
        QApplication::setActiveWindow(&owner);  // the box's owner
        QStringList found;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->parentWidget() == &owner;
                const QRect frame = box->frameGeometry();
                if (!area.contains(frame))
                    found << describe(*box, area);
                // Where the screen has room for it, over the middle of its owner.
                const QPoint off = frame.center() - owner.frameGeometry().center();
                if (frame.height() + 150 < area.height() && frame.width() + 150 < area.width() &&
                    off.manhattanLength() > 20)
                    found << "not over its owner: " + describe(*box, area);
                box->accept();
            }
        });
        platform::MessageBoxRequest request;
        request.text = QStringList(40, QStringLiteral("A line of a long message box.")).join('\n');
        platform::QtMessageBoxService().show(request);
        EXPECT_TRUE(shown);
        EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), "");
    });
}

}  // namespace

// Qt reads the scale and the screens when the application is made.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--scale="))
            qputenv("QT_SCALE_FACTOR", arg.mid(8));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VYX_TWO_SCREENS);
    QApplication application(argc, argv);
    platform::UseIconThemes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
