/*
 * Tests MainWindow by swapping in fakes for the file dialog, message box and shell, and by
 * replacing the window's targets() hooks with lambdas that record calls or throw. Each test builds
 * catalogue files in a temporary folder, opens them through Connect or a menu item, then checks
 * AppState, the window title and which menu items and toolbar buttons are enabled. The fixture
 * installs the fake file dialog before it builds the window and destroys the window before
 * removing the dialog. Parameterised suites run the same checks with and without a login, for two
 * engine error numbers, and with zero or one printer.
 */
#include "app/main_window.h"
#include "app/command_mask.h"
#include "app/toolbar_icons.h"
#include "app/toolbar_table.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/login_digest.h"
#include "platform/help_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/fake_platform.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using platform::MsgAnswer;
using testing_support::FakeFileDialog;
using testing_support::FakeServices;
using testing_support::FakeShell;
using testing_support::TempFolder;

class MainWindowTest : public ::testing::Test {
  protected:
    // The fake dialog is installed before the window is built. printerCount captures this and
    // reads the printers field on each call, so a test sets printers before ApplyCommandMask and
    // the window sees the new count.
    MainWindowTest() {
        platform::CurrentServices().setFileDialog(dialog);
        window = std::make_unique<MainWindow>(state);
        window->targets().printerCount = [this] { return printers; };
    }
    ~MainWindowTest() override {
        // The window goes first, while the fake dialog is still installed; the service is then
        // cleared so a later test does not inherit it.
        window.reset();
        platform::CurrentServices().setFileDialog(nullptr);
    }

    // A catalogue file; with a cabinet row when `rows`, with a login when `password` is set.
    QString catalogue(const QString& name, bool rows, const char* password = nullptr) {
        // The catalogue file lives in the temporary folder, so each test starts from a fresh file
        // with no rows.
        const QString path = testing_support::MakeCatalogue(folder.path(name));
        auto db = engine::Database::open(path, DatabasePassword());
        // The cabinet row has ObjectID 1 and MasterID 1.
        if (rows)
            db->insert("Object", {{"ObjectID", 1},
                                  {"MasterID", 1},
                                  {"ObjectType", "Cabinet"},
                                  {"ObjectName", "Home"}});
        // The password is stored only as its digest, under the login name Owner, which is the name
        // typeAtLogin supplies.
        if (password)
            db->insert("UserTab",
                       {{"LoginName", "Owner"},
                        {"LoginPassword", DigestLoginPassword(QString::fromLatin1(password))}});
        return path;
    }

    // The login window, typing the given password ("" closes it without typing).
    void typeAtLogin(const QString& password) {
        // The prompt hook fills the state as the login window would. typeAtLogin("s3cret") sets
        // the name Owner and the password s3cret. An empty string leaves both empty, which the
        // window treats as a given-up login.
        window->targets().loginPrompt = [password](AppState& s, const QString&) {
            s.CurrentLoginName = password.isEmpty() ? QString() : QStringLiteral("Owner");
            s.CurrentLoginPassword = password;
        };
    }

    bool enabled(const char* name, int index = -1) const {
        QAction* item = window->menuItem(QString::fromLatin1(name), index);
        // A missing item is reported as a test failure, and false is returned rather than
        // dereferencing null.
        EXPECT_NE(item, nullptr) << name;
        return item && item->isEnabled();
    }

    // Triggers a menu item and answers the modal window it opens by closing it; returns that
    // window's name.
    QString modalOpenedBy(QAction* item) {
        QString opened;
        // trigger() blocks inside the modal's own event loop, so this zero timer fires while the
        // modal is active. It records the modal's name and closes it, letting trigger() return. If
        // no modal opens, opened stays empty.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        item->trigger();
        return opened;
    }

    // Declared first, so the fakes exist before the window is built and outlive it.
    FakeServices fakes;
    TempFolder folder;
    AppState state;
    std::shared_ptr<FakeFileDialog> dialog = std::make_shared<FakeFileDialog>();
    std::unique_ptr<MainWindow> window;
    // With the default of zero, the print-report controls stay disabled unless a test raises it.
    int printers = 0;
};

