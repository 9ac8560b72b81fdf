#include "app/about_box.h"
#include "operations/delete_confirm_dialog.h"
#include "operations/restore_path_dialog.h"
#include "properties/properties_dialog.h"
#include "registration/memo_page.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_dialog.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/folder_picker.h"
#include "views/item_list.h"
#include "views/quick_links_window.h"
#include "views/search_window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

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

    Fixture() {
        state.CurrentDbPath = testing_support::MakeCatalogue(folder.path("c.vyx"));
        state.DbConnected = true;
        testing_support::AddObjectRow(db(), 1, "Cabinet", "Cab", QVariant());
    }
    engine::Database& db() { return *GetDatabase(state, state.CurrentDbPath); }
    int rows() { return db().scalar("SELECT COUNT(*) FROM Object").toInt(); }
};

// Presses a key where the user's typing goes: the focused control, else the window.
void press(QWidget& window, Qt::Key key, QWidget* into = nullptr) {
    if (into)
        into->setFocus();
    QWidget* target = into ? into : window.focusWidget();
    QTest::keyClick(target ? target : &window, key);
    QCoreApplication::processEvents();
}

// A reminder window kept when it closes, so that the test can look at it.
std::unique_ptr<QWidget> reminderWindow(Fixture& f, ReminderKind kind) {
    auto window = std::make_unique<ReminderWindow>(f.state, kind);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

// Escape closes each window as its Cancel or close box would; Enter presses the button the
// window names as its default or the one it is for. The login windows keep their own keys.
const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Fixture&)> make;
    Qt::Key key;
    // Run after the key with the window (still existing); true when the key did its part.
    std::function<bool(Fixture&, QWidget&)> done;
    // Prepares the window before the key; gives the control the key goes to, or null.
    std::function<QWidget*(Fixture&, QWidget&)> before = nullptr;
} kCases[] = {
    {"About: Escape closes", [](Fixture&) { return std::make_unique<AboutBox>(); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"About: Enter is OK", [](Fixture&) { return std::make_unique<AboutBox>(); }, Qt::Key_Return,
     [](Fixture&, QWidget& w) {
         return !w.isVisible() && static_cast<QDialog&>(w).result() == QDialog::Accepted;
     }},
    {"Properties: Escape closes",
     [](Fixture& f) {
         f.state.SelectedObjectIDs = {1};
         auto dialog = std::make_unique<PropertiesDialog>(f.state);
         EXPECT_TRUE(dialog->load());
         return std::unique_ptr<QWidget>(std::move(dialog));
     },
     Qt::Key_Escape, [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"Properties: Escape asks about unsaved edits as Cancel does",
     [](Fixture& f) {
         f.state.SelectedObjectIDs = {1};
         auto dialog = std::make_unique<PropertiesDialog>(f.state);
         EXPECT_TRUE(dialog->load());
         return std::unique_ptr<QWidget>(std::move(dialog));
     },
     Qt::Key_Escape,
     [](Fixture& f, QWidget& w) {
         return !w.isVisible() && f.fakes.messageBox().texts().size() == 1 &&
                f.fakes.messageBox().texts().front().startsWith(
                    "Some properties have been modified.");
     },
     [](Fixture& f, QWidget& w) -> QWidget* {
         f.fakes.messageBox().answer(platform::MsgAnswer::Cancel);
         w.findChild<QPlainTextEdit*>("Keywords")->setPlainText("edited");
         return nullptr;
     }},
    {"Reminders: Escape closes",
     [](Fixture& f) { return reminderWindow(f, ReminderKind::Reminders); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"To Do List: Escape closes",
     [](Fixture& f) { return reminderWindow(f, ReminderKind::ToDoList); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"Search: Escape closes", [](Fixture& f) { return std::make_unique<SearchWindow>(f.state); },
     Qt::Key_Escape, [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"Search: Enter is Find Now",
     [](Fixture& f) { return std::make_unique<SearchWindow>(f.state); }, Qt::Key_Return,
     [](Fixture&, QWidget& w) {
         auto* list = w.findChild<ItemList*>("List1");
         return w.isVisible() && list && list->rowCount() == 1;
     },
     [](Fixture&, QWidget& w) -> QWidget* {
         auto* name = w.findChild<QLineEdit*>("Text1");
         name->setText("Cab");
         return name;
     }},
    {"Search: after Clear, Escape is Find Now",
     [](Fixture& f) { return std::make_unique<SearchWindow>(f.state); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) {
         auto* list = w.findChild<ItemList*>("List1");
         return w.isVisible() && list && list->rowCount() == 1;
     },
     [](Fixture&, QWidget& w) -> QWidget* {
         w.findChild<QPushButton*>("Command3")->click();
         auto* name = w.findChild<QLineEdit*>("Text1");
         name->setText("Cab");
         return name;
     }},
    {"New: Enter is Add", [](Fixture& f) { return std::make_unique<NewFolderDialog>(f.state); },
     Qt::Key_Return, [](Fixture& f, QWidget&) { return f.rows() == 2; },
     [](Fixture&, QWidget& w) -> QWidget* {
         auto* name = w.findChild<QLineEdit*>("Text3");
         name->setText("Second");
         return name;
     }},
    {"New: Escape closes", [](Fixture& f) { return std::make_unique<NewFolderDialog>(f.state); },
     Qt::Key_Escape, [](Fixture& f, QWidget& w) { return !w.isVisible() && f.rows() == 1; }},
    {"Register: Enter is Add", [](Fixture& f) { return std::make_unique<RegisterDialog>(f.state); },
     Qt::Key_Return, [](Fixture& f, QWidget&) { return f.rows() == 2; },
     [](Fixture&, QWidget& w) -> QWidget* {
         auto& dialog = static_cast<RegisterDialog&>(w);
         dialog.memoPage()->setLocation("Cab\\");
         auto* name = w.findChild<QLineEdit*>("txtMiscName");
         name->setText("A note");
         return name;
     }},
    {"Register: Escape closes",
     [](Fixture& f) { return std::make_unique<RegisterDialog>(f.state); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"QuickLinks: Escape closes",
     [](Fixture& f) { return std::make_unique<QuickLinksWindow>(f.state); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"Folder picker: Escape closes",
     [](Fixture& f) { return std::make_unique<FolderPicker>(f.state); }, Qt::Key_Escape,
     [](Fixture&, QWidget& w) { return !w.isVisible(); }},
    {"Delete confirmation: Escape closes without deleting",
     [](Fixture& f) {
         f.state.SelectedObjectIDs = {1};
         return std::make_unique<DeleteConfirmDialog>(f.state);
     },
     Qt::Key_Escape, [](Fixture& f, QWidget& w) { return !w.isVisible() && f.rows() == 1; }},
    {"Restore path: Escape closes", [](Fixture&) { return std::make_unique<RestorePathDialog>(); },
     Qt::Key_Escape, [](Fixture&, QWidget& w) { return !w.isVisible(); }},
};

TEST(WindowKeysTest, EscapeClosesAndEnterPressesTheButtonTheWindowIsFor) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        std::unique_ptr<QWidget> window = c.make(fixture);
        window->show();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        QWidget* into = c.before ? c.before(fixture, *window) : nullptr;
        press(*window, c.key, into);
        EXPECT_TRUE(c.done(fixture, *window));
        window->hide();
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
