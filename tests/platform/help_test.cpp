/*
 * Tests how help is found and shown. platform::HelpGuidePath looks for the guide file relative to
 * a program folder. platform::ShowHelp hands the guide to a fake desktop shell, or else opens the
 * program's own HelpWindow. ScopedPlatform installs a fake platform and shell for each test. The
 * fixture finds HelpWindow objects among the application's top-level widgets and deletes them on
 * teardown, so a window from one test is not counted in the next.
 */
#include "platform/help.h"
#include "platform/help_window.h"
#include "support/fake_message_box.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

using testing_support::FakeServices;
using testing_support::FakeShell;
using testing_support::ScopedPlatform;
using testing_support::TempFolder;
using testing_support::WindowsPathPlatform;

namespace {

class HelpTest : public ::testing::Test {
  protected:
    ~HelpTest() override {
        for (platform::HelpWindow* window : helpWindows())
            delete window;
    }

    // A program folder with the guide where cmake --install puts it beside the program.
    QString installedProgram() {
        QDir().mkpath(folder.path("prefix/bin"));
        QDir().mkpath(folder.path("prefix/share/vyx/help"));
        testing_support::WriteFile(folder.path("prefix/share/vyx/help/vyx-help.html"), "<p>x</p>");
        return folder.path("prefix/bin/");
    }
    // The test holds no pointer to a window ShowHelp opens, so windows are found by searching
    // every top-level widget.
    static QList<platform::HelpWindow*> helpWindows() {
        QList<platform::HelpWindow*> found;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<platform::HelpWindow*>(top))
                found << window;
        }
        return found;
    }

    FakeServices fakes;
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    ScopedPlatform scoped{std::make_shared<WindowsPathPlatform>(), nullptr, shell};
    TempFolder folder;
};

TEST_F(HelpTest, TheGuideIsFoundWhereTheInstallAndTheBuildPutIt) {
    const QString program = installedProgram();
    // The result is compared with the canonical path, so the 'bin/..' step and any links must come
    // back resolved.
    EXPECT_EQ(platform::HelpGuidePath(program),
              QFileInfo(folder.path("prefix/share/vyx/help/vyx-help.html")).canonicalFilePath());
    QDir().mkpath(folder.path("build/help"));
    testing_support::WriteFile(folder.path("build/help/vyx-help.html"), "<p>x</p>");
    EXPECT_EQ(platform::HelpGuidePath(folder.path("build/")),
              QFileInfo(folder.path("build/help/vyx-help.html")).canonicalFilePath());
    QDir().mkpath(folder.path("elsewhere"));
    // A folder with neither the installed nor the build layout gives an empty path.
    EXPECT_EQ(platform::HelpGuidePath(folder.path("elsewhere/")), "");
    // The program built here finds its guide in its own build folder.
    EXPECT_NE(platform::HelpGuidePath(QStringLiteral(VYX_BUILD_DIR)), "");
}

TEST_F(HelpTest, TheDesktopIsGivenTheGuideWithTheContentsCommand) {
    const QString program = installedProgram();
    platform::ShowHelp(program, 0, 7);
    platform::ShowHelp(program, 3, 7);
    const QString guide = platform::HelpGuidePath(program);
    // The shell records one entry per call as guide|value|value. A second argument of 0 is
    // recorded as 11 and a 3 as itself, and the last field is 0 in both although the third
    // argument was 7.
    EXPECT_EQ(shell->help, QStringList({guide + "|11|0", guide + "|3|0"}));
    EXPECT_TRUE(helpWindows().isEmpty());
}

// Help always shows something: where the desktop shows nothing, or the guide is not on disk,
// the program's own window shows the guide built into it, once however often Help is asked.
TEST_F(HelpTest, WithoutAViewerOrTheGuideOnDiskTheProgramShowsItsOwnWindow) {
    // With helpShown false the fake shell reports that nothing was shown, which makes ShowHelp
    // fall back to its own window.
    shell->helpShown = false;
    platform::ShowHelp(installedProgram(), 0, 0);
    ASSERT_EQ(helpWindows().size(), 1);
    platform::HelpWindow* window = helpWindows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tarvel VYX Help");
    const QString text = window->browser()->toPlainText();
    for (const char* section : {"The catalogue file", "Keyboard", "Reminders and to-dos",
                                "Repair and backup", "Where deleted files go"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(section))) << section;

    shell->help.clear();
    QDir().mkpath(folder.path("bare"));
    // This folder has no guide, so the shell is never asked, and the window already open is reused
    // rather than duplicated.
    platform::ShowHelp(folder.path("bare/"), 0, 0);
    EXPECT_TRUE(shell->help.isEmpty()) << "no file to hand to the desktop";
    EXPECT_EQ(helpWindows(), QList<platform::HelpWindow*>({window}));
}

}  // namespace
