/*
 * Tests drive the Reminders and To Do List windows through the shared application state: a window
 * is opened through its menu action, items are added as catalogue rows, and each test clicks its
 * buttons or emits its signals. The tests then check what the list shows and what the database
 * holds. Time comes from the fixture's `now`, so moving `now` between steps stands for time
 * passing while a window is open. The destructor closes whichever windows are still held and
 * deletes them before the fixture's menu actions go.
 */
#include "reminders/reminder_window.h"
#include "catalogue/text_length.h"
#include "reminders/reminder_fixture.h"
#include "reminders/reminder_status.h"
#include "reminders/reminders_entry.h"
#include "support/scoped_time_zone.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

namespace {

using platform::MsgAnswer;
using testing_support::ReminderTest;

class ReminderWindowTest : public ReminderTest {
  protected:
    // Both windows are reached through guarded pointers in `state`, so a window that a test
    // already closed or deleted reads as null here and is skipped.
    ~ReminderWindowTest() override {
        for (QPointer<QObject>* held : {&state.ReminderWindow, &state.ToDoWindow}) {
            if (auto* window = qobject_cast<QWidget*>(held->data()))
                window->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The kind picks both the number passed on (1 for reminders, 2 for to-dos) and the menu action
    // the window disables while it is open.
    ReminderWindow* open(ReminderKind kind = ReminderKind::Reminders) {
        ShowReminderWindow(state, kind == ReminderKind::Reminders ? 1 : 2,
                           kind == ReminderKind::Reminders ? reminderItem : toDoItem);
        return OpenReminderWindow(state, kind);
    }
    // Reads column 1 of every top-level row in list order, so comparisons check the order as well
    // as the content.
    static QStringList names(ReminderWindow* window) {
        QStringList listed;
        QTreeWidget* list = window->reminderList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(1);
        return listed;
    }
    // Rows are counted from 1. The selection is cleared first so that exactly one row ends up
    // selected.
    static void select(ReminderWindow* window, int row) {
        QTreeWidget* list = window->reminderList();
        list->clearSelection();
        list->topLevelItem(row - 1)->setSelected(true);
    }
    // The button is found by its object name, such as "cmdDelete".
    static void click(ReminderWindow* window, const char* button) {
        window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    // Each test item gets one Annotation row and one Migration row, so this reads 2 before a
    // delete and 0 once both were taken with the item.
    int annotations(int master) {
        return db().scalar("SELECT count(*) FROM Annotation WHERE ObjectID = ?", {master}).toInt() +
               db().scalar("SELECT count(*) FROM Migration WHERE ObjectID = ?", {master}).toInt();
    }
    int current(const char* name, const QVariant& status = "Active",
                const engine::FieldValues& more = {}) {
        // Each later one ends a little later: the list is in the order of the ends.
        return addItem("Reminder", name, now.addDays(-1), now.addDays(1).addSecs(lastId), status, 0,
                       more);
    }

    // These actions stand in for the View menu items; tests read their enabled state to see
    // whether a window counts as open.
    QAction reminderItem{"Show Reminders"};
    QAction toDoItem{"Show ToDo List"};
};

TEST_F(ReminderWindowTest, OpenedTwiceGivesOneWindowWithItsItemDisabledWhileOpen) {
    ReminderWindow* first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "frmReminder");
    EXPECT_EQ(first->windowTitle(), "Reminders");
    EXPECT_FALSE(reminderItem.isEnabled());
    // A second open of the same kind returns the existing window instead of building another one.
    EXPECT_EQ(open(), first);
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(
                  windows.begin(), windows.end(),
                  [](QWidget* w) { return w->objectName() == "frmReminder" && w->isVisible(); }),
              1);
    ReminderWindow* toDos = open(ReminderKind::ToDoList);
    ASSERT_NE(toDos, nullptr);
    EXPECT_EQ(toDos->windowTitle(), "To Do List");
    click(first, "cmdCancel");
    EXPECT_TRUE(reminderItem.isEnabled());
    EXPECT_EQ(state.ReminderWindow, nullptr);
    EXPECT_FALSE(toDoItem.isEnabled());
}

// Opened from the main window's menu, the two windows stand inside its work area, clear of
// its menu bar and toolbar, side by side.
TEST_F(ReminderWindowTest, TheWindowsOpenInsideTheMainWindowBelowItsMenuAndToolbar) {
    // At the font the windows were laid out for both fit in the test's small screen.
    const QFont font = QApplication::font();
    // An 11-pixel font keeps both windows small enough to fit side by side on a small test screen.
    QFont small = font;
    small.setPixelSize(11);
    QApplication::setFont(small);
    // The destructor restores the application font even when an ASSERT leaves the test early.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{font};
    QMainWindow main;
    QMenu* view = main.menuBar()->addMenu("&View");
    // The main window owns its menu items, as the menu table builds them.
    auto* reminders = new QAction("Show Reminders", &main);
    auto* toDos = new QAction("Show ToDo List", &main);
    view->addActions({reminders, toDos});
    main.addToolBar("Toolbar2")->addAction("Create");
    main.setCentralWidget(new QWidget);
    // The main window gets the screen's work area inset by 40 pixels on each side, leaving room
    // for the checks on where the windows land.
    main.setGeometry(
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -40));
    main.show();
    // Lets the window be shown and laid out before its central widget is mapped to screen
    // coordinates.
    QCoreApplication::processEvents();
    // The top of the central widget lies below the menu bar and toolbar, so a window at or below
    // it is clear of both.
    const int below = main.centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    const QRect inside(main.centralWidget()->mapToGlobal(QPoint(0, 0)),
                       main.centralWidget()->size());

