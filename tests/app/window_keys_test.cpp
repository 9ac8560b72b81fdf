/*
 * Drives the program's windows from the keyboard and checks that each key does what the matching
 * click or button does. Fixture builds a fresh catalogue with one cabinet row in a temporary
 * folder and marks it connected in AppState. Each table case then makes a window, may prepare it,
 * presses one key where the focus is and checks the outcome. The keyboard_as_mouse part adds Desk,
 * a shown MainWindow on a five-row catalogue whose Properties target and right-click hook record
 * their calls, plus a second table for the stand-alone windows. Every case gets its own fixture,
 * and deferred deletions are flushed after each one.
 */
#include "app/about_box.h"
#include "app/main_window.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "operations/delete_confirm_dialog.h"
#include "operations/restore_path_dialog.h"
#include "properties/properties_dialog.h"
#include "properties/properties_entry.h"
#include "registration/memo_page.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_dialog.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/folder_picker.h"
#include "views/item_list.h"
#include "views/keyed_list.h"
#include "views/quick_links_window.h"
#include "views/search_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testing_support::FakeServices;
using testing_support::TempFolder;

// Each case builds its own, so the row count starts at 1, the cabinet, and a change in rows()
// shows whether a dialog added or deleted a row.
struct Fixture {
    FakeServices fakes;
    TempFolder folder;
    AppState state;

    Fixture() {
        state.CurrentDbPath = testing_support::MakeCatalogue(folder.path("c.vyx"));
        state.DbConnected = true;
        testing_support::AddObjectRow(db(), 1, "Cabinet", "Cab", QVariant());
    }
    // Reaches the catalogue through GetDatabase for the state's current path, the same state the
    // windows under test are given.
    engine::Database& db() { return *GetDatabase(state, state.CurrentDbPath); }
    // Counts every object row; the cabinet alone gives 1.
    int rows() { return db().scalar("SELECT COUNT(*) FROM Object").toInt(); }
};

// Presses a key where the user's typing goes: the focused control, else the window.
void press(QWidget& window, Qt::Key key, QWidget* into = nullptr) {
    if (into)
        into->setFocus();
    QWidget* target = into ? into : window.focusWidget();
    QTest::keyClick(target ? target : &window, key);
    // Lets work the key queued, such as a deferred close or a slot, run before the case checks the
    // result.
    QCoreApplication::processEvents();
}

// A reminder window kept when it closes, so that the test can look at it.
std::unique_ptr<QWidget> reminderWindow(Fixture& f, ReminderKind kind) {
    // WA_DeleteOnClose is turned off because a close would otherwise delete the window the
    // unique_ptr still owns, and the check reads it after the key.
    auto window = std::make_unique<ReminderWindow>(f.state, kind);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

// Escape closes each window as its Cancel or close box would; Enter presses the button the
// window names as its default or the one it is for. The login windows keep their own keys.
const struct {
    const char* name;
    // Builds the case's window and may first set state such as the selection.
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
         // result() is Accepted only when Enter went through accept, not when the dialog was
         // merely hidden.
         return !w.isVisible() && static_cast<QDialog&>(w).result() == QDialog::Accepted;
     }},
    {"Properties: Escape closes",
     [](Fixture& f) {
         // The cabinet row is selected so load has an object to show; EXPECT_TRUE records a failed
         // load without stopping the other cases.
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
         // The window must close after the fake box is answered with Cancel, and exactly one
         // question must have been asked, the one about modified properties.
         return !w.isVisible() && f.fakes.messageBox().texts().size() == 1 &&
                f.fakes.messageBox().texts().front().startsWith(
                    "Some properties have been modified.");
     },
     [](Fixture& f, QWidget& w) -> QWidget* {
         // Cancel is queued as the answer, and Keywords is edited so the dialog holds an unsaved
         // change when Escape arrives.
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
         // One result row: the cabinet named Cab, found by the name typed into Text1.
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
         // Command3 is clicked before typing, and after it Escape is expected to run the search
         // rather than close the window.
         w.findChild<QPushButton*>("Command3")->click();
         auto* name = w.findChild<QLineEdit*>("Text1");
         name->setText("Cab");
         return name;
     }},
    {"New: Enter is Add", [](Fixture& f) { return std::make_unique<NewFolderDialog>(f.state); },
     Qt::Key_Return, [](Fixture& f, QWidget&) { return f.rows() == 2; },
     [](Fixture&, QWidget& w) -> QWidget* {
         // Focusing the name box makes it the target of Enter; a second row afterwards means the
         // folder was added.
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
         // With a location in the cabinet's path form and a name typed, Add becomes enabled and
         // can take the Enter.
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
         // A selected row gives the dialog something to delete; one row afterwards shows that
         // Escape deleted nothing.
         f.state.SelectedObjectIDs = {1};
         return std::make_unique<DeleteConfirmDialog>(f.state);
     },
     Qt::Key_Escape, [](Fixture& f, QWidget& w) { return !w.isVisible() && f.rows() == 1; }},
    {"Restore path: Escape closes", [](Fixture&) { return std::make_unique<RestorePathDialog>(); },
     Qt::Key_Escape, [](Fixture&, QWidget& w) { return !w.isVisible(); }},
};

