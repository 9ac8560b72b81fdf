#include "every_window.h"
#include "platform/qt_message_box.h"
#include "platform/window_place.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testing_support::FakeServices;
using testing_support::TempFolder;

using every_window::kWindows;

QString describe(const QWidget* control, const QString& text, QSize needed) {
    return QStringLiteral("%1 %2 \"%3\": needs %4x%5, has %6x%7")
        .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(control->width())
        .arg(control->height());
}

bool fits(QSize needed, QSize has) {
    return needed.width() <= has.width() && needed.height() <= has.height();
}

// The text controls of a window whose text does not fit the place they were given.
QStringList clippedTexts(const QWidget& window) {
    QStringList clipped;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (label->text().isEmpty())
                continue;
            QSize needed = label->sizeHint();
            if (label->wordWrap())
                needed = QSize(0, label->heightForWidth(label->width()));
            if (!fits(needed, label->size()))
                clipped << describe(label, label->text(), needed);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            if (button->text().isEmpty() || qobject_cast<const QToolButton*>(button))
                continue;
            if (!fits(button->sizeHint(), button->size()))
                clipped << describe(button, button->text(), button->sizeHint());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
            if (!fits(tabs->sizeHint(), tabs->size()))
                clipped << describe(tabs, tabs->tabText(0), tabs->sizeHint());
        } else if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
            if (!box->title().isEmpty() && box->minimumSizeHint().width() > box->width())
                clipped << describe(box, box->title(), box->minimumSizeHint());
        } else if (const auto* header = qobject_cast<const QHeaderView*>(control)) {
            const auto* view = qobject_cast<const QTreeView*>(header->parentWidget());
            if (!view || view->isHeaderHidden())
                continue;
            const QAbstractItemModel* model = header->model();
            for (int i = 0; i < header->count(); ++i) {
                const QString title = model->headerData(i, Qt::Horizontal).toString();
                // A column of no width is one the user is not meant to see.
                if (header->isSectionHidden(i) || header->sectionSize(i) == 0 ||
                    title.trimmed().isEmpty())
                    continue;
                if (header->sectionSizeHint(i) > header->sectionSize(i))
                    clipped << QStringLiteral("%1 column \"%2\": needs %3, has %4")
                                   .arg(view->objectName(), title)
                                   .arg(header->sectionSizeHint(i))
                                   .arg(header->sectionSize(i));
            }
        }
    }
    return clipped;
}

// Controls that their window's design places partly outside it: the About box's logo is drawn
// 15 twips wider than the box, and the explorer's splitter handle and folder label follow the
// explorer's own resize rules.
bool designedToReachOut(const QWidget& control) {
    const QString window = control.window()->objectName();
    // The controls of a window larger than the screen stand in a scrolling area, which shows
    // a part of them at a time.
    return (window == "AboutZQ" && control.objectName() == "Picture1") || window == "Form1" ||
           control.objectName() == "scrolledContents";
}

// The controls of a window that reach out of the frame, page or window that holds them, so
// that part of them is cut off: a frame's border is inside the frame. Only the program's own
// controls are walked (Qt names the parts of its compound controls "qt_...").
QStringList cutControls(const QWidget& window) {
    QStringList cut;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QWidget* holder = control->parentWidget();
        if (!holder || control->isWindow() || !control->isVisibleTo(&window) ||
            control->objectName().isEmpty() || control->objectName().startsWith("qt_") ||
            designedToReachOut(*control))
            continue;
        const bool plainHolder = holder == &window || qobject_cast<const QGroupBox*>(holder) ||
                                 QLatin1String(holder->metaObject()->className()) == "QWidget";
        if (!plainHolder)
            continue;
        QRect inside = holder->rect();
        if (holder != &window)
            inside = inside.marginsRemoved(QMargins(1, 1, 1, 1));
        // A control wholly outside is not shown at all (the Search window's list below the
        // collapsed window); one partly outside is cut.
        if (inside.intersects(control->geometry()) && !inside.contains(control->geometry()))
            cut << QStringLiteral("%1 %2 at %3,%4 %5x%6 in %7 %8 of %9x%10")
                       .arg(QString::fromLatin1(control->metaObject()->className()),
                            control->objectName())
                       .arg(control->x())
                       .arg(control->y())
                       .arg(control->width())
                       .arg(control->height())
                       .arg(QString::fromLatin1(holder->metaObject()->className()),
                            holder->objectName())
                       .arg(holder->width())
                       .arg(holder->height());
    }
    return cut;
}

class WindowLayoutTest : public ::testing::Test {
  protected:
    ~WindowLayoutTest() override { QApplication::setFont(defaultFont); }

    // Makes each window at the application's font, checks its texts, and gives its size.
    std::vector<QSize> walk() {
        std::vector<QSize> sizes;
        for (const auto& window : kWindows) {
            SCOPED_TRACE(window.name);
            every_window::Fixture fixture;
            const QString path = testing_support::MakeCatalogue(fixture.folder.path("c.vyx"));
            fixture.state.CurrentDbPath = path;
            testing_support::AddObjectRow(*GetDatabase(fixture.state, path), 1, "Cabinet", "Cab",
                                          QVariant());
            std::unique_ptr<QWidget> made = window.make(fixture);
            made->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(clippedTexts(*made).join(QLatin1Char('\n')).toStdString(), "")
                << QApplication::font().toString().toStdString();
            EXPECT_EQ(cutControls(*made).join(QLatin1Char('\n')).toStdString(), "")
                << QApplication::font().toString().toStdString();
            // As designed: a window larger than the screen shows its controls in a scrolling
            // area of the screen's size.
            const auto* contents = made->findChild<QWidget*>("scrolledContents");
            sizes.push_back(contents ? contents->size() : made->size());
            made->hide();
            made.reset();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return sizes;
    }

    const QFont defaultFont = QApplication::font();
};

// A short message leaves the box narrow; the window manager would then shorten its title.
TEST_F(WindowLayoutTest, MessageBoxesAreWideEnoughForTheirWholeTitle) {
    for (const char* text : {"x", "File not found."}) {
        SCOPED_TRACE(text);
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                width = box->width();
                needed = platform::WholeTitleWidth(*box);
                box->accept();
            }
        });
        platform::MessageBoxRequest request;
        request.text = QString::fromLatin1(text);
        platform::QtMessageBoxService().show(request);
        EXPECT_GT(needed, 0);
        EXPECT_GE(width, needed);
    }
}

TEST_F(WindowLayoutTest, TextsFitAtTheDefaultFontAndHalfAgainAsLargeInTheSameProportions) {
    const std::vector<QSize> normal = walk();

    QFont larger = defaultFont;
    larger.setPointSizeF(defaultFont.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    const std::vector<QSize> large = walk();

    ASSERT_EQ(normal.size(), large.size());
    for (size_t i = 0; i < normal.size(); ++i) {
        SCOPED_TRACE(kWindows[i].name);
        EXPECT_GT(large[i].width(), normal[i].width());
        const double wider = double(large[i].width()) / normal[i].width();
        const double higher = double(large[i].height()) / normal[i].height();
        EXPECT_NEAR(wider, higher, 0.03)
            << "the window keeps its proportions: " << normal[i].width() << "x"
            << normal[i].height() << " -> " << large[i].width() << "x" << large[i].height();
    }
}

}  // namespace
