#include "platform/window_place.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A dialog of fixed size taller than the screen, its OK button at the bottom.
TEST(WindowPlaceTest, FixedDialogTallerThanTheScreenFitsAndScrollsToEveryControl) {
    QDialog dialog;
    dialog.setFixedSize(300, screenArea().height() * 2);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("OK");
    ok->setGeometry(20, dialog.height() - 40, 100, 30);
    auto* hidden = new QPushButton("Hidden", &dialog);
    hidden->hide();
    dialog.move(screenArea().left() + 10, screenArea().top() + 200);

    platform::FitOnScreen(dialog);

    EXPECT_LT(dialog.height(), screenArea().height());
    EXPECT_TRUE(screenArea().contains(QRect(dialog.pos(), dialog.size())));
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>("OK"), ok) << "controls are still found by name";
    EXPECT_EQ(ok->geometry(), QRect(20, 2 * screenArea().height() - 40, 100, 30));
    EXPECT_TRUE(hidden->isHidden()) << "what was hidden stays hidden";
    dialog.show();
    area->ensureWidgetVisible(ok);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the bottom of the dialog can be reached";
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the width still holds it all";
}

// A dialog a little taller than the screen (the file-selection dialog at a large font) takes the
// height from its list: no scrolling, and the buttons below the list stay in sight.
TEST(WindowPlaceTest, AListGivesUpTheHeightTheScreenLacksAndTheButtonsStayInSight) {
    const QRect screen = screenArea();
    QDialog dialog;
    dialog.setFixedSize(300, screen.height() + 100);
    auto* above = new QPushButton("Above", &dialog);
    above->setGeometry(20, 10, 100, 30);
    auto* list = new QWidget(&dialog);
    list->setGeometry(20, 50, 260, screen.height() - 100);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setGeometry(20, dialog.height() - 40, 100, 30);
    dialog.move(screen.topLeft());
    const int gap = ok->y() - list->geometry().bottom();

    platform::FitOnScreen(dialog, list);

    EXPECT_EQ(dialog.findChild<QScrollArea*>(), nullptr) << "nothing to scroll to";
    EXPECT_LE(dialog.height(), screen.height());
    EXPECT_TRUE(dialog.rect().contains(ok->geometry())) << "OK is in sight";
    EXPECT_EQ(ok->y() - list->geometry().bottom(), gap) << "the gap below the list is kept";
    EXPECT_EQ(above->geometry(), QRect(20, 10, 100, 30));
    EXPECT_EQ(list->y(), 50);
}

TEST(WindowPlaceTest, WindowsOffTheScreenMoveOntoIt) {
    const QRect screen = screenArea();
    for (QPoint at : {QPoint(-500, 100), QPoint(screen.right() + 300, screen.bottom() + 300)}) {
        QDialog dialog;
        dialog.setFixedSize(200, 150);
        dialog.move(at);
        platform::FitOnScreen(dialog);
        EXPECT_TRUE(screen.contains(QRect(dialog.pos(), dialog.size()))) << at.x() << "," << at.y();
    }
}

// Windows that open inside the main window stand clear of its menu bar and toolbar.
TEST(WindowPlaceTest, InsideTheMainWindowBelowItsMenuAndToolbar) {
    QMainWindow main;
    main.menuBar()->addMenu("&File");
    main.addToolBar("tools")->addAction("New");
    main.setCentralWidget(new QWidget);
    main.setGeometry(screenArea().left() + 20, screenArea().top() + 20, 700, 500);
    main.show();
    QCoreApplication::processEvents();
    const QRect work = platform::WorkAreaOf(main);
    EXPECT_GE(work.top(), main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y());

    QWidget left(&main, Qt::Window);
    left.setFixedSize(250, 200);
    platform::PlaceInside(left, main, Qt::AlignLeft);
    QWidget right(&main, Qt::Window);
    right.setFixedSize(250, 200);
    platform::PlaceInside(right, main, Qt::AlignRight);

    for (const QWidget* window : {&left, &right}) {
        EXPECT_GE(window->y(), work.top());
        EXPECT_GE(window->x(), work.left());
        EXPECT_LE(window->x() + window->width(), work.right() + 1);
    }
    EXPECT_LT(left.x() + left.width(), right.x()) << "side by side";
}

}  // namespace
