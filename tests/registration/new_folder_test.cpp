/*
 * Tests the New dialog's Cabinet, Folder and Database tabs against a real catalogue file in a
 * temporary folder. The fixture points the shared AppState at that file, fixes the clock, and
 * swaps in a fake file dialog. It also routes the explorer and caption hooks into fields the tests
 * can read. Each test drives widgets by object name through QTest, then checks rows in the Object
 * table and the requests recorded by the fake message box. NewCatalogueTest also queues the file
 * dialog's and the connect question's answers before the Database tab is selected, because the tab
 * asks both while the click is still being handled.
 */
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/login_digest.h"
#include "platform/clock.h"
#include "registration/new_folder_dialog.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/failing_vfs.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// When an assertion fails, gtest prints these values through this overload, with the list entries
// joined by " | " so each one stays visible.
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << texts.join(" | ").toStdString();
}

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::AddObjectRow;
using testing_support::FakeFileDialog;
using testing_support::FakeServices;

// Member order matters: folder is declared before path, so the temporary folder exists when path's
// initializer creates the catalogue inside it. fakes is declared first, so it outlives every other
// member.
class NewFolderTest : public ::testing::Test {
  protected:
    // The catalogue is created at construction, so each test starts from an empty Object table in
    // its own file.
    NewFolderTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        state.CurrentLoginName = "alice";
        // A format that does not read back as a date: the rows must not depend on it.
        state.ShortDateFormat = "d MMMM yyyy";
        // A fixed clock makes the dialog's date boxes and the RegisteredOn column predictable. The
        // tests expect RegisteredOn at midnight of that day, although the clock reads noon.
        platform::SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
        // From here on, every file dialog the code opens goes to files, which answers from its
        // queued answers and records each request in shown.
        platform::CurrentServices().setFileDialog(files);
        // The explorer hooks call the real explorer functions, so adds can be checked against a
        // live tree and list.
        state.hooks.clearExplorer = [this] { ClearExplorer(state); };
        state.hooks.closeExplorer = [this] { CloseExplorer(state); };
        // The captions are captured rather than applied, so a test can tell whether the dialog set
        // them at all. An empty passwordCaptions means the Security item was never touched.
        state.hooks.setMainCaption = [this](const QString& text) { mainCaption = text; };
        state.hooks.setPasswordMenuCaption = [this](const QString& text) {
            passwordCaptions << text;
        };
    }
    // The dialog is destroyed before the explorer is closed. The clock and file dialog are reset
    // so that later tests do not inherit them.
    ~NewFolderTest() override {
        dialog.reset();
        CloseExplorer(state);
        platform::SetClock({});
        platform::CurrentServices().setFileDialog(nullptr);
    }

    // The returned pointer is dereferenced without a check, so a test that calls this needs the
    // catalogue at path to open.
    engine::Database& db() { return *GetDatabase(state, path); }

    // Any earlier dialog is replaced. processEvents lets show-time handlers fill the boxes before
    // the test reads them.
    NewFolderDialog& open() {
        dialog = std::make_unique<NewFolderDialog>(state);
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    ExplorerWindow& explorer() {
        InitDisplay(state);
        return *LoadedExplorer();
    }

    // A missing widget records a failure naming it, but the pointer is still returned to the
    // caller.
    template <class T>
    T* child(const char* name) {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Sending key clicks instead of setText runs the same text-changed handlers as typing, which
    // is what enables or disables the Add buttons.
    void type(const char* box, const QString& text) {
        QLineEdit* edit = child<QLineEdit>(box);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Clicking the tab's rectangle goes through the same mouse path as the user. Index 0 is
    // Cabinet, 1 is Folder and 2 is Database.
    void clickTab(int index) {
        QTabBar* tabs = child<QTabBar>("TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        QCoreApplication::processEvents();
    }
    QString location() { return child<QLabel>("Label20")->text(); }
    // Runs `act` on the folder picker once it is shown.
    static void whenPickerShows(std::function<void(QWidget*)> act) {
        // The picker runs inside the click that opens it, so this must be armed before that click.
        // The timer polls every millisecond until a visible window named SelectFolder appears,
        // stops itself, and runs act once.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == "SelectFolder" && window->isVisible()) {
                    poll->deleteLater();
                    poll->stop();
                    act(window);
                    return;
                }
            }
        });
        poll->start(1);
    }

    engine::RowSet rowOf(int id) {
        return db().openRecordset("SELECT * FROM Object WHERE ObjectID = ?", {id});
    }
    int rowCount() { return db().scalar("SELECT count(*) FROM Object").toInt(); }
    // With nothing shown, a default request is returned, so the checks fail on their values
    // instead of indexing an empty list.
    platform::MessageBoxRequest lastBox() {
        const auto& shown = fakes.messageBox().shown();
        return shown.empty() ? platform::MessageBoxRequest{} : shown.back();
    }

    static QStringList names(const ItemList* list) {
        QStringList result;
        for (int i = 0; i < list->rowCount(); ++i)
            result << list->text(i, 0);
        return result;
    }
    // Tree nodes keep their full path key, such as "A\\alpha\\", under Qt::UserRole.
    static QStringList childKeys(QTreeWidgetItem* node) {
        QStringList keys;
        for (int i = 0; i < node->childCount(); ++i)
            keys << node->child(i)->data(0, Qt::UserRole).toString();
        return keys;
    }

    FakeServices fakes;
    testing_support::TempFolder folder;
    QString path;
    AppState state;
    // This is shared with the services registry, and tests push answers into it after
    // construction.
    std::shared_ptr<FakeFileDialog> files = std::make_shared<FakeFileDialog>();
    std::unique_ptr<NewFolderDialog> dialog;
    QString mainCaption;
    QStringList passwordCaptions;
};