TEST_F(MainWindowTest, CancelInTheDialogKeepsTheOpenCatalogue) {
    const QString path = catalogue("home.vyx", true);
    window->Connect(path);
    ASSERT_TRUE(state.DbConnected);

    // No answer is queued in the fake dialog. shown records one entry per dialog call together
    // with its title.
    window->menuItem("mnufile_connect")->trigger();  // the dialog answers Cancel
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].title, "Open Database");
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_TRUE(state.DbConnected);
    EXPECT_TRUE(state.OpenWindows & open_window::Explorer) << "the explorer keeps showing it";
    EXPECT_TRUE(enabled("mnufile_register"));
}

TEST_F(MainWindowTest, GivenUpLoginLeavesNoCatalogueOnScreenAndOnlyTheAlwaysCommands) {
    window->Connect(catalogue("first.vyx", true));
    ASSERT_TRUE(window->targets().explorerSnapshot().loaded);
    const QString locked = catalogue("locked.vyx", true, "s3cret");
    // Closing the login window without a name, then Cancel on the invalid-login box, gives up the
    // connect to the locked catalogue.
    typeAtLogin("");
    fakes.messageBox().answer(MsgAnswer::Cancel);  // "Invalid Login Name or Password."

    window->Connect(locked);
    EXPECT_EQ(state.CurrentDbPath, "");
    EXPECT_FALSE(state.DbConnected);
    // Nothing of the catalogue that was open before stays on screen.
    EXPECT_FALSE(window->targets().explorerSnapshot().loaded) << "its tree is gone";
    EXPECT_EQ(state.OpenWindows & open_window::Explorer, 0);
    EXPECT_TRUE(window->windowTitle().startsWith("Tarvel VYX"))
        << window->windowTitle().toStdString();
    EXPECT_FALSE(window->windowTitle().contains("first"));
    // These commands stay enabled with no catalogue. The next four need one.
    for (const char* name : {"mnufile_create", "mnufile_connect", "mnuexplore", "mnutool_adSearch"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : {"mnufile_register", "mnulogin", "mnutool_backupDB", "mnufile_search"})
        EXPECT_FALSE(enabled(name)) << name;
}

struct LoginCase {
    std::string name;
    // This field also decides whether the test answers the login prompt.
    const char* password;  // of the catalogue; nullptr for none
    const char* caption;
    const char* window;  // what the Security item opens
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class SecurityCaptionTest : public MainWindowTest,
                            public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SecurityCaptionTest, FollowsWhetherALoginPasswordWasTyped) {
    const LoginCase& c = GetParam();
    // Only a catalogue with a password asks for a login, so only then is the prompt hook set.
    if (c.password)
        typeAtLogin(QString::fromLatin1(c.password));
    window->Connect(catalogue("home.vyx", true, c.password));
    ASSERT_TRUE(state.DbConnected);
    QAction* security = window->menuItem("mnupassword");
    EXPECT_EQ(security->text(), c.caption);
    EXPECT_TRUE(enabled("mnulogin"));
    // modalOpenedBy returns the object name of the dialog that Security opened and closes it.
    EXPECT_EQ(modalOpenedBy(security), c.window);
}

// The case name becomes the test's name suffix, as in
// Logins/SecurityCaptionTest.FollowsWhetherALoginPasswordWasTyped/WithLogin.
INSTANTIATE_TEST_SUITE_P(
    Logins, SecurityCaptionTest,
    ::testing::Values(LoginCase{"WithoutLogin", nullptr, "Add Login/Password", "FrmCreateLogin"},
                      LoginCase{"WithLogin", "s3cret", "Change Password", "FrmChangePwd"}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, EmptyCatalogueOpensTheNewDialogAfterTheExplorerAndBeforeConnected) {
    QStringList calls;
    // Each call records the state at that moment. The expected "new owner=0 connected=0
    // explorer=1" means a null owner, DbConnected not yet set and the Explorer bit already set.
    window->targets().showNewFolder = [&](QWidget* owner) {
        calls << QStringLiteral("new owner=%1 connected=%2 explorer=%3")
                     .arg(owner != nullptr)
                     .arg(state.DbConnected)
                     .arg(bool(state.OpenWindows & open_window::Explorer));
    };
    window->Connect(catalogue("empty.vyx", false));
    EXPECT_EQ(calls, QStringList({"new owner=0 connected=0 explorer=1"}));
    EXPECT_TRUE(state.DbConnected);
    // An empty catalogue enables Security and Backup but not Search or Register.
    EXPECT_TRUE(enabled("mnulogin"));
    EXPECT_TRUE(enabled("mnutool_backupDB"));
    EXPECT_FALSE(enabled("mnufile_search"));
    EXPECT_FALSE(enabled("mnufile_register"));

    calls.clear();
    // A catalogue that has a cabinet row does not open the New dialog.
    window->Connect(catalogue("full.vyx", true));
    EXPECT_TRUE(calls.isEmpty());
}

// A first run: the catalogue is empty, and the New dialog stays open past a tick while the
// first cabinet and a due reminder are added. Once it is closed the wake-up timer runs, and the
// next tick shows the reminder.
TEST_F(MainWindowTest, TheTickerRunsAfterANewDialogThatOutlastedATick) {
    auto* wakeup = window->findChild<QTimer*>("WakeupTimer");
    ASSERT_NE(wakeup, nullptr);
    bool stoppedMeanwhile = false;
    // Inside the dialog, the timer is started at 1 ms and the test waits 30 ms so at least one
    // tick fires. stoppedMeanwhile is true when that tick stopped the timer.
    window->targets().showNewFolder = [&](QWidget*) {
        wakeup->start(1);
        QTest::qWait(30);
        stoppedMeanwhile = !wakeup->isActive();
        // The rows are added to the open database while the dialog is still up, as a user creating
        // the first cabinet would.
        engine::Database& db = *GetDatabase(state, state.CurrentDbPath);
        testing_support::AddObjectRow(db, 1, "Cabinet", "Home", {});
        const QDateTime now = QDateTime::currentDateTime();
        // The reminder runs from yesterday to tomorrow, so it is current at the next tick.
        testing_support::AddObjectRow(db, 2, "Memo", "call", "Home\\",
                                      {{"Type", "Reminder"},
                                       {"FilePath", ""},
                                       {"ObjDate1", now.addDays(-1)},
                                       {"ObjDate2", now.addDays(1)}});
    };
    window->Connect(catalogue("empty.vyx", false));
    EXPECT_TRUE(stoppedMeanwhile) << "the tick in the dialog found the connect step unfinished";
    EXPECT_TRUE(wakeup->isActive());
    EXPECT_EQ(wakeup->interval(), 5000);
    // The tick is called directly rather than waiting out the 5000 ms interval.
    window->targets().wakeupTick(*wakeup, *window->statusBar());
    EXPECT_EQ(window->statusPanel("Reminder")->text(), "Reminder: call");
}

// Yes in the New dialog's Database tab connects as File > Open Database does: the explorer is
// shown, the catalogue counts as connected and the wake-up timer runs, while the one New
// dialog stays open for the first cabinet.
TEST_F(MainWindowTest, TheNewDialogsYesConnectsAsOpenDatabaseDoes) {
    // The window is shown so that the top-level visibility checks in the poll below see real
    // windows.
    window->show();
    auto* wakeup = window->findChild<QTimer*>("WakeupTimer");
    ASSERT_NE(wakeup, nullptr);
    // The timer is stopped here, so ticking can only be true if the connect step restarts it.
    wakeup->stop();
    const QString made = folder.path("made.vyx");
    // The queued answer becomes the path the New dialog creates. Yes answers the question about
    // connecting with it.
    dialog->answers.push_back(made);
    fakes.messageBox().answer(MsgAnswer::Yes);
    struct {
        bool seen = false, connected = false, explorer = false, ticking = false;
        int newDialogs = 0;
    } after;
    QTimer poll;
    // This poll runs every 5 ms inside the New dialog's modal loop. It waits until the cabinet
    // page is visible and CurrentDbPath is the new file, takes a snapshot, then closes the dialog
    // so trigger() returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* shown = nullptr;
        int dialogs = 0;
        // Visible New dialogs are counted so that a second one would show up as 2.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "newFolder" && top->isVisible()) {
                ++dialogs;
                shown = top;
            }
        }
        QWidget* page = shown ? shown->findChild<QWidget*>("cabinetPage") : nullptr;
        if (!page || !page->isVisible() || state.CurrentDbPath != made)
            return;
        poll.stop();
        after = {true, state.DbConnected,
                 window->targets().explorerSnapshot().loaded &&
                     (state.OpenWindows & open_window::Explorer),
                 wakeup->isActive(), dialogs};
        shown->close();
    });
    poll.start(5);
    window->menuItem("mnufile_create")->trigger();

    // On failure, the current path and every message box text are printed.
    ASSERT_TRUE(after.seen) << state.CurrentDbPath.toStdString() << " / "
                            << fakes.messageBox().texts().join("|").toStdString();
    EXPECT_TRUE(after.connected);
    EXPECT_TRUE(after.explorer);
    EXPECT_TRUE(after.ticking);
    EXPECT_EQ(after.newDialogs, 1);
    EXPECT_TRUE(window->windowTitle().startsWith("made - Tarvel VYXView"))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(fakes.messageBox().texts().contains("Do you want to connect with this database?"));
}

