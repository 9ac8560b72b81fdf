#include "platform/window_place.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A dialog of fixed size taller than the screen, a box at the bottom.
TEST(WindowPlaceTest, FixedDialogTallerThanTheScreenFitsAndScrollsToEveryControl) {
    QDialog dialog;
    dialog.setFixedSize(300, screenArea().height() * 2);
    auto* ok = new QLineEdit("OK", &dialog);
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
    EXPECT_EQ(dialog.findChild<QLineEdit*>("OK"), ok) << "controls are still found by name";
    EXPECT_EQ(ok->geometry(), QRect(20, 2 * screenArea().height() - 40, 100, 30));
    EXPECT_TRUE(hidden->isHidden()) << "what was hidden stays hidden";
    dialog.show();
    area->ensureWidgetVisible(ok);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the bottom of the dialog can be reached";
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the width still holds it all";
}

// A dialog of pages taller than the screen, each page with its Add and Cancel at the foot (as
// the Register dialog's) and a button high up: the pages scroll, the buttons of the page shown
// stay in sight below them, and change with the page.
TEST(WindowPlaceTest, TheButtonsAtTheFootStayInSightBelowPagesThatScroll) {
    const QRect screen = screenArea();
    QDialog dialog;
    dialog.setFixedSize(300, screen.height() * 2);
    QWidget* pages[2];
    QLineEdit* lowest[2];
    QPushButton* adds[2];
    QPushButton* cancels[2];
    for (int i = 0; i < 2; ++i) {
        pages[i] = new QWidget(&dialog);
        pages[i]->setGeometry(0, 30, 300, dialog.height() - 30);
        const int bottom = pages[i]->height();
        lowest[i] = new QLineEdit(pages[i]);
        lowest[i]->setGeometry(10, bottom - 100, 200, 24);
        adds[i] = new QPushButton("&Add", pages[i]);
        adds[i]->setGeometry(20, bottom - 50, 100, 30);
        cancels[i] = new QPushButton("Cancel", pages[i]);
        cancels[i]->setGeometry(160, bottom - 48, 100, 30);
    }
    auto* high = new QPushButton("Select...", pages[0]);
    high->setGeometry(20, 40, 100, 30);
    pages[1]->hide();
    dialog.move(screen.topLeft());

    platform::FitOnScreen(dialog);
    dialog.show();
    QCoreApplication::processEvents();

    EXPECT_LE(dialog.height(), screen.height());
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto inSight = [&](QWidget* control) {
        const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        return control->isVisible() && dialog.rect().contains(place) &&
               !area->geometry().intersects(place);
    };
    EXPECT_TRUE(inSight(adds[0]) && inSight(cancels[0]));
    EXPECT_EQ(adds[0]->y(), cancels[0]->y() - 2) << "the row keeps its shape";
    EXPECT_TRUE(adds[1]->isHidden() && cancels[1]->isHidden()) << "the page not shown";
    EXPECT_TRUE(area->widget()->isAncestorOf(high)) << "a button high up scrolls with its page";
    area->ensureWidgetVisible(lowest[0]);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page's foot can be reached";

    pages[0]->hide();
    pages[1]->show();
    EXPECT_TRUE(inSight(adds[1]) && inSight(cancels[1]));
    EXPECT_TRUE(adds[0]->isHidden() && cancels[0]->isHidden());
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

// A dialog far taller than the screen, its list the one to give up height (the file list of the
// file selection) but too short to give all the screen lacks: the list keeps five rows in sight,
// the rest scrolls, and OK below stays in sight.
TEST(WindowPlaceTest, AListThatGivesUpHeightKeepsFiveRows) {
    const QRect screen = screenArea();
    QDialog dialog;
    dialog.setFixedSize(400, screen.height() * 2);
    auto* above = new QWidget(&dialog);
    above->setGeometry(10, 10, 380, screen.height() * 2 - 300);
    auto* list = new QTreeWidget(&dialog);
    list->setHeaderLabels({"Name", "Size"});
    for (int i = 0; i < 40; ++i)
        new QTreeWidgetItem(list, {QString("file %1").arg(i), "1 KB"});
    list->setGeometry(10, screen.height() * 2 - 280, 380, 220);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setGeometry(10, dialog.height() - 50, 100, 30);
    dialog.move(screen.topLeft());

    platform::FitOnScreen(dialog, list);
    dialog.show();
    QCoreApplication::processEvents();

    EXPECT_LE(dialog.height(), screen.height());
    const int row = list->visualItemRect(list->topLevelItem(0)).height();
    ASSERT_GT(row, 0);
    EXPECT_GE(list->viewport()->height(), 5 * row)
        << "rows in sight: " << double(list->viewport()->height()) / row;
    const QRect okSeen(ok->mapTo(&dialog, QPoint(0, 0)), ok->size());
    EXPECT_TRUE(ok->isVisible() && dialog.rect().contains(okSeen));
    if (auto* area = dialog.findChild<QScrollArea*>()) {
        EXPECT_FALSE(area->geometry().intersects(okSeen)) << "OK does not scroll away";
    }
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
