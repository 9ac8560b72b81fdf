#include "platform/xdg_shell.h"
#include "platform/internet_address.h"

#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(InternetAddressTest, SchemesAndWwwButNoDriveLetters) {
    struct Case {
        const char* target;
        std::optional<QString> address;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c d", "https://example.org/a?b=c d"},
        {"MAILTO:ann@example.org", "MAILTO:ann@example.org"},
        {"file:///home/ann/a.txt", "file:///home/ann/a.txt"},
        {"www.example.org", "http://www.example.org"},
        {"C:\\Docs\\a.txt", std::nullopt},
        {"/home/ann/http:notes.txt", std::nullopt},
        {"notes.txt", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::InternetAddressOf(c.target), c.address) << c.target;
}

TEST(XdgShellTest, FileTypesOfExtensions) {
    platform::XdgShellService shell;
    EXPECT_EQ(shell.fileTypeOfExtension("txt"), "text/plain");
    EXPECT_EQ(shell.fileTypeOfExtension("PDF"), "application/pdf");
    EXPECT_EQ(shell.fileTypeOfExtension("zzzunknown"), "");
    EXPECT_EQ(shell.fileTypeOfExtension(""), "");
}

// These fail before any program would be started.
TEST(XdgShellTest, MissingFilesAndFolders) {
    testing_support::TempFolder folder;
    platform::XdgShellService shell;
    EXPECT_EQ(shell.open(folder.path("missing.txt")), 2);
    EXPECT_EQ(shell.open(folder.path("missing/a.txt")), 3);
}

// Without xdg-open nothing can be opened, whatever the type; that is not a missing
// association. Missing files are still told as such.
TEST(XdgShellTest, WithoutTheOpenerNothingIsHandedOver) {
    testing_support::TempFolder folder;
    const QString file = testing_support::WriteFile(folder.path("a.txt"), "a");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path("bin").toLocal8Bit());
    platform::XdgShellService shell;
    const int link = shell.open("https://example.org/");
    const int text = shell.open(file);
    const int missing = shell.open(folder.path("missing.txt"));
    qputenv("PATH", path);
    EXPECT_EQ(link, platform::ShellService::NoOpener);
    EXPECT_EQ(text, platform::ShellService::NoOpener);
    EXPECT_EQ(missing, 2);
}

// An opener that finds no program says so on its error output and exits non-zero at once;
// one that found a program may run on with it. Fake openers on the search path stand in.
TEST(XdgShellTest, TheOpenersExitStatusTellsWhetherTheTargetWasHandedOver) {
    testing_support::TempFolder folder;
    const QString file = testing_support::WriteFile(folder.path("a.txt"), "a");
    const QString bin = folder.path("bin");
    QDir().mkpath(bin);
    auto script = [&](const char* name, const QByteArray& body) {
        const QString path = testing_support::WriteFile(bin + "/" + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    script("xdg-mime", "echo editor.desktop\n");
    const struct {
        const char* name;
        QByteArray opener;
        int result;
    } cases[] = {
        {"no method available", "echo \"xdg-open: no method available\" >&2; exit 3\n",
         platform::ShellService::NoOpener},
        {"the program failed", "exit 4\n", platform::ShellService::NoOpener},
        {"handed over", "exit 0\n", 42},
        {"the program runs on", "exec /bin/sleep 2\n", 42},
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script("xdg-open", c.opener);
        platform::XdgShellService shell;
        EXPECT_EQ(shell.open(file), c.result);
        EXPECT_EQ(shell.open("https://example.org/"), c.result);
    }
    qputenv("PATH", path);
    // The opener left running ends soon after; its process object then goes with it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(XdgShellTest, HelpFileThatCannotBeOpenedIsReportedWithItsPath) {
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    platform::XdgShellService().showHelp(folder.path("VYXHelp.hlp"), 11, 0);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "The help file could not be opened: " + folder.path("VYXHelp.hlp"));
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, platform::MsgIcon::Critical);
}

TEST(XdgShellTest, UnreadableFile) {
    testing_support::TempFolder folder;
    const QString path = testing_support::WriteFile(folder.path("secret.txt"), "x");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::Permissions()));
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not bind this user";
    EXPECT_EQ(platform::XdgShellService().open(path), 5);
}

}  // namespace