TEST(WindowKeysTest, EscapeClosesAndEnterPressesTheButtonTheWindowIsFor) {
    for (const auto& c : kCases) {
        // All cases run in one test; SCOPED_TRACE adds the case name to any failure inside the
        // loop.
        SCOPED_TRACE(c.name);
        Fixture fixture;
        std::unique_ptr<QWidget> window = c.make(fixture);
        window->show();
        // Making it the active window lets key events reach it through its focus chain.
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        QWidget* into = c.before ? c.before(fixture, *window) : nullptr;
        press(*window, c.key, into);
        EXPECT_TRUE(c.done(fixture, *window));
        // Hiding, destroying and then sending deferred deletes removes objects that deleteLater
        // scheduled, so the next case starts with none of them left.
        window->hide();
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

namespace keyboard_as_mouse {

// A catalogue open in the main window: Cab\ holds the folder F (with the note "inner"), then the
// notes "A note" and "B note"; the explorer lists Cab\ with its rows in that order.
struct Desk {
    FakeServices fakes;
    TempFolder folder;
    AppState state;
    std::unique_ptr<MainWindow> main;
    // Number of times the Properties target was called; propertiesIds holds the ids from the last
    // call.
    int propertiesCalls = 0;
    std::vector<std::int32_t> propertiesIds;  // what the Properties command collected
    QString modalShown;                       // the window that a command showed modally
    std::vector<std::int32_t> selectionThen;  // SelectionList while it was shown
    // Number of calls to the popupRightMenu hook.
    int menus = 0;

    QString path;

    Desk() {
        path = testing_support::MakeCatalogue(folder.path("c.vyx"));
        {
            // The block ends this handle's life before the main window connects to the same file.
            auto db = engine::Database::open(path, DatabasePassword());
            const engine::FieldValues note = {{"Type", "Notes"}};
            testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", QVariant());
            // Ids are fixed: 1 the cabinet, 2 the folder F, 3 and 4 the notes in Cab\, and 5 the
            // note inside F; the cases compare selections against these ids.
            testing_support::AddObjectRow(*db, 2, "Folder", "F", "Cab\\");
            testing_support::AddObjectRow(*db, 3, "Memo", "A note", "Cab\\", note);
            testing_support::AddObjectRow(*db, 4, "Memo", "B note", "Cab\\", note);
            testing_support::AddObjectRow(*db, 5, "Memo", "inner", "Cab\\F\\", note);
        }
        main = std::make_unique<MainWindow>(state);
        // Reports no printers, whatever the machine has.
        main->targets().printerCount = [] { return 0; };
        // The Properties dialog is modal: what the command collected for it is recorded.
        main->targets().properties = [this](bool) {
            ++propertiesCalls;
            // The ids are collected and copied at the moment of the call, so a case can check
            // exactly what the command would have acted on.
            CollectSelectedObjectIDs(state);
            propertiesIds = state.SelectedObjectIDs;
        };
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main.get());
        // Connects after the window is shown and active; the first case checks that the focus then
        // lands in the tree.
        main->Connect(path);
        state.hooks.popupRightMenu = [this](const QPoint&) { ++menus; };
        QCoreApplication::processEvents();
    }
    ~Desk() {
        main->close();
        main.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Dereferences without a check; the test asserts that LoadedExplorer is not null before
    // running each case.
    ExplorerWindow& explorer() { return *LoadedExplorer(); }
    std::vector<std::int32_t> selection() const {
        std::vector<std::int32_t> ids;
        for (const SelectedObject& object : state.SelectionList)
            ids.push_back(object.ObjectID);
        return ids;
    }
    // Keys as the user presses them, each where the focus is at that moment. A modal window
    // that one opens is noted and closed.
    void keys(std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> presses) {
        for (const auto& [key, modifiers] : presses) {
            QTimer::singleShot(0, [this] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    modalShown = modal->objectName();
                    selectionThen = selection();
                    modal->close();
                }
            });
            QWidget* at = QApplication::focusWidget();
            QTest::keyClick(at ? at : main.get(), Qt::Key(key), modifiers);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }
    // The right-click menu shown over the list, a letter typed into it. True when the menu
    // is still open afterwards (it is closed then).
    bool letterInRightMenu(char letter) {
        // The menu pops up at a fixed point in the window and one letter is typed into it; a modal
        // window opened by the chosen item is recorded and closed by the timer.
        QMenu* menu = main->popupMenu(QStringLiteral("right1"));
        menu->popup(main->mapToGlobal(QPoint(100, 100)));
        QCoreApplication::processEvents();
        QTimer::singleShot(0, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalShown = modal->objectName();
                modal->close();
            }
        });
        QTest::keyClick(menu, letter);
        QCoreApplication::processEvents();
        // Read before the menu is closed: a menu that acted on the letter has already hidden
        // itself.
        const bool open = menu->isVisible();
        menu->close();
        QCoreApplication::processEvents();
        return open;
    }
    // The Menu key: the window system sends it as a context-menu request from the keyboard.
    void menuKey() {
        QWidget* at = QApplication::focusWidget();
        // A context-menu request with the keyboard reason at the focused control's origin; a
        // widget must have the focus when this is called.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), at->mapToGlobal(QPoint()));
        QCoreApplication::sendEvent(at, &request);
        QCoreApplication::processEvents();
    }
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// Each command reached by the keyboard does what its click does, on the row that is shown.
const struct {
    const char* name;
    std::function<bool(Desk&)> run;
} kExplorerCases[] = {
    {"a catalogue just opened has the focus in the tree, on its selected node",
     [](Desk& d) {
         d.keys({{Qt::Key_Tab, kNone}});  // the focus in the list, then the file opened again
         d.main->Connect(d.path);
         QCoreApplication::processEvents();
         QTreeWidget* tree = d.explorer().tree();
         return QApplication::focusWidget() == tree && tree->currentItem() &&
                tree->currentItem()->isSelected() && d.state.TreeHasFocus;
     }},
    {"Tab into the list selects the focused first row; Ctrl+C copies it",
     [](Desk& d) {
         // The first list row is F (id 2); Tab selects it and Ctrl+C copies it, which sets
         // ClipboardFull.
         d.keys({{Qt::Key_Tab, kNone}, {Qt::Key_C, kCtrl}});
         return QApplication::focusWidget() == d.explorer().list() && !d.state.TreeHasFocus &&
                d.selection() == std::vector<std::int32_t>{2} && d.state.ClipboardFull;
     }},
    {"rows chosen with Down and Shift+Down are what Ctrl+X collects",
     [](Desk& d) {
         // Tab selects F, Down moves to A note (3), and Shift+Down extends to B note (4); after
         // Ctrl+X the selection must be exactly 3 and 4.
         d.keys({{Qt::Key_Tab, kNone},
                 {Qt::Key_Down, kNone},
                 {Qt::Key_Down, kShift},
                 {Qt::Key_X, kCtrl}});
         return d.selection() == std::vector<std::int32_t>({3, 4});
     }},
    {"Ctrl+D opens the Delete window on the row chosen by keys",
     [](Desk& d) {
         // Down moves to A note, so the Delete window sees id 3 while it is open.
         d.keys({{Qt::Key_Tab, kNone}, {Qt::Key_Down, kNone}, {Qt::Key_D, kCtrl}});
         return d.modalShown == "delete" && d.selectionThen == std::vector<std::int32_t>{3};
     }},
    {"Shift+Tab back to the tree makes its node the target of F4",
     [](Desk& d) {
         // Back in the tree, F4 must reach Properties once, with the cabinet's id 1.
         d.keys({{Qt::Key_Tab, kNone}, {Qt::Key_Tab, kShift}, {Qt::Key_F4, kNone}});
         return d.state.TreeHasFocus && d.propertiesCalls == 1 &&
                d.propertiesIds == std::vector<std::int32_t>{1};
     }},
    {"F4 with nothing chosen does nothing",
     [](Desk& d) {
         // Ctrl+Space toggles the focused row off and leaves nothing selected, so F4 must not call
         // Properties.
         d.keys({{Qt::Key_Tab, kNone}, {Qt::Key_Space, kCtrl}, {Qt::Key_F4, kNone}});
         return d.explorer().list()->selectedRows().empty() && d.propertiesCalls == 0;
     }},
    {"Enter on a folder row lists it from its first row, which Ctrl+C copies",
     [](Desk& d) {
         // Enter on F opens it; its only row, inner (id 5), becomes current at row 0 and is what
         // Ctrl+C copies.
         d.keys({{Qt::Key_Tab, kNone}, {Qt::Key_Return, kNone}, {Qt::Key_C, kCtrl}});
         ItemList* list = d.explorer().list();
         return list->rowCount() == 1 && list->currentRow() == 0 &&
                d.selection() == std::vector<std::int32_t>{5};
     }},
    {"the Menu key and Shift+F10 give the right-click menu in the tree and the list",
     [](Desk& d) {
         // Two requests in the tree and two in the list: the count must be 2 after the tree and 4
         // at the end.
         d.menuKey();
         d.keys({{Qt::Key_F10, kShift}});
         const int inTree = d.menus;
         d.keys({{Qt::Key_Tab, kNone}});
         d.menuKey();
         d.keys({{Qt::Key_F10, kShift}});
         return inTree == 2 && d.menus == 4;
     }},
    {"typed letters in the list and the tree go to the row whose name starts so, as a click",
     [](Desk& d) {
         d.keys({{Qt::Key_Tab, kNone}});
         // Typing "b n" in the list (F, A note, B note) jumps to B note at row 2, so Ctrl+C copies
         // id 4.
         QTest::keyClicks(QApplication::focusWidget(), "b n");
         d.keys({{Qt::Key_C, kCtrl}});
         const bool inList = d.explorer().list()->currentRow() == 2 &&
                             d.selection() == std::vector<std::int32_t>{4};
         // Shift+Tab returns to the tree and Right expands the cabinet so F can be reached; typing
         // f must then select F, and the list shows F's single row.
         d.keys({{Qt::Key_Tab, kShift}, {Qt::Key_Right, kNone}});
         QTest::keyClicks(QApplication::focusWidget(), "f");
         QCoreApplication::processEvents();
         QCoreApplication::processEvents();
         QTreeWidget* tree = d.explorer().tree();
         return inList && tree->currentItem()->text(0) == "F" &&
                tree->currentItem()->isSelected() && d.explorer().list()->rowCount() == 1;
     }},
    {"in the right-click menu each letter does what a click on its item does",
     [](Desk& d) {
         d.keys({{Qt::Key_Tab, kNone}, {Qt::Key_Down, kNone}});  // "A note"
         // Restore is disabled: its letter, like a click on it, leaves the menu open.
         const bool restoreStays = d.letterInRightMenu('r') && d.propertiesCalls == 0;
         // Each letter opens a fresh menu: o reaches Properties with id 3, c copies id 3, and d
         // shows the Delete window; every one of these menus must close after acting.
         const bool properties = !d.letterInRightMenu('o') && d.propertiesCalls == 1 &&
                                 d.propertiesIds == std::vector<std::int32_t>{3};
         const bool copied = !d.letterInRightMenu('c') && d.state.ClipboardFull &&
                             d.selection() == std::vector<std::int32_t>{3};
         const bool deleteShown = !d.letterInRightMenu('d') && d.modalShown == "delete";
         // Paste is disabled with a note on the clipboard and a note chosen.
         return restoreStays && properties && copied && deleteShown;
     }},
};

TEST(KeyboardAsMouseTest, ExplorerCommandsActOnWhatTheKeysChose) {
    for (const auto& c : kExplorerCases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        // explorer() dereferences LoadedExplorer, so the test stops here if a Desk came up without
        // a loaded explorer.
        ASSERT_NE(LoadedExplorer(), nullptr);
        EXPECT_TRUE(c.run(desk));
    }
}

}  // namespace keyboard_as_mouse