    ShowReminderWindow(state, 1, *reminders);
    ShowReminderWindow(state, 2, *toDos);
    ReminderWindow* shown[] = {OpenReminderWindow(state, ReminderKind::Reminders),
                               OpenReminderWindow(state, ReminderKind::ToDoList)};
    for (ReminderWindow* window : shown) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_GE(window->y(), below);
        EXPECT_TRUE(inside.contains(window->frameGeometry().topLeft()));
        // Window managers keep a dialog-type window above the window it is transient for (an
        // ordinary one they do not): a click into the main window does not bury it.
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());
    }
    // The reminders window must stand to the left of the to-do window.
    EXPECT_LT(shown[0]->x(), shown[1]->x());
}

// Opening the window marks the begun row whose status is "" as "Active". The row "later" has not
// begun, so it is not listed.
TEST_F(ReminderWindowTest, ListingMarksActiveAndAChosenStatusIsWrittenWithBothStamps) {
    const int listed = current("listed", "");
    const int stopped = current("stopped", "Stopped");
    current("unset", QVariant());
    addItem("Reminder", "later", now.addDays(1), now.addDays(2), "");
    ReminderWindow* window = open();
    EXPECT_EQ(names(window), QStringList({"listed", "stopped", "unset"}));
    EXPECT_EQ(status(listed), "Active");
    EXPECT_EQ(status(stopped), "Stopped");

    auto* box = window->findChild<QComboBox*>("cbStatus");
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), "Active") << "row 1 is shown";
    // Moving the clock two minutes makes the new Modified and LastAccessed stamps differ from the
    // ones written when the item was added.
    now = now.addSecs(120);
    box->setCurrentIndex(2);
    // `setCurrentIndex` does not emit `activated`, a signal Qt raises only for a user's choice, so
    // the test emits it to reach the window's handler.
    emit box->activated(2);
    EXPECT_EQ(status(listed), "Stopped");
    EXPECT_EQ(field(listed, "Modified").toDateTime(), now);
    EXPECT_EQ(field(listed, "LastAccessed").toDateTime(), now);
}