// The first cabinet takes ObjectID 1 and is its own master (MasterID 1) with no container. Every
// optional column stays null. After the add, the name box is emptied, Add is disabled, and the
// date box is refilled, so the next cabinet gets ObjectID 2.
TEST_F(NewFolderTest, FirstCabinetIsItsOwnMasterWithCreatorAndTodayAndNoFlags) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "New");
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "1 June 2026");
    EXPECT_FALSE(child<QPushButton>("Command1")->isEnabled());
    type("Text3", "Home");
    child<QPlainTextEdit>("CabinetKeywords")->setPlainText("house");
    child<QPlainTextEdit>("Text7")->setPlainText("at home");
    click("Command1");

    const engine::RowSet row = rowOf(1);
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row["MasterID"].toInt(), 1);
    EXPECT_EQ(row["ObjectType"].toString(), "Cabinet");
    EXPECT_EQ(row["ObjectName"].toString(), "Home");
    EXPECT_TRUE(row["ObjectContainer"].isNull());
    EXPECT_EQ(row["Creator"].toString(), "alice");
    EXPECT_EQ(row["RegisteredOn"].toDateTime(), QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
    EXPECT_EQ(row["Modified"].toDateTime(), row["RegisteredOn"].toDateTime());
    EXPECT_EQ(row["Keywords"].toString(), "house");
    EXPECT_EQ(row["Description"].toString(), "at home");
    for (const char* unset :
         {"Migrated", "Archived", "Restored", "Published", "Favourite", "LastAccessed"})
        EXPECT_TRUE(row[unset].isNull()) << unset;
    EXPECT_TRUE(fakes.messageBox().shown().empty());

    // The page is ready for the next cabinet, which takes the next identifier.
    EXPECT_EQ(child<QLineEdit>("Text3")->text(), "");
    EXPECT_FALSE(child<QPushButton>("Command1")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "1 June 2026");
    type("Text3", "Work");
    click("Command1");
    EXPECT_EQ(rowOf(2)["ObjectName"].toString(), "Work");
}

// In a catalogue without cabinets the Folder tab leaves the cabinet page in view; a cabinet
// added from it prepares the cabinet page for the next one, so its Add can be enabled again.
TEST_F(NewFolderTest, ACabinetAddedAfterTheFolderTabWasChosenLeavesThePageReady) {
    // Tab 1 is clicked while no cabinet exists, yet the cabinet boxes are the ones typed into
    // here.
    open();
    clickTab(1);
    type("Text3", "Home");
    click("Command1");
    ASSERT_EQ(rowOf(1)["ObjectName"].toString(), "Home");
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "1 June 2026");
    type("Text3", "Work");
    EXPECT_TRUE(child<QPushButton>("Command1")->isEnabled());
    click("Command1");
    EXPECT_EQ(rowOf(2)["ObjectName"].toString(), "Work");
}

