/*
 * Checks how the program starts up: how the command line becomes a catalogue path, how the
 * application names itself for window and message-box titles, the program icon, the About box, the
 * splash window, and Main driven by a clock the test controls. MainTest installs a fake file
 * dialog in the shared platform services for its lifetime. It hands Main a StartUpClock whose
 * letEventsRun callback looks at the shown windows and then moves the time on by 500 ms, so the
 * number of waits measures how long Main held the start-up. The path cases create real files in a
 * temporary folder and put its root in place of "@" before comparing.
 */
#include "app/start_up.h"
#include "app/about_box.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/splash_window.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "platform/qt_message_box.h"
#include "session/app_state.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::FakeFileDialog;
using testing_support::FakeServices;
using testing_support::TempFolder;

// Finds a top-level window by object name, counting it only while it is visible, so a splash that
// was hidden but not yet destroyed counts as gone; null when nothing matches.
QWidget* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// One command-line case: the name gtest prints for the instance, the arguments, and the path
// CataloguePathOf should give for them.
struct PathCase {
    std::string name;
    QStringList arguments;  // after the program's own name; "@" stands for the test folder
    QString expected;       // "@" likewise; "" for no path
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLinePathTest : public ::testing::TestWithParam<PathCase> {};

// Creates two files and a directory named like a catalogue, so the cases can tell an existing file
// from a missing one and from a folder.
TEST_P(CommandLinePathTest, TakesTheWholeTextOnlyWhenSuchAFileExists) {
    TempFolder folder;
    testing_support::WriteFile(folder.path("home.vyx"), "x");
    testing_support::WriteFile(folder.path("my home.vyx"), "x");
    // A directory with a catalogue-like name; the FolderDoesNotCount case expects it to yield no
    // path.
    QDir(folder.root()).mkdir("cabs.vyx");

    // The program name heads the list as it does in argv; with it alone, the NoArgument case, the
    // expected path is empty.
    QStringList arguments = {"vyx"};
    for (const QString& argument : GetParam().arguments)
        arguments << QString(argument).replace("@", folder.root());
    const QString expected = QString(GetParam().expected).replace("@", folder.root());
    // For example, the split case joins "@/my" and "home.vyx" with one blank into the existing "my
    // home.vyx", while a quoted text or one with a leading blank names no existing file and gives
    // "".
    EXPECT_EQ(CataloguePathOf(CommandLineText(arguments)), expected);
}

// The last argument names each instance after PathCase::name, which gtest requires to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLinePathTest,
    ::testing::Values(
        PathCase{"ExistingFile", {"@/home.vyx"}, "@/home.vyx"},
        PathCase{"NameWithBlanksInOneArgument", {"@/my home.vyx"}, "@/my home.vyx"},
        PathCase{"NameWithBlanksSplitIntoArguments", {"@/my", "home.vyx"}, "@/my home.vyx"},
        PathCase{"QuotedPathIsNoFileName", {"\"@/home.vyx\""}, ""},
        PathCase{"LeadingBlankIsKept", {" @/home.vyx"}, ""},
        PathCase{"MissingFile", {"@/none.vyx"}, ""},
        PathCase{"FolderDoesNotCount", {"@/cabs.vyx"}, ""}, PathCase{"NoArgument", {}, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// One separator is added to a plain folder, and none to a root that already ends in one.
TEST(StartUpTest, ProgramFolderGetsExactlyOneTrailingSeparator) {
    EXPECT_EQ(WithTrailingSeparator("/opt/vyx"), "/opt/vyx/");
    EXPECT_EQ(WithTrailingSeparator("/"), "/");
}

TEST(StartUpTest, TitlesAreTheCaptionsAlone) {
    NameApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "VYX");
    // Qt adds a display name of its own to every window title; without one the display name
    // is only the application name.
    QCoreApplication::setApplicationName("probe");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    // Called again so the message box below sees the program's own names and not the probe.
    NameApplication();

    QString title;
    // The box is modal and blocks inside show; this zero-delay timer fires in its event loop,
    // records the title and accepts the box so show can return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->accept();
        }
    });
    // A request with text and no title, so the title seen comes only from the application's
    // naming.
    platform::MessageBoxRequest untitled;
    untitled.text = "text";
    platform::QtMessageBoxService().show(untitled);
    EXPECT_EQ(title, "Tarvel VYX") << "a box without a title of its own";
}

// Qt's own logo is what a window without an icon shows, the explorer inside the main window
// among them, unless the program gives one.
TEST(StartUpTest, EveryWindowShowsTheProgramsIcon) {
    NameApplication();
    // Icons are compared as rendered 48-pixel images, since QIcon values do not compare by
    // content; a null image would make every comparison meaningless.
    const QImage icon = ProgramIcon().pixmap(48).toImage();
    ASSERT_FALSE(icon.isNull());
    AboutBox about;
    EXPECT_EQ(about.windowIcon().pixmap(48).toImage(), icon);
    QMdiArea area;
    // A sub-window holding a bare widget, as the explorer frame is held in the main window, must
    // carry the same icon without setting one.
    QMdiSubWindow* explorer = area.addSubWindow(new QWidget);
    EXPECT_EQ(explorer->windowIcon().pixmap(48).toImage(), icon);
}

TEST(StartUpTest, AboutBoxTellsTheVersion) {
    AboutBox about;
    // Label1 holds the version caption ending in " - ", the title repeats the version, and Label2
    // must have some text.
    EXPECT_EQ(about.findChild<QLabel*>("Label1")->text(), "VYX Ver.1.33.33 - ");
    EXPECT_EQ(about.windowTitle(), "About - VYX Ver.1.33.33");
    EXPECT_FALSE(about.findChild<QLabel*>("Label2")->text().isEmpty());
}