// When the autumn change shows an hour again, a reminder that expired in it the first time is
// not listed, and so not made "Active" again; one whose times are still to come is listed.
TEST_F(ReminderWindowTest, TheRepeatedAutumnHourListsNoReminderThatExpiredInIt) {
    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    const auto reading = [](int hour, int minute) {
        return QDateTime(QDate(2027, 10, 31), QTime(hour, minute), Qt::UTC);
    };
    const int expired = addItem("Reminder", "expired", reading(2, 30), reading(2, 45), "Expired");
    addItem("Reminder", "current", reading(2, 30), reading(3, 10), "Active");
    // 02:40 the second time: 01:40 UTC.
    now = QDateTime(QDate(2027, 10, 31), QTime(1, 40), Qt::UTC).toLocalTime();
    // Confirms the zone took effect: 01:40 UTC reads 02:40 in Berlin after the clocks went back.
    ASSERT_EQ(now.time(), QTime(2, 40));
    ReminderWindow* window = open();
    EXPECT_EQ(names(window), QStringList({"current"}));
    EXPECT_EQ(status(expired), "Expired");
}

// Dates another tool stored with a "T" are listed on their day, in the order of their ends as
// times among the program's own form, in both windows.
TEST_F(ReminderWindowTest, DatesStoredWithATAreListedOnTheirDayInTheOrderOfTheirEnds) {
    // At noon the "not begun" row, which starts at 13:00, is left out of both lists.
    now = QDateTime(QDate(2027, 6, 1), QTime(12, 0));
    const struct {
        const char* name;
        const char* start;
        const char* end;
    } rows[] = {
        {"own form, ends last", "2027-06-01 08:00:00", "2027-06-01 20:00:00"},
        {"T form, ends first", "2027-06-01T09:00:00", "2027-06-01T18:00:00"},
        {"own form, ends between", "2027-06-01 10:00:00", "2027-06-01 19:00:00"},
        {"T form, not begun", "2027-06-01T13:00:00", "2027-06-01T18:00:00"},
    };
    // The dates are written through a second connection, so they keep the "T" form instead of the
    // program's own format.
    const auto another = anotherTool();
    for (const char* type : {"Reminder", "ToDo"}) {
        for (const auto& row : rows) {
            const int id = addItem(type, row.name, {}, {}, "");
            another->execute("UPDATE Object SET ObjDate1 = ?, ObjDate2 = ? WHERE ObjectID = ?",
                             {QString(row.start), QString(row.end), id});
        }
    }
    // Ends at 18:00, 19:00 and 20:00. Compared as plain text, "…T18:00" would sort after "… 20:00"
    // because 'T' comes after a space, which would put the T-form row last.
    const QStringList listed = {"T form, ends first", "own form, ends between",
                                "own form, ends last"};
    EXPECT_EQ(names(open(ReminderKind::Reminders)), listed);
    EXPECT_EQ(names(open(ReminderKind::ToDoList)), listed);
}

// Only "late" is listed: "done" is Completed and "no status" has no status.
TEST_F(ReminderWindowTest, ALateToDoIsListedWithTheEmptyStatusEntry) {
    addItem("ToDo", "late", now.addDays(-3), now.addDays(-1), "Late");
    // Without an end the status update leaves it without status, and such a row is not listed.
    addItem("ToDo", "no status", now.addDays(-3), QDateTime(), QVariant());
    addItem("ToDo", "done", now.addDays(-3), now.addDays(1), "Completed");
    ReminderWindow* window = open(ReminderKind::ToDoList);
    EXPECT_EQ(names(window), QStringList({"late"}));
    // "Late" is not among the box's entries, so the box shows its empty entry.
    EXPECT_EQ(window->findChild<QComboBox*>("cbStatus")->currentText(), "");
}