TEST_F(MainWindowTest, ConnectForgetsTheFileMadeEarlierInTheNewDialog) {
    // A path left by an earlier New dialog is preset to check that Connect clears it.
    state.PendingDbPath = folder.path("made-earlier.vyx");
    const QString path = catalogue("home.vyx", true);
    window->Connect(path);
    EXPECT_EQ(state.PendingDbPath, "") << "a new login goes into the catalogue now open";
}

TEST_F(MainWindowTest, VanishedCatalogueFileGivesTheStateForNoCatalogue) {
    const QString path = catalogue("home.vyx", true);
    window->Connect(path);
    ASSERT_TRUE(enabled("mnutool_backupDB"));
    ASSERT_TRUE(QFile::remove(path));

    // The deleted file is noticed when the command states are refreshed; the box names the path
    // and the state falls back to no catalogue.
    window->RefreshCommandState();
    EXPECT_TRUE(fakes.messageBox().texts().contains(path + " is no longer accessible."));
    EXPECT_EQ(state.CurrentDbPath, "");
    EXPECT_FALSE(enabled("mnutool_backupDB"));
    EXPECT_FALSE(enabled("mnulogin"));
    EXPECT_FALSE(enabled("mnufile_printRemTodo"));
    EXPECT_TRUE(enabled("mnufile_create"));
}