TEST(StartUpTest, SplashClosesWhenAnotherWindowBecomesActive) {
    SplashWindow splash;
    splash.show();
    splash.activateWindow();
    // qWaitForWindowActive returns false on timeout, so these ASSERTs stop the test when the
    // window system never activates the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&splash));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The splash is never closed directly here; activating a different window must be what hides
    // it.
    EXPECT_FALSE(splash.isVisible());
}

// Start-up with a clock that the test moves: each time events are let run, 500 ms pass.
class MainTest : public ::testing::Test {
  protected:
    // The fake file dialog is installed for the fixture's life and cleared in the destructor so it
    // does not outlive the fixture.
    MainTest() { platform::CurrentServices().setFileDialog(dialog); }
    ~MainTest() override { platform::CurrentServices().setFileDialog(nullptr); }

    // Runs Main with a clock that reads now. Each letEventsRun call inspects the windows first and
    // then adds 500 to now, so waits counts the half-second steps Main asked for.
    std::unique_ptr<MainWindow> start(const QStringList& arguments) {
        StartUpClock clock;
        clock.milliseconds = [this] { return now; };
        clock.letEventsRun = [this](int) {
            QWidget* splash = topLevel("frmSplashA");
            // On the first wait, a visible splash is closed with a key press; a splash still
            // visible at any later wait sets splashOpenLater, and a main window visible during any
            // wait sets mainShownEarly.
            if (waits == 0 && splash) {
                splashShown = true;
                QTest::keyClick(splash, Qt::Key_Space);  // closes it at once
            } else if (splash) {
                splashOpenLater = true;
            }
            if (topLevel("FrmMain"))
                mainShownEarly = true;
            ++waits;
            now += 500;
        };
        return Main(state, arguments, clock);
    }

    FakeServices fakes;
    TempFolder folder;
    AppState state;
    std::shared_ptr<FakeFileDialog> dialog = std::make_shared<FakeFileDialog>();
    std::int64_t now = 1'000'000;
    int waits = 0;
    bool splashShown = false;
    bool splashOpenLater = false;
    bool mainShownEarly = false;
};

TEST_F(MainTest, SplashLastsTheFullTimeAfterAKeyClosedItAndTheCatalogueOpensWithoutDialog) {
    const QString path = testing_support::MakeCatalogue(folder.path("home.vyx"));
    // A catalogue with a cabinet: an empty one would open the New dialog.
    testing_support::AddObjectRow(*engine::Database::open(path, DatabasePassword()), 1, "Cabinet",
                                  "Home", {});
    // The path is passed unquoted as one argument, so it names an existing file and no file dialog
    // should appear.
    const auto window = start({"vyx", path});

    EXPECT_TRUE(splashShown);
    EXPECT_FALSE(splashOpenLater) << "the key closed the splash window";
    EXPECT_FALSE(mainShownEarly);
    // The key closed the splash on the first wait, yet Main kept waiting the full time: 6 waits ×
    // 500 ms = 3000 ms.
    EXPECT_EQ(waits, 6) << "3 seconds of 500 ms steps";
    EXPECT_EQ(topLevel("frmSplashA"), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialog->shown.empty());
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_TRUE(state.DbConnected);
    EXPECT_FALSE(state.StartingUp);
    EXPECT_TRUE(state.ProgramFolder.endsWith('/'));
    EXPECT_FALSE(state.ShortDateFormat.isEmpty());
    EXPECT_FALSE(state.LongDateFormat.isEmpty());
    EXPECT_TRUE(window->windowTitle().startsWith("home - Tarvel VYXView"))
        << window->windowTitle().toStdString();
}

// A file dialog that tries to close the main window while it is open.
class ClosingFileDialog : public platform::FileDialogService {
  public:
    // Records the title and tries to close the main window from inside the dialog while start-up
    // is still running; closed keeps close()'s result. The empty path it returns chooses no
    // catalogue.
    QString run(const platform::FileDialogRequest& request) override {
        title = request.title;
        if (QWidget* main = topLevel("FrmMain"))
            closed = main->close();
        return QString();
    }
    QString title;
    // Starts true, so a run that never found the main window leaves it true and fails the
    // expectation.
    bool closed = true;
};

TEST_F(MainTest, WithoutACatalogueOnlyTheAlwaysCommandsAreEnabledAndClosingWasRefused) {
    auto closing = std::make_shared<ClosingFileDialog>();
    // Replaces the fixture's fake dialog; the fixture's destructor still clears the slot
    // afterwards.
    platform::CurrentServices().setFileDialog(closing);
    // A quoted path names no file (see QuotedPathIsNoFileName), so Main has to ask through the
    // Open Database dialog.
    const auto window = start({"vyx", "\"" + folder.path("home.vyx") + "\""});

    EXPECT_EQ(closing->title, "Open Database");
    EXPECT_FALSE(closing->closed) << "the main window refuses to close while starting up";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(state.CurrentDbPath, "");
    EXPECT_FALSE(state.DbConnected);
    // With no catalogue connected, only these commands stay enabled; the next list must be
    // disabled.
    for (const char* name : {"mnufile_create", "mnufile_connect", "mnuexplore", "mnutool_adSearch"})
        EXPECT_TRUE(window->menuItem(name)->isEnabled()) << name;
    for (const char* name :
         {"mnufile_register", "mnulogin", "mnutool_backupDB", "mnufile_search", "mnuedit_delete"})
        EXPECT_FALSE(window->menuItem(name)->isEnabled()) << name;

    // After Main has returned, start-up is over and the same close that was refused during the
    // dialog succeeds.
    EXPECT_TRUE(window->close()) << "once started, the window closes";
}

}  // namespace