TEST_F(ReminderWindowTest, DeleteRefusesAMasterWithACopyAndTakesALoneItemsAnnotations) {
    const int master = current("shared");
    // A row with MasterID set to `master` makes `master` referenced. Taking `++lastId` gives it a
    // fresh ID.
    testing_support::AddObjectRow(db(), ++lastId, "Memo", "shared", "Cab2\\",
                                  {{"MasterID", master}, {"Type", "Reminder"}});
    const int lone = current("lone");
    for (const int id : {master, lone}) {
        db().execute("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (?, ?, 'a')",
                     {id, id});
        db().execute("INSERT INTO Migration (ObjectID, Type, Version) VALUES (?, 'A', '1')", {id});
    }
    ReminderWindow* window = open();
    ASSERT_EQ(names(window), QStringList({"shared", "lone"}));

    // The first delete acts on row 1, which is shown after opening. It asks the question and is
    // then refused, so two boxes are shown.
    fakes.messageBox().answer(MsgAnswer::OK);
    click(window, "cmdDelete");
    ASSERT_EQ(fakes.messageBox().texts(),
              QStringList({"Permanently delete the Reminder?",
                           "Cab\\shared is referenced and cannot be deleted."}));
    EXPECT_EQ(field(master, "ObjectID").toInt(), master);
    EXPECT_EQ(annotations(master), 2);
    EXPECT_EQ(names(window), QStringList({"shared", "lone"}));

    // The second delete is answered with OK and asks only the question, since "lone" has no copy.
    select(window, 2);
    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::OK);
    click(window, "cmdDelete");
    EXPECT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_TRUE(field(lone, "ObjectID").isNull());
    EXPECT_EQ(annotations(lone), 0);
    EXPECT_EQ(names(window), QStringList({"shared"}));
    EXPECT_EQ(window->findChild<QLineEdit*>("txtStartDate")->text().isEmpty(), false)
        << "the row that took its place is shown";
}

TEST_F(ReminderWindowTest, DeleteActsOnTheRowChosenBeforeTheQuestion) {
    const int first = current("first");
    const int second = current("second");
    ReminderWindow* window = open();
    ReminderWindow* toDos = open(ReminderKind::ToDoList);
    ASSERT_NE(toDos, nullptr);
    select(window, 1);
    // The selection moves to row 2 while the question is shown, and the delete must still take row
    // 1.
    fakes.messageBox().whileNextShown([window] { select(window, 2); });
    fakes.messageBox().answer(MsgAnswer::OK);
    click(window, "cmdDelete");
    EXPECT_TRUE(field(first, "ObjectID").isNull());
    EXPECT_EQ(field(second, "ObjectID").toInt(), second);
    EXPECT_EQ(names(window), QStringList({"second"}));
}

TEST_F(ReminderWindowTest, DeleteTakesTheRowOutOfTheExplorerAndClearsTheBoxes) {
    const int shared = addItem("ToDo", "both", now.addDays(-1), now.addDays(1), "Pending");
    // The item is made as a to-do and then retyped in the database, so the reminders window lists
    // it.
    db().execute("UPDATE Object SET Type = 'Reminder' WHERE ObjectID = ?", {shared});
    InitDisplay(state);
    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    // Explorer rows are keyed "O:<ObjectID>", and `row` gives -1 for a key that is not listed.
    ASSERT_GE(explorer->list()->row(QString("O:%1").arg(shared)), 0);
    ReminderWindow* window = open();
    ASSERT_EQ(names(window), QStringList({"both"}));
    fakes.messageBox().answer(MsgAnswer::OK);
    click(window, "cmdDelete");
    EXPECT_EQ(explorer->list()->row(QString("O:%1").arg(shared)), -1);
    EXPECT_TRUE(names(window).isEmpty());
    EXPECT_TRUE(window->findChild<QLineEdit*>("txtStartDate")->text().isEmpty());
    EXPECT_TRUE(window->findChild<QPlainTextEdit*>("Reminder")->toPlainText().isEmpty());
    CloseExplorer(state);
}