struct ConnectErrorCase {
    std::string name;
    int number;
    // The box text is built by replacing each "@" with the path of the test's catalogue.
    const char* box;  // "@" stands for the catalogue's path
    bool connected;   // whether the connect step went on to its end
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const ConnectErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectErrorTest : public MainWindowTest,
                         public ::testing::WithParamInterface<ConnectErrorCase> {};

TEST_P(ConnectErrorTest, UnreadableFormatEndsOtherErrorsAreShownAndPassed) {
    const ConnectErrorCase& c = GetParam();
    const QString path = catalogue("empty.vyx", false);
    bool newDialog = false;
    // Throwing from initDisplay makes the display step of Connect fail with the case's error
    // number.
    window->targets().initDisplay = [&] { throw engine::DbError(c.number, "boom"); };
    window->targets().showNewFolder = [&](QWidget*) { newDialog = true; };

    window->Connect(path);
    // Exactly one box appears. For 3343 it reads "Invalid Database Version. - " followed by the
    // path. For 3000 it shows the general error format with the engine as its source.
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({QString(c.box).replace("@", path)}));
    // Only 3343 stops the connect step. After 3000 the catalogue is connected and, being empty,
    // opens the New dialog.
    EXPECT_EQ(state.DbConnected, c.connected);
    EXPECT_EQ(newDialog, c.connected);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ConnectErrorTest,
    ::testing::Values(ConnectErrorCase{"UnreadableFormat", 3343, "Invalid Database Version. - @",
                                       false},
                      ConnectErrorCase{"OtherError", 3000,
                                       "Error # 3000 at line  10 . boom . reported by "
                                       "Engine.Database",
                                       true}),
    [](const ::testing::TestParamInfo<ConnectErrorCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, AFailingCommandShowsTheErrorBoxFromEveryKindOfControl) {
    int calls = 0;
    // Every control wired to cut reaches this hook, and the hook throws each time.
    window->targets().cut = [&] {
        ++calls;
        throw std::runtime_error("boom");
    };
    // The same command through three kinds of control: an Edit menu item, a toolbar button and an
    // indexed item.
    for (QAction* control : {window->menuItem("mnuedit_move"), window->toolbarButton("Cut"),
                             window->menuItem("r1", 11)}) {
        // Enabled first so that the test does not depend on the command states a fresh window
        // starts with.
        control->setEnabled(true);
        control->trigger();
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList(3, "Error # 0 at line  0 . boom . reported by VYX"));
}

TEST_F(MainWindowTest, MaskReachesEveryControlAndLeavesTheOthersAsDesigned) {
    // A mask of 0 clears every bit, so every control listed in MaskedControls must be disabled.
    window->ApplyCommandMask(0);
    for (const MaskedControl& control : MaskedControls()) {
        QAction* action = control.kind == MaskedControl::ToolbarButton
                              ? window->toolbarButton(control.name)
                              : window->menuItem(control.name, control.index);
        ASSERT_NE(action, nullptr) << control.name << " " << control.index;
        EXPECT_FALSE(action->isEnabled()) << control.name << " " << control.index;
    }
    // These controls are outside the mask and stay enabled under mask 0.
    for (const char* name :
         {"mnufile_printsetup", "mnufile_exit", "Help", "About", "mnupassword", "mnurefresh"})
        EXPECT_TRUE(enabled(name)) << name;
    for (int page : {0, 1, 2})
        EXPECT_TRUE(enabled("mnuhelp_link", page));
    EXPECT_TRUE(window->toolbarButton("Help")->isEnabled());

    // Even with every bit set, these three items stay disabled and hidden, as do the four indexed
    // items checked below.
    window->ApplyCommandMask(~CommandMask(0));
    for (const char* name : {"mnufile_unregisternew", "mnutool_merging", "mnutool_Uninstall"}) {
        EXPECT_FALSE(enabled(name)) << name;
        EXPECT_FALSE(window->menuItem(name)->isVisible()) << name;
    }
    for (int hidden : {9, 15, 18, 19})
        EXPECT_FALSE(enabled("r1", hidden)) << hidden;
}

// Migrate, Archive, Restore, Publish, Compress and Decompress do nothing in this program: they
// stay disabled under every mask, keeping their captions and shortcuts; every other control
// still follows the mask.
TEST_F(MainWindowTest, CommandsWithoutAnActionAreShownDisabledWherever) {
    // Each table row names either a toolbar button or a menu item, the latter with an index.
    auto control = [&](const MaskedControl& c) {
        return c.kind == MaskedControl::ToolbarButton ? window->toolbarButton(c.name)
                                                      : window->menuItem(c.name, c.index);
    };
    // These are the six bits whose commands have no action.
    auto actionless = [](const MaskedControl& c) {
        static const QSet<int> bits = {mask_bit::Migrate, mask_bit::Archive,  mask_bit::Restore,
                                       mask_bit::Publish, mask_bit::Compress, mask_bit::Decompress};
        return bits.contains(c.bit);
    };
    EXPECT_FALSE(window->toolbarButton("Restore")->isEnabled()) << "before any mask";
    EXPECT_FALSE(enabled("mnutool_compress"));
    EXPECT_FALSE(enabled("mnutool_decompress"));
    // One printer, so the print-report controls, which also need a printer, follow the mask alone.
    printers = 1;
    window->ApplyCommandMask(~CommandMask(0));
    for (const MaskedControl& c : MaskedControls()) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        ASSERT_NE(control(c), nullptr);
        // Under a full mask, each control is enabled exactly when its bit is not one of the six.
        EXPECT_EQ(control(c)->isEnabled(), !actionless(c));
    }
    EXPECT_FALSE(window->toolbarButton("Restore")->isEnabled());
    EXPECT_EQ(window->menuItem("mnutool_archive")->text(), "&Archive");
    EXPECT_EQ(window->menuItem("mnutool_archive")->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(window->menuItem("r1", 4)->text(), "&Migrate...");
    EXPECT_EQ(window->toolbarButton("Publish")->toolTip(), "Publish documents, files, ...");
}

class PrinterRuleTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrinterRuleTest, PrintReportMenuButtonAndItemNeedAPrinter) {
    printers = GetParam();
    // Only the PrintReport bit is set. The plain Print item ignores the printer count; the other
    // three need at least one printer.
    window->ApplyCommandMask(MaskOf(mask_bit::PrintReport));
    EXPECT_TRUE(enabled("mnufileprint")) << "follows its bit alone";
    EXPECT_EQ(enabled("mnufileprintreport"), printers > 0);
    EXPECT_EQ(enabled("r1", 24), printers > 0);
    EXPECT_EQ(window->toolbarButton("Print Report")->isEnabled(), printers > 0);
}