// Each case clears the fake first, so exactly one refusal is expected per attempt. The match is
// case-insensitive: "HOME" clashes with "Home". After each refusal the name box is empty and Add
// is disabled, and the row count stays at the one seeded cabinet.
TEST_F(NewFolderTest, CabinetNamesThatClashOrCannotBePathsAreRefusedWithTheCriticalIcon) {
    AddObjectRow(db(), 1, "Cabinet", "Home", {});
    const QString longName(100, 'x');
    const struct {
        QString typed;
        QString text;
    } cases[] = {{"HOME", "HOME  already exists."},
                 {"A\\B",
                  "\"A\\B\" is not a valid name: a name may not be blank or contain a "
                  "backslash."},
                 {"   ",
                  "\"   \" is not a valid name: a name may not be blank or contain a "
                  "backslash."}};
    open();
    for (const auto& c : cases) {
        fakes.messageBox().clear();
        type("Text3", c.typed);
        click("Command1");
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u) << c.typed.toStdString();
        EXPECT_EQ(lastBox().text, c.text);
        EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
        EXPECT_EQ(lastBox().buttons, MsgButtons::OK);
        EXPECT_EQ(lastBox().title, "Tarvel VYX");
        EXPECT_EQ(child<QLineEdit>("Text3")->text(), "");
        EXPECT_FALSE(child<QPushButton>("Command1")->isEnabled());
    }
    EXPECT_EQ(rowCount(), 1);
}