TEST_F(ReminderWindowTest, ActivationKeepsTheChosenRow) {
    current("first");
    current("second");
    ReminderWindow* window = open();
    select(window, 2);
    // Sent synchronously, so the window's activation handler has run by the next line.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    ASSERT_EQ(window->reminderList()->selectedItems().size(), 1);
    EXPECT_EQ(window->reminderList()->selectedItems().first()->text(1), "second");
}

TEST_F(ReminderWindowTest, RefreshUpdatesStatusesBeforeItLists) {
    current("current");
    ReminderWindow* window = open();
    // A weekly reminder that the update moves into the present.
    addItem("Reminder", "moved", now.addDays(-8), now.addDays(-6).addSecs(3600), "Stopped", 1);
    click(window, "cmdRefresh");
    // A week on from its stored times the "moved" item spans now: it starts a day ago and ends a
    // day and an hour ahead. It is listed second because its end is later than the end of
    // "current".
    EXPECT_EQ(names(window), QStringList({"current", "moved"}));
}

// A list loaded before the update would show the status the update then rewrites: a to-do
// whose completion date passed while the window was open would still read "Pending".
TEST_F(ReminderWindowTest, RefreshShowsTheStatusTheUpdateLeft) {
    const int due = addItem("ToDo", "due", now.addSecs(-3600), now.addSecs(3600), "Pending", 0);
    ReminderWindow* window = open(ReminderKind::ToDoList);
    auto* status = window->findChild<QComboBox*>("cbStatus");
    ASSERT_EQ(status->currentText(), "Pending");
    // The item's end was an hour ahead of `now`. Two hours on it has passed, so the status update
    // makes the status "Late", stored in the FilePath column.
    now = now.addSecs(2 * 3600);
    click(window, "cmdRefresh");
    EXPECT_EQ(db().scalar("SELECT FilePath FROM Object WHERE ObjectID = ?", {due}).toString(),
              "Late");
    EXPECT_EQ(names(window), QStringList({"due"}));
    EXPECT_EQ(status->currentText(), "") << "Late is not offered: the empty entry";
}

TEST_F(ReminderWindowTest, PropertiesKeepsOrRemovesTheRowByItsDates) {
    const int first = current("first");
    current("second");
    ReminderWindow* window = open();
    // The first item's end is moved behind the window's back, so only the Properties step can
    // notice it has ended.
    db().execute("UPDATE Object SET ObjDate2 = ? WHERE ObjectID = ?", {now.addDays(-1), first});
    click(window, "cmdProperties");
    // Row 1 was selected, so its ID is what Properties acts on. After that the row is dropped,
    // because its end has passed.
    EXPECT_EQ(state.SelectedObjectIDs, std::vector<std::int32_t>({first}));
    EXPECT_EQ(names(window), QStringList({"second"}));
    // The second press acts on "second", whose dates still span now, so it stays listed.
    click(window, "cmdProperties");
    EXPECT_EQ(names(window), QStringList({"second"}));
}

TEST_F(ReminderWindowTest, ASwitchOfCatalogueReloadsAndNoCatalogueCloses) {
    current("here");
    ReminderWindow* window = open();
    QPointer<ReminderWindow> watched(window);
    ASSERT_EQ(names(window), QStringList({"here"}));

    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    // The first catalogue is marked current before the switch, so the window sees the change from
    // that catalogue to the other.
    state.CurrentDbPath = path;
    ASSERT_NE(GetDatabase(state, other), nullptr);
    EXPECT_TRUE(names(window).isEmpty()) << "nothing of the first catalogue stays listed";
    {
        engine::Database& second = *GetDatabase(state, other);
        testing_support::AddObjectRow(second, 1, "Cabinet", "C", {});
        testing_support::AddObjectRow(second, 2, "Memo", "there", "C\\",
                                      {{"Type", "Reminder"},
                                       {"ObjDate1", now.addDays(-1)},
                                       {"ObjDate2", now.addDays(1)},
                                       {"FilePath", "Active"}});
    }
    // The window reloads only when events run, after the rows were added to the second catalogue.
    QApplication::processEvents();
    EXPECT_EQ(names(window), QStringList({"there"}));

    // An empty path leaves no catalogue open, which closes the window.
    GetDatabase(state, "");
    QApplication::processEvents();
    // Flushes deferred deletion, after which the guarded pointer reads null once the window is
    // gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(state.ReminderWindow, nullptr);
    EXPECT_TRUE(reminderItem.isEnabled());
}