// Zero and one printer, so both sides of the printers > 0 rule are covered.
INSTANTIATE_TEST_SUITE_P(Printers, PrinterRuleTest, ::testing::Values(0, 1));

TEST_F(MainWindowTest, NoTwoActionsShareAShortcut) {
    QSet<QString> seen;
    // All QAction children are searched, and every key of each is checked, so a key repeated on
    // any two actions fails.
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString text = key.toString();
            EXPECT_FALSE(seen.contains(text)) << text.toStdString();
            seen.insert(text);
        }
    }
    // F5 must be among the keys, which shows that shortcuts were collected at all.
    EXPECT_TRUE(seen.contains("F5"));
}

// The pictures come from the icon theme installed with the program, also where no desktop
// names a theme (as here); the drawn tiles are only for a theme without the name.
TEST_F(MainWindowTest, ToolbarButtonsShowThemePicturesNoTwoAlike) {
    // Without the installed theme, every comparison below would be meaningless, so the test stops.
    ASSERT_TRUE(QIcon::hasThemeIcon("edit-copy"))
        << "the icon theme from scripts/install-deps is missing";
    std::vector<std::pair<QString, QImage>> pictures;
    for (const ToolbarButton& button : ToolbarTable()) {
        const QString key = QString::fromLatin1(button.key);
        // Rows with an empty key are skipped.
        if (key.isEmpty())
            continue;
        const QImage shown = window->toolbarButton(key)->icon().pixmap(24, 24).toImage();
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(button.themeIcon))) << button.key;
        // A button showing the same image as its drawn fallback tile means the theme icon was not
        // used.
        EXPECT_NE(shown, FallbackToolbarIcon(key).pixmap(24, 24).toImage())
            << button.key << " shows a drawn tile";
        // Each picture is compared with every earlier one, so any two alike fail, naming both
        // keys.
        for (const auto& [other, picture] : pictures)
            EXPECT_NE(shown, picture) << button.key << " looks like " << other.toStdString();
        pictures.emplace_back(key, shown);
    }
}