// The seed puts Docs under A only. So "docs" is refused in A, while "Docs" in B is later accepted
// as row 4, with MasterID equal to its own ID.
TEST_F(NewFolderTest, FolderNameClashesOnlyInItsOwnLocationAndTheRefusalHasNoIcon) {
    AddObjectRow(db(), 1, "Cabinet", "A", {});
    AddObjectRow(db(), 2, "Cabinet", "B", {});
    AddObjectRow(db(), 3, "Folder", "Docs", "A\\");
    open();
    clickTab(1);
    // With the explorer closed the location is the newest cabinet.
    EXPECT_EQ(location(), "B\\");
    EXPECT_EQ(child<QLineEdit>("Text10")->text(), "1 June 2026");

    // Pick cabinet A in the folder picker.
    whenPickerShows([](QWidget* picker) {
        auto* tree = picker->findChild<QTreeWidget*>("Folders");
        QTreeWidgetItem* a = tree->findItems("A", Qt::MatchExactly).value(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(a).center());
        QTest::mouseClick(picker->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    click("Command3");
    EXPECT_EQ(location(), "A\\");

    type("Text8", "docs");
    click("Command4");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(lastBox().text, "docs  already exists.");
    EXPECT_EQ(lastBox().icon, MsgIcon::None);
    EXPECT_EQ(lastBox().title, "Tarvel VYX");
    EXPECT_EQ(child<QLineEdit>("Text8")->text(), "");
    EXPECT_EQ(rowCount(), 3);

    // A pick made elsewhere meanwhile does not move the location.
    state.PickedFolderPath = "B\\";
    dialog->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(location(), "A\\");
    // Nor when the picker is left through its close box.
    whenPickerShows([](QWidget* picker) { picker->close(); });
    click("Command3");
    EXPECT_EQ(location(), "A\\");

    type("Text8", "Sub\\Deeper");
    click("Command4");
    EXPECT_EQ(lastBox().text,
              "\"Sub\\Deeper\" is not a valid name: a name may not be blank or "
              "contain a backslash.");
    EXPECT_EQ(rowCount(), 3);

    // The picker's Cancel empties the location, which holds the Add back.
    whenPickerShows([](QWidget* picker) {
        QTest::mouseClick(picker->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    });
    click("Command3");
    EXPECT_EQ(location(), "");
    type("Text8", "Docs");
    EXPECT_FALSE(child<QPushButton>("Command4")->isEnabled());

    // A fresh dialog with the shared pick cleared falls back to the newest cabinet again.
    dialog.reset();
    state.PickedFolderPath.clear();
    open();
    clickTab(1);
    type("Text8", "Docs");
    click("Command4");
    const engine::RowSet added = rowOf(4);
    ASSERT_EQ(added.recordCount(), 1);
    EXPECT_EQ(added["ObjectType"].toString(), "Folder");
    EXPECT_EQ(added["ObjectContainer"].toString(), "B\\");
    EXPECT_EQ(added["MasterID"].toInt(), 4);
    EXPECT_EQ(added["Creator"].toString(), "alice");
    EXPECT_EQ(added["RegisteredOn"].toDateTime(), QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
    EXPECT_TRUE(added["Favourite"].isNull());
    EXPECT_EQ(child<QLineEdit>("Text8")->text(), "");
    EXPECT_EQ(location(), "B\\") << "the location stays for the next folder";
}

// The explorer is opened before the dialog, so the Folder tab's default location is the explorer's
// current folder, A. The list mixes folders and the memo, in the order alpha, Zulu, note.
TEST_F(NewFolderTest, AddsAppearInTheExplorerWhoseListFollowsItsCurrentFolder) {
    AddObjectRow(db(), 1, "Cabinet", "A", {});
    AddObjectRow(db(), 2, "Folder", "Zulu", "A\\");
    AddObjectRow(db(), 3, "Memo", "note", "A\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    open();
    clickTab(1);
    EXPECT_EQ(location(), "A\\") << "the explorer's current folder";
    type("Text8", "alpha");
    click("Command4");

    QTreeWidgetItem* node = form.node("A\\alpha\\");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "alpha");
    EXPECT_EQ(node->data(0, Qt::UserRole + 1).toString(), "folder");
    // The new node is placed in order among its siblings, ahead of Zulu.
    EXPECT_EQ(childKeys(form.node("A\\")), QStringList({"A\\alpha\\", "A\\Zulu\\"}));
    EXPECT_EQ(names(form.list()), QStringList({"alpha", "Zulu", "note"})) << "parent re-listed";
    EXPECT_FALSE(state.TreeHasFocus);

    // A new cabinet is selected and listed, empty, as the explorer's current folder.
    clickTab(0);
    type("Text3", "Box");
    click("Command1");
    // Cabinet keys end in a backslash and sit at the top level, with no parent.
    QTreeWidgetItem* cabinet = form.node("Box\\");
    ASSERT_NE(cabinet, nullptr);
    EXPECT_EQ(cabinet->parent(), nullptr);
    EXPECT_EQ(form.tree()->currentItem(), cabinet);
    EXPECT_EQ(ExplorerCurrentFolder(), "Box\\");
    EXPECT_EQ(form.list()->rowCount(), 0);
    EXPECT_FALSE(state.TreeHasFocus);
}

// The current folder is built from 100-character names to push the path near its field limit.
TEST_F(NewFolderTest, FolderAddsThatCannotBeWrittenLeaveTheTreeAndTheEntryAsTheyWere) {
    AddObjectRow(db(), 1, "Cabinet", "A", {});
    const QString deep = "A\\" + QString(100, 'd') + "\\";
    AddObjectRow(db(), 2, "Folder", QString(100, 'd'), "A\\");
    AddObjectRow(db(), 3, "Folder", QString(100, 'e'), deep);
    ExplorerWindow& form = explorer();
    open();

    // A path longer than its field is refused, naming the folder.
    SetExplorerCurrentFolder(deep + QString(100, 'e') + "\\");
    clickTab(1);
    const QString tooLong(60, 'n');
    type("Text8", tooLong);
    click("Command4");
    EXPECT_EQ(lastBox().text,
              tooLong + " cannot be added: its path would be longer than 255 characters.");
    EXPECT_EQ(rowCount(), 3);

    // The location's row went away behind the dialog's back.
    SetExplorerCurrentFolder("A\\");
    clickTab(1);
    // The location's cabinet row is deleted behind the dialog. The add is refused, and the typed
    // name stays for another try.
    db().execute("DELETE FROM Object WHERE ObjectID = 1");
    type("Text8", "Kept");
    click("Command4");
    EXPECT_EQ(lastBox().text, "A\\ does not exist.");
    EXPECT_EQ(lastBox().icon, MsgIcon::None);
    EXPECT_EQ(child<QLineEdit>("Text8")->text(), "Kept");
    EXPECT_EQ(rowCount(), 2);

    // The insert itself fails: no node, and the typed fields stay.
    AddObjectRow(db(), 1, "Cabinet", "A", {});
    db().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Object BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    clickTab(1);
    type("Text8", "Kept");
    child<QPlainTextEdit>("FolderKeywords")->setPlainText("words");
    fakes.messageBox().clear();
    click("Command4");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(lastBox().text.startsWith("Error # ")) << lastBox().text.toStdString();
    EXPECT_EQ(form.node("A\\Kept\\"), nullptr);
    EXPECT_EQ(child<QLineEdit>("Text8")->text(), "Kept");
    EXPECT_EQ(child<QPlainTextEdit>("FolderKeywords")->toPlainText(), "words");
}

// A New dialog left open when another catalogue has become current adds nothing to either.
TEST_F(NewFolderTest, AnAddAfterTheCatalogueChangedSaysSoAndWritesNothing) {
    // Making the second catalogue current between typing and Add must stop the add. Neither file
    // gains a row.
    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    open();
    type("Text3", "Box");
    GetDatabase(state, other);
    click("Command1");
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList(
                  {"The cabinet cannot be added: the catalogue " + path + " is no longer open."}));
    EXPECT_EQ(GetDatabase(state, other)->scalar("SELECT count(*) FROM Object").toInt(), 0);
    EXPECT_EQ(GetDatabase(state, path)->scalar("SELECT count(*) FROM Object").toInt(), 0);
}

// The Database tab: the file dialog's answer and the connect question's.
class NewCatalogueTest : public NewFolderTest {
  protected:
    // The catalogue in use gets a stored login whose password was typed at connect time. This lets
    // tests see whether that password survives a switch.
    NewCatalogueTest() {
        newPath = folder.path("new.vyx");
        // The catalogue in use has a login, and its password was typed at connecting.
        db().insert("UserTab",
                    {{"LoginName", "alice"}, {"LoginPassword", DigestLoginPassword("secret")}});
        state.CurrentLoginPassword = "secret";
        // notices records the current path at each catalogueChanged signal. busyNotices records it
        // only when an operation is in progress at that moment.
        state.catalogueChanged.listen([this] {
            notices << state.CurrentDbPath;
            if (state.operationInProgress())
                busyNotices << state.CurrentDbPath;
        });
    }
    // Selects the Database tab and answers the connect question.
    void createWith(const QString& chosen, MsgAnswer answer) {
        // An empty choice queues no answer. CancelInTheFileDialogClosesTheDialog relies on that
        // being read as Cancel. Answers are queued before open and the tab click, because the tab
        // asks both questions during the click.
        if (!chosen.isEmpty())
            files->answers.push_back(chosen);
        fakes.messageBox().answer(answer);
        open();
        clickTab(2);
    }
    bool asked() {
        return fakes.messageBox().texts().contains("Do you want to connect with this database?");
    }
    QString newPath;
    QStringList notices;
    QStringList busyNotices;
};

// Cancel in the file dialog hides the New dialog, asks nothing, and leaves both the current and
// pending paths as they were.
TEST_F(NewCatalogueTest, CancelInTheFileDialogClosesTheDialog) {
    createWith("", MsgAnswer::Yes);
    ASSERT_EQ(files->shown.size(), 1u);
    EXPECT_EQ(files->shown[0].title, "Create Database");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(asked());
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_EQ(state.PendingDbPath, "");
}

// No still leaves the new file on disk, with a single login whose password column is null. It is
// opened here with DatabasePassword() to check that.
TEST_F(NewCatalogueTest, NoKeepsTheCatalogueInUseWithItsOwnSecurityItem) {
    createWith(newPath, MsgAnswer::No);
    ASSERT_TRUE(asked());
    const auto& question = fakes.messageBox().shown().back();
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.title, "Tarvel VYX");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(state.CurrentDbPath, path);
    ASSERT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDb->path(), path);
    EXPECT_EQ(state.PendingDbPath, "");
    EXPECT_TRUE(passwordCaptions.isEmpty()) << "the Security item keeps what it read";
    EXPECT_EQ(mainCaption, "");
    EXPECT_FALSE(state.operationInProgress());
    EXPECT_TRUE(notices.isEmpty()) << "the new file was never made the current catalogue";

    const auto created = engine::Database::open(newPath, DatabasePassword());
    const engine::RowSet users = created->openRecordset("SELECT * FROM UserTab");
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_EQ(users["LoginName"].toString(), "admin");
    EXPECT_TRUE(users["LoginPassword"].isNull());
}

// Yes switches to the new file and empties the explorer. It leaves the dialog on the cabinet page,
// waiting for the first cabinet, which takes ObjectID 1. The creator is still the earlier login,
// and the old file keeps its one row.
TEST_F(NewCatalogueTest, YesMakesTheNewFileCurrentAndWaitsForItsFirstCabinet) {
    AddObjectRow(db(), 1, "Cabinet", "Old", {});
    ExplorerWindow& form = explorer();
    createWith(newPath, MsgAnswer::Yes);
    ASSERT_TRUE(asked());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.CurrentDbPath, newPath);
    EXPECT_EQ(notices.value(notices.size() - 1), newPath);
    EXPECT_EQ(state.PendingDbPath, newPath);
    EXPECT_EQ(passwordCaptions.value(passwordCaptions.size() - 1), "Add Login/Password");
    EXPECT_EQ(mainCaption, "new - Tarvel VYXView");
    EXPECT_EQ(form.tree()->topLevelItemCount(), 0) << "the explorer was emptied";
    EXPECT_EQ(child<QTabBar>("TabStrip1")->currentIndex(), 0);
    EXPECT_TRUE(child<QWidget>("cabinetPage")->isVisible());
    EXPECT_FALSE(state.operationInProgress());

    type("Text3", "First");
    click("Command1");
    const engine::RowSet first = GetDatabase(state, newPath)->openRecordset("SELECT * FROM Object");
    ASSERT_EQ(first.recordCount(), 1);
    EXPECT_EQ(first["ObjectID"].toInt(), 1);
    EXPECT_EQ(first["Creator"].toString(), "alice") << "the login of the earlier catalogue";
    EXPECT_EQ(GetDatabase(state, path)->scalar("SELECT count(*) FROM Object").toInt(), 1);
}

// Both targets fail to be created: a parent folder that does not exist, and a 300-character file
// name. The failure is shown, no connect question follows, and the previous catalogue stays
// current.
TEST_F(NewCatalogueTest, AFileThatCouldNotBeMadeReopensThePreviousCatalogueWithoutAQuestion) {
    // A folder that is not there, and a name longer than the file system takes.
    for (const QString& target :
         {folder.path("missing/new.vyx"), folder.path(QString(300, 'o') + ".vyx")}) {
        fakes.messageBox().clear();
        createWith(target, MsgAnswer::Yes);
        EXPECT_FALSE(asked()) << target.toStdString();
        EXPECT_FALSE(fakes.messageBox().shown().empty()) << "the failure was shown";
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(state.CurrentDbPath, path);
        ASSERT_NE(state.CurrentDb, nullptr);
        EXPECT_EQ(state.CurrentDb->path(), path);
        EXPECT_EQ(state.PendingDbPath, "");
        EXPECT_FALSE(state.operationInProgress());
    }
}

// Until the user answers Yes, the catalogue in use is not touched: not switched away from and
// back (which would empty the clipboard and reload the reminder windows), not let go of when
// the new file was to replace it but could not be made, and its Security item stays.
TEST_F(NewCatalogueTest, NothingOfTheCatalogueInUseChangesUntilYes) {
    // The second case aims the new file at the open catalogue's own path, with a disk-full fault
    // armed. For that case, no connect question is expected.
    AddObjectRow(db(), 1, "Cabinet", "Old", {});
    ExplorerWindow& form = explorer();
    const struct {
        const char* name;
        bool overTheOpenFile;  // the new file is to replace the open one, on a full disk
        MsgAnswer answer;
    } cases[] = {{"No", false, MsgAnswer::No}, {"failed over the open file", true, MsgAnswer::Yes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Database* before = GetDatabase(state, path);
        notices.clear();
        fakes.messageBox().clear();
        std::optional<testing_support::FailingFileLayer> disk;
        if (c.overTheOpenFile) {
            disk.emplace();
            disk->arm(testing_support::FileFault::DiskFull, 1, true);
        }
        // The fault layer is released right after, so only the creation attempt runs under it.
        createWith(c.overTheOpenFile ? path : newPath, c.answer);
        disk.reset();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(asked(), !c.overTheOpenFile);
        EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
        EXPECT_EQ(state.CurrentDbPath, path);
        // Comparing raw pointers checks that the connection object is the same one, not a reopened
        // copy.
        EXPECT_EQ(state.CurrentDb.get(), before) << "the same connection, never reopened";
        EXPECT_NE(form.node("Old\\"), nullptr) << "the explorer still shows the catalogue";
        EXPECT_TRUE(passwordCaptions.isEmpty()) << passwordCaptions.join("|").toStdString();
        EXPECT_EQ(state.CurrentLoginPassword, "secret");
        EXPECT_EQ(GetDatabase(state, path)->scalar("SELECT count(*) FROM Object").toInt(), 1);
    }
}

// After Yes the login typed for the earlier catalogue is not the new one's: a later No leaves
// the Security item as the new catalogue has it.
TEST_F(NewCatalogueTest, YesForgetsThePasswordTypedForTheEarlierCatalogue) {
    // After Yes the typed password is cleared. A later No must leave the Security caption alone
    // instead of restoring the earlier catalogue's caption.
    createWith(newPath, MsgAnswer::Yes);
    ASSERT_EQ(state.CurrentDbPath, newPath);
    EXPECT_EQ(state.CurrentLoginPassword, "");
    EXPECT_EQ(passwordCaptions.value(passwordCaptions.size() - 1), "Add Login/Password");

    passwordCaptions.clear();
    createWith(folder.path("third.vyx"), MsgAnswer::No);
    EXPECT_EQ(state.CurrentDbPath, newPath);
    EXPECT_TRUE(passwordCaptions.isEmpty()) << passwordCaptions.join("|").toStdString();
}

// A file dialog that selects the Database tab again while it is open.
class ReselectingFileDialog : public FakeFileDialog {
  public:
    // Before answering, this clicks the Database tab again in any visible New dialog, so the tab
    // handler runs while a file dialog is still open.
    QString run(const platform::FileDialogRequest& request) override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "newFolder" && window->isVisible()) {
                auto* tabs = window->findChild<QTabBar*>("TabStrip1");
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            }
        }
        return FakeFileDialog::run(request);
    }
};