TEST_F(ReminderWindowTest, ChoosingTheEmptyStatusStoresTheEmptyText) {
    const int id = addItem("ToDo", "to do", now.addDays(-1), now.addDays(1), "Pending");
    ReminderWindow* window = open(ReminderKind::ToDoList);
    ASSERT_EQ(names(window), QStringList({"to do"}));
    auto* box = window->findChild<QComboBox*>("cbStatus");
    // Index 0 is the empty entry. The status is then stored as an empty text, not as null.
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_FALSE(field(id, "FilePath").isNull()) << "no status at all would drop it from the list";
    EXPECT_EQ(status(id), "");
    click(window, "cmdRefresh");
    EXPECT_EQ(names(window), QStringList({"to do"}));
}

// A reminder's text of megabytes (another program puts no limit on it) is read only as far as
// it is shown, at every tick of the ticker and in the window's text box: the ticker's text and
// the box get its first characters, none cut in half.
TEST_F(ReminderWindowTest, ALongTextIsReadAsFarAsTheTickerAndTheWindowShowIt) {
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    // Each emoji is one surrogate pair, two UTF-16 units, so the text runs to 3,000,004 units. A
    // cut that split a pair would leave half a character.
    const QString text = QStringLiteral("Pay ") + emoji.repeated(1'500'000);
    current("long", "Active", {{"Description", text}});
    addItem("ToDo", "long to-do", now.addDays(-1), now.addDays(1), "Pending", 0,
            {{"Description", text}});
    EXPECT_EQ(DueTexts(db(), "Reminder", now),
              QStringList({CatalogueLeft(text, kShownTextLength)}));
    EXPECT_EQ(DueTexts(db(), "ToDo", now),
              QStringList({"Pending:- " + CatalogueLeft(text, kShownTextLength)}));

    ReminderWindow* window = open();
    ASSERT_EQ(names(window), QStringList({"long"}));
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("Reminder")->toPlainText(),
              CatalogueLeft(text, kShownMemoLength));
}

// The Properties dialog tells of a saved reminder through the notice; only the open window of
// that type answers, and only the selected item is shown again.
TEST_F(ReminderWindowTest, ASavedReminderIsShownAgainWhenItIsTheSelectedOne) {
    const int first = current("first", "Active", {{"Description", "old"}});
    const int second = current("second", "Active", {{"Description", "other"}});
    ReminderWindow* window = open();
    ASSERT_EQ(names(window), QStringList({"first", "second"}));
    select(window, 1);
    // Shows the selected item directly, so the text box holds "old" before any notice arrives.
    window->DisplayReminder(first);
    auto* text = window->findChild<QPlainTextEdit*>("Reminder");
    ASSERT_EQ(text->toPlainText(), "old");
    db().execute("UPDATE Object SET Description = 'saved' WHERE ObjectID = ?", {first});

    const struct {
        const char* type;
        int id;
        const char* shown;
    } notices[] = {
        {"ToDo", first, "old"}, {"Reminder", second, "old"}, {"Reminder", first, "saved"}};
    for (const auto& n : notices) {
        state.reminderSaved.raise(n.type, n.id);
        EXPECT_EQ(text->toPlainText(), n.shown) << n.type << " " << n.id;
    }
}

}  // namespace