namespace keyboard_as_mouse {

// Shows and activates the window, then runs pending events so any focus set during showing has
// settled before keys are pressed.
void showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

// Keys pressed where the focus is, each after the events of the one before have run.
void keys(QWidget& window, std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> presses) {
    for (const auto& [key, modifiers] : presses) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : &window, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

// The focus arriving as Tab brings it.
void tabInto(QWidget* control) {
    // The reason travels with the focus-in event, so the control sees the focus arriving by Tab
    // rather than by a plain programmatic call.
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Field values for a dated memo: its kind, start and end, a Status of 0, and the status text
// stored in FilePath, which status() reads back; the description is the text the window shows.
engine::FieldValues dated(const char* type, const QDateTime& start, const QDateTime& end,
                          const char* status, const char* text) {
    return {{"Type", type}, {"ObjDate1", start},  {"ObjDate2", end},
            {"Status", 0},  {"FilePath", status}, {"Description", text}};
}

// Returns the status text for a row, read from FilePath.
QString status(Fixture& f, int id) {
    return f.db().scalar("SELECT FilePath FROM Object WHERE ObjectID = ?", {id}).toString();
}

// A start time far in the past, so the reminders and to-dos built from it have already started.
const QDateTime kLongAgo(QDate(2020, 1, 1), QTime(9, 0));

// Each command reached by the keyboard does what its click does, on the row that is shown.
const struct {
    const char* name;
    std::function<bool(Fixture&)> run;
} kWindowCases[] = {
    {"Reminders: Down shows the next row, and its status goes to the row shown",
     [](Fixture& f) {
         using testing_support::AddObjectRow;
         // Two active reminders that have already started; they differ in end time and text, so
         // the shown text tells which row is current.
         AddObjectRow(f.db(), 2, "Memo", "Pay tax by keys", "Cab\\",
                      dated("Reminder", kLongAgo, QDateTime(QDate(2098, 1, 1), QTime()), "Active",
                            "the tax"));
         AddObjectRow(f.db(), 3, "Memo", "File the return", "Cab\\",
                      dated("Reminder", kLongAgo, QDateTime(QDate(2099, 1, 1), QTime()), "Active",
                            "the return"));
         ReminderWindow window(f.state, ReminderKind::Reminders);
         window.setAttribute(Qt::WA_DeleteOnClose, false);
         window.LoadReminderList();
         showActive(window);
         tabInto(window.reminderList());
         // Down in the list must show the second reminder's text, "the return".
         keys(window, {{Qt::Key_Down, kNone}});
         const bool shown =
             window.findChild<QPlainTextEdit*>("Reminder")->toPlainText() == "the return";
         tabInto(window.findChild<QComboBox*>("cbStatus"));
         // In the status box, Down and then Return must write the new status only to row 3, the
         // one shown; row 2 stays Active.
         keys(window, {{Qt::Key_Down, kNone}, {Qt::Key_Return, kNone}});
         return shown && status(f, 3) == "Stopped" && status(f, 2) == "Active";
     }},
    {"To Do List: a status stepped through by arrows is written once, when it settles",
     [](Fixture& f) {
         testing_support::AddObjectRow(
             f.db(), 2, "Memo", "Todo now", "Cab\\",
             dated("ToDo", kLongAgo, QDateTime(QDate(2099, 1, 1), QTime()), "Pending", "do"));
         ReminderWindow window(f.state, ReminderKind::ToDoList);
         window.setAttribute(Qt::WA_DeleteOnClose, false);
         window.LoadReminderList();
         showActive(window);
         tabInto(window.findChild<QComboBox*>("cbStatus"));
         // Two Down steps pass through statuses without writing anything; only Return settles the
         // choice, and the stored value goes straight from Pending to Suspended.
         keys(window, {{Qt::Key_Down, kNone}, {Qt::Key_Down, kNone}});
         const bool waited = status(f, 2) == "Pending";
         keys(window, {{Qt::Key_Return, kNone}});
         return waited && status(f, 2) == "Suspended";
     }},
    {"Search: the focus opens in the Name box, and Enter on a result opens it",
     [](Fixture& f) {
         testing_support::AddObjectRow(f.db(), 2, "Memo", "A note", "Cab\\", {{"Type", "Notes"}});
         std::vector<std::int32_t> opened;
         // Records the selected ids at the moment a result is opened.
         f.state.hooks.showProperties = [&] { opened = f.state.SelectedObjectIDs; };
         SearchWindow window(f.state);
         showActive(window);
         const bool inName = QApplication::focusWidget() == window.findChild<QLineEdit*>("Text1");
         QTest::keyClicks(QApplication::focusWidget(), "note");
         // Return in the name box runs the search for "note"; Tab into the results and Return then
         // opens the single hit, id 2.
         keys(window, {{Qt::Key_Return, kNone}});
         tabInto(window.list());
         keys(window, {{Qt::Key_Return, kNone}});
         return inName && opened == std::vector<std::int32_t>{2};
     }},
    {"Search: the Menu key and Shift+F10 give the right-click menu on the results",
     [](Fixture& f) {
         int menus = 0;
         f.state.hooks.popupRightMenu = [&](const QPoint&) { ++menus; };
         SearchWindow window(f.state);
         showActive(window);
         QTest::keyClicks(QApplication::focusWidget(), "Cab");
         keys(window, {{Qt::Key_Return, kNone}});
         tabInto(window.list());
         // One keyboard context-menu event sent to the results counts once and Shift+F10 counts
         // again; row 0 must still be selected afterwards.
         QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
         QCoreApplication::sendEvent(window.list(), &request);
         keys(window, {{Qt::Key_F10, kShift}});
         return menus == 2 && window.list()->isRowSelected(0);
     }},
    {"Search: Tab leaves the Keyword box and Enter in it runs Find Now",
     [](Fixture& f) {
         testing_support::AddObjectRow(f.db(), 2, "Memo", "A note", "Cab\\",
                                       {{"Type", "Notes"}, {"Keywords", "taxes"}});
         SearchWindow window(f.state);
         showActive(window);
         // Index 2 is the page holding the Keyword box Text2.
         window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(2);
         auto* box = window.findChild<QPlainTextEdit*>("Text2");
         tabInto(box);
         QTest::keyClicks(box, "tax");
         // Tab must move the focus on rather than insert into the text, and Return must run Find
         // Now rather than add a line; the text stays "tax" and the note with keyword taxes is the
         // one result.
         keys(window, {{Qt::Key_Tab, kNone}});
         const bool left = QApplication::focusWidget() != box && box->toPlainText() == "tax";
         tabInto(box);
         keys(window, {{Qt::Key_Return, kNone}});
         return left && box->toPlainText() == "tax" && window.list()->rowCount() == 1;
     }},
    {"QuickLinks: a row chosen by keys enables Open and Remove, and Enter opens it",
     [](Fixture& f) {
         const engine::FieldValues link = {{"Type", "Notes"}, {"Favourite", "Yes"}};
         testing_support::AddObjectRow(f.db(), 2, "Memo", "First", "Cab\\", link);
         testing_support::AddObjectRow(f.db(), 3, "Memo", "Second", "Cab\\", link);
         std::vector<std::int32_t> opened;
         f.state.hooks.showProperties = [&] { opened = f.state.SelectedObjectIDs; };
         QuickLinksWindow window(f.state);
         showActive(window);
         tabInto(window.list());
         keys(window, {{Qt::Key_Down, kNone}});
         const bool enabled = window.findChild<QPushButton*>("Command1")->isEnabled() &&
                              window.findChild<QPushButton*>("Command2")->isEnabled();
         const QString chosen = window.list()->currentItem()->text(0);
         keys(window, {{Qt::Key_Return, kNone}});
         // The list's order is not assumed: the expected id comes from the name shown in the
         // current row.
         return enabled && opened.size() == 1 && opened[0] == (chosen == "First" ? 2 : 3);
     }},
    {"Properties: an entry chosen by keys in Select Item is the one shown",
     [](Fixture& f) {
         testing_support::AddObjectRow(f.db(), 2, "Memo", "A note", "Cab\\", {{"Type", "Notes"}});
         // Select Item lists both selected objects; Down moves to the note, id 2, and the title
         // follows it.
         f.state.SelectedObjectIDs = {1, 2};
         PropertiesDialog dialog(f.state);
         EXPECT_TRUE(dialog.load());
         showActive(dialog);
         tabInto(dialog.findChild<QTreeWidget*>("List1"));
         keys(dialog, {{Qt::Key_Down, kNone}});
         return dialog.shownMasterId() == 2 && dialog.windowTitle() == "Properties:- A note";
     }},
    {"Properties, Register and New: Ctrl+Tab and Ctrl+Shift+Tab change the page",
     [](Fixture& f) {
         f.state.SelectedObjectIDs = {1};
         const std::function<std::unique_ptr<QWidget>()> makers[] = {
             [&] {
                 auto dialog = std::make_unique<PropertiesDialog>(f.state);
                 EXPECT_TRUE(dialog->load());
                 return std::unique_ptr<QWidget>(std::move(dialog));
             },
             [&] { return std::make_unique<RegisterDialog>(f.state); },
             [&] { return std::make_unique<NewFolderDialog>(f.state); },
         };
         bool all = true;
         for (const auto& make : makers) {
             // Each window is destroyed at the end of its iteration; Ctrl+Tab must reach page 1
             // and Ctrl+Shift+Tab bring it back to 0, for all three kinds.
             const std::unique_ptr<QWidget> made = make();
             QWidget* window = made.get();
             showActive(*window);
             auto* tabs = window->findChild<QTabBar*>("TabStrip1");
             keys(*window, {{Qt::Key_Tab, kCtrl}});
             const bool forward = tabs->currentIndex() == 1;
             keys(*window, {{Qt::Key_Tab, kCtrl | kShift}});
             all = all && forward && tabs->currentIndex() == 0;
             window->hide();
         }
         return all;
     }},
    {"Register: the memo page opens with the focus in its name, where Alt+A with Add disabled "
     "types nothing",
     [](Fixture& f) {
         RegisterDialog window(f.state);
         showActive(window);
         auto* name = window.findChild<QLineEdit*>("txtMiscName");
         const bool inName = QApplication::focusWidget() == name;
         QTest::keyClicks(name, "Todo now");  // no location yet: Add stays disabled
         // With Add disabled, Alt+A must neither press it nor insert a letter, so the text stays
         // as typed.
         keys(window, {{Qt::Key_A, Qt::AltModifier}});
         return inName && name->text() == "Todo now";
     }},
    {"New: Alt+A while Add is disabled types nothing into the name box",
     [](Fixture& f) {
         NewFolderDialog window(f.state);
         showActive(window);
         auto* name = window.findChild<QLineEdit*>("Text3");
         tabInto(name);
         keys(window, {{Qt::Key_A, Qt::AltModifier}});
         // The name box starts empty, so any letter Alt+A inserted would show up here.
         return name->text().isEmpty();
     }},
    {"Register: the memo kinds are one Tab stop, the chosen kind, and the arrows choose the "
     "kind they reach; Add then saves that kind",
     [](Fixture& f) {
         RegisterDialog window(f.state);
         showActive(window);
         window.memoPage()->setLocation("Cab\\");
         // Object name of the focused control, or an empty string when nothing has the focus.
         const auto focused = [] {
             QWidget* at = QApplication::focusWidget();
             return at ? at->objectName() : QString();
         };
         QStringList walk;
         keys(window, {{Qt::Key_Tab, kShift}});  // from the name back to the kinds
         walk << focused();
         keys(window, {{Qt::Key_Tab, kShift}});  // and on past them
         walk << focused();
         keys(window, {{Qt::Key_Tab, kNone}});  // back into them
         walk << focused();
         for (const Qt::Key arrow :
              {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Left}) {
             keys(window, {{arrow, kNone}});
             auto* at = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
             walk << (at && at->isChecked() ? focused() : QStringLiteral("unchosen"));
         }
         keys(window, {{Qt::Key_Right, kNone}, {Qt::Key_Right, kNone}});  // ToDo
         keys(window, {{Qt::Key_Tab, kNone}});
         // After the arrows, Tab leaves the group for the name box, the last entry of the expected
         // walk.
         walk << focused();
         QTest::keyClicks(QApplication::focusWidget(), "Call the bank");
         // A due date one day ahead, then Command7 adds the memo with the kind the arrows chose.
         window.findChild<QDateEdit*>("DTPicker1Date")->setDate(QDate::currentDate().addDays(1));
         window.findChild<QPushButton*>("Command7")->click();
         EXPECT_EQ(walk.join(' ').toStdString(),
                   "Notes TabStrip1 Notes ToDo Reminder ToDo Notes MiscItems txtMiscName");
         return f.db()
                    .scalar("SELECT Type FROM Object WHERE ObjectName = ?", {"Call the bank"})
                    .toString() == "ToDo";
     }},
    {"Properties: a reminder's repeat options are one Tab stop, and the arrows choose the one "
     "they reach, which Apply saves",
     [](Fixture& f) {
         // Starts a day ahead and lasts one hour.
         const QDateTime start = QDateTime::currentDateTime().addDays(1);
         testing_support::AddObjectRow(f.db(), 2, "Memo", "Nag", "Cab\\",
                                       {{"Type", "Reminder"},
                                        {"Status", 0},
                                        {"ObjDate1", start},
                                        {"ObjDate2", start.addSecs(3600)}});
         f.state.SelectedObjectIDs = {2};
         PropertiesDialog dialog(f.state);
         EXPECT_TRUE(dialog.load());
         showActive(dialog);
         auto* tabs = dialog.findChild<QTabBar*>("TabStrip1");
         // Page 1 holds the schedule options.
         tabs->setCurrentIndex(1);
         auto* once = dialog.findChild<QRadioButton*>("ScheduleOnce");
         auto* daily = dialog.findChild<QRadioButton*>("ScheduleDaily");
         // Only the checked option takes Tab focus; the others accept clicks only, which makes the
         // group a single Tab stop.
         const bool oneStop = once->isChecked() && once->focusPolicy() == Qt::StrongFocus &&
                              daily->focusPolicy() == Qt::ClickFocus;
         tabInto(once);
         // Right moves both the check and the focus to Daily; after Apply the stored Status must
         // read 16.
         keys(dialog, {{Qt::Key_Right, kNone}});
         const bool chosen = daily->isChecked() && QApplication::focusWidget() == daily;
         dialog.findChild<QPushButton*>("Apply")->click();
         return oneStop && chosen &&
                f.db().scalar("SELECT Status FROM Object WHERE ObjectID = 2").toInt() == 16;
     }},
    {"QuickLinks: the window opens on its first row chosen, so that Enter opens it",
     [](Fixture& f) {
         const engine::FieldValues link = {{"Type", "Notes"}, {"Favourite", "Yes"}};
         testing_support::AddObjectRow(f.db(), 2, "Memo", "First", "Cab\\", link);
         testing_support::AddObjectRow(f.db(), 3, "Memo", "Second", "Cab\\", link);
         std::vector<std::int32_t> opened;
         f.state.hooks.showProperties = [&] { opened = f.state.SelectedObjectIDs; };
         QuickLinksWindow window(f.state);
         showActive(window);
         QTreeWidgetItem* first = window.list()->topLevelItem(0);
         // Without any key pressed, the list must have the focus, with its first item current and
         // selected and both buttons enabled.
         const bool chosen = QApplication::focusWidget() == window.list() &&
                             window.list()->currentItem() == first && first->isSelected() &&
                             window.findChild<QPushButton*>("Command1")->isEnabled() &&
                             window.findChild<QPushButton*>("Command2")->isEnabled();
         // The expected id comes from the first row's shown name, so the list's order is not
         // assumed.
         const std::int32_t id = first->text(0) == "First" ? 2 : 3;
         keys(window, {{Qt::Key_Return, kNone}});
         return chosen && opened == std::vector<std::int32_t>{id};
     }},
};

TEST(KeyboardAsMouseTest, WindowCommandsActOnWhatTheKeysChose) {
    for (const auto& c : kWindowCases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        EXPECT_TRUE(c.run(fixture));
        // Flushing deferred deletes after each case stops objects scheduled with deleteLater from
        // carrying over into the next one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace keyboard_as_mouse