// No catalogue is current when the dialog is built, so both pages start hidden. Showing the dialog
// triggers the file dialog. The reentrant click and the later Folder tab click must not open a
// second one, so exactly one request is recorded.
TEST_F(NewCatalogueTest, WithoutACatalogueEveryTabLeadsToOneFileDialog) {
    auto reselecting = std::make_shared<ReselectingFileDialog>();
    reselecting->answers.push_back(newPath);
    platform::CurrentServices().setFileDialog(reselecting);
    // This runs before the dialog is constructed, so the constructor sees no current catalogue.
    GetDatabase(state, "");
    fakes.messageBox().answer(MsgAnswer::Yes);
    dialog = std::make_unique<NewFolderDialog>(state);
    EXPECT_TRUE(child<QWidget>("cabinetPage")->isHidden());
    EXPECT_TRUE(child<QWidget>("folderPage")->isHidden());
    // Showing the dialog gives the tab strip the focus, which leads to the file dialog as the
    // Folder tab does; the second way finds a catalogue current and asks nothing more.
    dialog->show();
    QCoreApplication::processEvents();
    clickTab(1);
    EXPECT_EQ(reselecting->shown.size(), 1u);
    EXPECT_EQ(state.CurrentDbPath, newPath);
    EXPECT_TRUE(child<QWidget>("cabinetPage")->isVisible());
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "1 June 2026");
}

}  // namespace
