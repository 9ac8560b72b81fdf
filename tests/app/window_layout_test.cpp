#include "app/about_box.h"
#include "app/change_password_dialog.h"
#include "app/create_login_dialog.h"
#include "app/login_dialog.h"
#include "app/splash_window.h"
#include "operations/delete_confirm_dialog.h"
#include "operations/restore_path_dialog.h"
#include "platform/qt_message_box.h"
#include "platform/window_place.h"
#include "properties/properties_dialog.h"
#include "registration/file_selection_dialog.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_dialog.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_window.h"
#include "views/folder_picker.h"
#include "views/quick_links_window.h"
#include "views/search_window.h"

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

struct Fixture {
    FakeServices fakes;
    TempFolder folder;
    AppState state;
};

// The Properties dialog loaded on a new item of the cabinet, so that its type's pages are made.
std::unique_ptr<QWidget> propertiesOf(Fixture& f, const QString& type,
                                      const engine::FieldValues& more) {
    testing_support::AddObjectRow(*GetDatabase(f.state, f.state.CurrentDbPath), 2, type,
                                  QStringLiteral("Item"), QStringLiteral("Cab\\"), more);
    f.state.DbConnected = true;
    f.state.SelectedObjectIDs = {2};
    auto dialog = std::make_unique<PropertiesDialog>(f.state);
    EXPECT_TRUE(dialog->load());
    return dialog;
}

// Every window laid out in twips, one entry each: each makes the window over a catalogue with
// one cabinet. Windows that hold others (the file selection over its Register dialog) give the
// outer one, and all of its controls are walked.
const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Fixture&)> make;
} kWindows[] = {
    {"Login", [](Fixture& f) { return std::make_unique<LoginDialog>(f.state); }},
    {"Create login", [](Fixture& f) { return std::make_unique<CreateLoginDialog>(f.state); }},
    {"Change password", [](Fixture& f) { return std::make_unique<ChangePasswordDialog>(f.state); }},
    {"About", [](Fixture&) { return std::make_unique<AboutBox>(); }},
    {"Splash", [](Fixture&) { return std::make_unique<SplashWindow>(); }},
    {"Explorer", [](Fixture& f) { return std::make_unique<ExplorerWindow>(f.state); }},
    {"Search", [](Fixture& f) { return std::make_unique<SearchWindow>(f.state); }},
    {"QuickLinks", [](Fixture& f) { return std::make_unique<QuickLinksWindow>(f.state); }},
    {"Folder picker", [](Fixture& f) { return std::make_unique<FolderPicker>(f.state); }},
    {"New", [](Fixture& f) { return std::make_unique<NewFolderDialog>(f.state); }},
    {"Register", [](Fixture& f) { return std::make_unique<RegisterDialog>(f.state); }},
    {"File selection",
     [](Fixture& f) {
         auto dialog = std::make_unique<RegisterDialog>(f.state);
         new FileSelectionDialog(f.state, *dialog->filesPage(), dialog.get());
         return dialog;
     }},
    {"Reminders",
     [](Fixture& f) { return std::make_unique<ReminderWindow>(f.state, ReminderKind::Reminders); }},
    {"To Do List",
     [](Fixture& f) { return std::make_unique<ReminderWindow>(f.state, ReminderKind::ToDoList); }},
    {"Properties of a file",
     [](Fixture& f) {
         return propertiesOf(f, "Electronic Files",
                             {{"FilePath", "/none/a.txt"}, {"Type", "Text Document"}});
     }},
    {"Properties of a reminder",
     [](Fixture& f) {
         const QDateTime start(QDate(2026, 5, 1), QTime(8, 0));
         return propertiesOf(f, "Memo",
                             {{"Type", "Reminder"},
                              {"ObjDate1", start},
                              {"ObjDate2", start.addDays(60)},
                              {"FilePath", "Active"}});
     }},
    {"Delete confirmation",
     [](Fixture& f) {
         f.state.SelectedObjectIDs = {1};
         return std::make_unique<DeleteConfirmDialog>(f.state);
     }},
    {"Restore path", [](Fixture&) { return std::make_unique<RestorePathDialog>(); }},
};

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
    return (window == "AboutZQ" && control.objectName() == "Picture1") || window == "Form1";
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
            Fixture fixture;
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
            sizes.push_back(made->size());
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