TEST_F(MainWindowTest, RefreshRelistsOnlyWithTheExplorerOpen) {
    int relisted = 0;
    window->targets().refreshExplorer = [&] { ++relisted; };
    QAction* refresh = window->menuItem("mnurefresh");
    // Without a connected catalogue the Explorer is not open, so Refresh must not relist.
    refresh->trigger();
    EXPECT_EQ(relisted, 0);

    window->Connect(catalogue("home.vyx", true));
    refresh->trigger();
    EXPECT_EQ(relisted, 1);
}

TEST_F(MainWindowTest, HelpItemsGoThroughTheShell) {
    auto shell = std::make_shared<FakeShell>();
    // The fake shell records help requests in help and opened links in opened.
    platform::CurrentServices().setShell(shell);
    // The program's folder in the build, with the user guide beside it.
    QDir().mkpath(folder.path("bin/help"));
    // The guide is compared by canonical path, so the check holds whatever form ProgramFolder
    // takes.
    const QString guide = testing_support::WriteFile(folder.path("bin/help/vyx-help.html"), "x");
    state.ProgramFolder = folder.path("bin/");
    window->menuItem("Help")->trigger();
    for (int page : {0, 1, 2})
        window->menuItem("mnuhelp_link", page)->trigger();
    EXPECT_EQ(shell->help, QStringList({QFileInfo(guide).canonicalFilePath() + "|11|0"}));
    EXPECT_EQ(shell->opened, QStringList({"www.tarvel.example/vyx/faqs.html",
                                          "www.tarvel.example/vyx/feedback.html",
                                          "www.tarvel.example/vyx/support.html"}));

    // Where the desktop shows nothing, the toolbar's Help as the menu's shows the program's own
    // help window, one for both.
    EXPECT_EQ(window->findChild<platform::HelpWindow*>(), nullptr);
    // With helpShown false, the shell reports showing nothing, so the window has to show its own
    // help window.
    shell->helpShown = false;
    window->toolbarButton("Help")->trigger();
    window->menuItem("Help")->trigger();
    // The shell is removed before the windows are counted; both Help triggers must have produced
    // one shared HelpWindow.
    platform::CurrentServices().setShell(nullptr);
    const QList<platform::HelpWindow*> shown = window->findChildren<platform::HelpWindow*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front()->isVisible());
    // The help window is deleted here so that it does not stay behind among the window's children.
    delete shown.front();
}

TEST_F(MainWindowTest, StatusPanelsOpenTheReminderWindowsOnADoubleClick) {
    QList<int> opened;
    // The hook receives the index and the menu item that double-clicking a panel stands for.
    window->targets().reminderWindow = [&](int index, QAction& item) {
        opened << index;
        EXPECT_EQ(&item, window->menuItem("mnuReminder", index));
    };
    for (const char* panel : {"Date", "Reminder", "ToDo"})
        QTest::mouseDClick(window->statusPanel(panel), Qt::LeftButton);
    EXPECT_EQ(opened, QList<int>({1, 2}));
}

TEST_F(MainWindowTest, ClosingClosesTheOtherWindowsAndThenTheConnection) {
    window->show();
    window->Connect(catalogue("home.vyx", true));
    ASSERT_NE(state.CurrentDb, nullptr);
    // WA_DeleteOnClose makes closing delete it, so state.ReminderWindow becomes null afterwards.
    auto* reminders = new QWidget;
    reminders->setAttribute(Qt::WA_DeleteOnClose);
    reminders->show();
    state.ReminderWindow = reminders;
    QWidget changePassword;
    changePassword.setObjectName("FrmChangePwd");
    changePassword.show();

    // While StartingUp is set, close is refused and the database stays open.
    state.StartingUp = true;
    EXPECT_FALSE(window->close());
    EXPECT_NE(state.CurrentDb, nullptr);

    state.StartingUp = false;
    // Once close is allowed, the other windows go first and the connection is released last.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(state.ReminderWindow.isNull());
    EXPECT_FALSE(changePassword.isVisible());
    EXPECT_EQ(state.OpenWindows & open_window::Explorer, 0);
    EXPECT_EQ(state.CurrentDb, nullptr);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, AReminderWindowsItemStaysDisabledWhileItIsOpen) {
    // The path is set directly, without Connect, which is enough for the Reminders item to open
    // its window.
    state.CurrentDbPath = catalogue("r.vyx", true);
    window->menuItem("mnuReminder", 1)->trigger();
    ASSERT_NE(state.ReminderWindow, nullptr);
    // A full mask would enable item 1, but its window being open keeps it disabled.
    window->ApplyCommandMask(~CommandMask(0));
    EXPECT_FALSE(enabled("mnuReminder", 1));
    EXPECT_TRUE(enabled("mnuReminder", 2));
    // Closing the window enables item 1 again, with no new mask applied.
    qobject_cast<QWidget*>(state.ReminderWindow.data())->close();
    EXPECT_TRUE(enabled("mnuReminder", 1));
    // The closed window's deferred deletion is carried out before the test ends.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
