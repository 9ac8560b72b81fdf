#include "platform/xdg_shell.h"
#include "platform/internet_address.h"

#include "support/fake_message_box.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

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

// The icon program of a type is the program of the type's default application, read from its
// desktop entry: quoted, on the search path, behind env. A shell would run the document as a
// script, and gives none, as does a type without a program.
TEST(XdgShellTest, TheIconProgramOfATypeIsTheProgramOfItsDefaultApplication) {
    testing_support::TempFolder folder;
    const QString bin = folder.path("bin");
    const QString applications = folder.path("data/applications");
    QDir().mkpath(bin);
    QDir().mkpath(applications);
    const auto executable = [&](const QString& path, const QByteArray& body) {
        testing_support::WriteFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    executable(bin + "/viewer", "exit 0\n");
    QDir().mkpath(folder.path("my tools"));
    executable(folder.path("my tools/show"), "exit 0\n");
    // Plain text's default application is the entry of the case; no other type has one.
    executable(bin + "/xdg-mime", "[ \"$3\" = text/plain ] || exit 0\n/bin/cat \"" +
                                      folder.path("entry").toLocal8Bit() + "\"\n");
    const struct {
        const char* name;
        QByteArray exec;
        QString icon;
    } cases[] = {
        {"a program on the search path", "viewer %f", bin + "/viewer,0"},
        {"a quoted full path", "\"" + folder.path("my tools/show").toLocal8Bit() + "\" --new %U",
         folder.path("my tools/show") + ",0"},
        {"behind env", "env LANG=C viewer %F", bin + "/viewer,0"},
        {"a shell", "sh -c \"viewer %f\"", ""},
        {"a program that is not there", "missing-viewer %f", ""},
    };
    const QByteArray path = qgetenv("PATH");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("PATH", bin.toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.path("data").toLocal8Bit());
    platform::XdgShellService shell;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::WriteFile(folder.path("entry"), "vyx-test-viewer.desktop\n");
        testing_support::WriteFile(applications + "/vyx-test-viewer.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" +
                                       c.exec + "\n[Desktop Action New]\nExec=other %f\n");
        EXPECT_EQ(shell.defaultIconOfType("text/plain"), c.icon);
    }
    EXPECT_EQ(shell.defaultIconOfType("application/pdf"), "");
    EXPECT_EQ(shell.defaultIconOfType(""), "");
    qputenv("PATH", path);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

// A type without a program of its own takes the program of a type that stands in for it: the
// type under another of its names, a type it derives from, another type its file names give;
// the program for any bytes only when none of those has one. A fake xdg-mime answers for the
// types of each case only.
TEST(XdgShellTest, ATypeWithoutAProgramTakesTheProgramOfATypeThatStandsInForIt) {
    testing_support::TempFolder folder;
    const QString bin = folder.path("bin");
    const QString applications = folder.path("data/applications");
    QDir().mkpath(bin);
    QDir().mkpath(applications);
    for (const char* program : {"viewer", "bytes"}) {
        const QString path = testing_support::WriteFile(bin + "/" + program, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testing_support::WriteFile(
            applications + "/vyx-test-" + program + ".desktop",
            QByteArray("[Desktop Entry]\nType=Application\nExec=") + program + " %f\n");
    }
    const QString answers = folder.path("answers");
    const QString xdgMime =
        testing_support::WriteFile(bin + "/xdg-mime",
                                   "#!/bin/sh\nwhile read -r type entry; do\n"
                                   "  [ \"$type\" = \"$3\" ] && echo \"$entry\" && exit 0\n"
                                   "done < '" +
                                       answers.toLocal8Bit() + "'\nexit 0\n");
    QFile::setPermissions(xdgMime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        const char* type;
        QByteArray answered;  // "type entry" lines
        QString icon;
    } cases[] = {
        {"another of its names", "application/pdf", "application/x-pdf vyx-test-viewer.desktop\n",
         bin + "/viewer,0"},
        {"a type it derives from", "text/x-csrc", "text/plain vyx-test-viewer.desktop\n",
         bin + "/viewer,0"},
        {"another type of its file names", "video/mp2t",
         "application/octet-stream vyx-test-bytes.desktop\n"
         "text/vnd.trolltech.linguist vyx-test-viewer.desktop\n",
         bin + "/viewer,0"},
        {"only the program for any bytes", "application/pdf",
         "application/octet-stream vyx-test-bytes.desktop\n", bin + "/bytes,0"},
        {"none that stands in", "application/pdf", "text/plain vyx-test-viewer.desktop\n", ""},
    };
    const QByteArray path = qgetenv("PATH");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("PATH", (bin + ":/bin:/usr/bin").toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.path("data").toLocal8Bit());
    platform::XdgShellService shell;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::WriteFile(answers, c.answered);
        EXPECT_EQ(shell.defaultIconOfType(c.type), c.icon);
    }
    qputenv("PATH", path);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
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

// The opener may try program after program before it gives up, or run on with the program it
// found: it is never waited for. Whenever it ends with a status other than 0, a box names the
// target and says what the opener said. Fake openers on the search path stand in; each waits
// at a gate, so the open has returned before the opener can end.
TEST(XdgShellTest, AnOpenerThatEndsBadlyIsToldWithTheTargetAndWhatItSaid) {
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    const QString file = testing_support::WriteFile(folder.path("a.txt"), "a");
    const QString bin = folder.path("bin");
    const QString gate = folder.path("gate");
    QDir().mkpath(bin);
    auto script = [&](const char* name, const QByteArray& body) {
        const QString path = testing_support::WriteFile(bin + "/" + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    script("xdg-mime", "echo editor.desktop\n");
    const struct {
        const char* name;
        QByteArray opener;
        QStringList told;  // what each box says besides the target; empty: no box
    } cases[] = {
        {"no method available",
         "echo \"xdg-open: no method available\" >&2; exit 3\n",
         {"xdg-open: no method available", "xdg-open ended with status 3."}},
        {"the program failed", "exit 4\n", {"xdg-open ended with status 4."}},
        {"killed", "kill -9 $$\n", {"xdg-open ended abnormally."}},
        {"handed over", "exit 0\n", {}},
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":/bin:/usr/bin").toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(gate);
        script("xdg-open",
               "while [ ! -e '" + gate.toLocal8Bit() + "' ]; do sleep 0.02; done\n" + c.opener);
        fakes.messageBox().clear();
        platform::XdgShellService shell;
        EXPECT_EQ(shell.open(file), 42);
        EXPECT_EQ(shell.open("https://example.org/"), 42);
        QCoreApplication::processEvents();
        EXPECT_TRUE(fakes.messageBox().shown().empty());
        testing_support::WriteFile(gate, "");
        QElapsedTimer waited;
        waited.start();
        while (platform::XdgShellService::openersWatched() > 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(platform::XdgShellService::openersWatched(), 0);
        const auto& shown = fakes.messageBox().shown();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 2u);
        QStringList targets = {shown[0].text.section('\n', 0, 0),
                               shown[1].text.section('\n', 0, 0)};
        targets.sort();
        EXPECT_EQ(targets, QStringList({file + " could not be opened.",
                                        "https://example.org/ could not be opened."}));
        for (const auto& box : shown) {
            EXPECT_EQ(box.text.section('\n', 1), c.told.join('\n'));
            EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
        }
    }
    qputenv("PATH", path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An opener that runs the program it found until the user closes it ends as that program
// ends. Once the program has taken the file, its own end, however bad, is no failed open; a
// program that never started is. The fake opener runs the desktop entry's program as the
// generic opener does; the fake viewer waits at a gate and then ends as a stopped viewer does.
TEST(XdgShellTest, AProgramsOwnEndAfterItTookTheFileIsNoFailedOpen) {
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    const QString file = testing_support::WriteFile(folder.path("a.txt"), "a");
    const QString bin = folder.path("bin");
    const QString gate = folder.path("gate");
    const QString started = folder.path("started");
    QDir().mkpath(bin);
    QDir().mkpath(folder.path("data/applications"));
    auto script = [&](const QString& name, const QByteArray& body, bool executable = true) {
        const QString path = testing_support::WriteFile(bin + "/" + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                        (executable ? QFile::ExeOwner : QFile::Permissions()));
        return path.toLocal8Bit();
    };
    script("xdg-mime", "echo viewer.desktop\n");
    const QByteArray waits = "touch '" + started.toLocal8Bit() + "'\nwhile [ ! -e '" +
                             gate.toLocal8Bit() + "' ]; do sleep 0.02; done\n";
    const struct {
        const char* name;
        QByteArray viewer;  // "": no viewer at all
        bool executable;
        bool told;
    } cases[] = {
        {"stopped after it showed the file", waits + "exit 143\n", true, false},
        {"closed after it showed the file", waits + "exit 0\n", true, false},
        {"not there", "", true, true},
        {"cannot be started", waits + "exit 0\n", false, true},
    };
    const QByteArray path = qgetenv("PATH");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("PATH", (bin + ":/bin:/usr/bin").toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.path("data").toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(gate);
        QFile::remove(started);
        QFile::remove(bin + "/viewer");
        const QByteArray viewer = (bin + "/viewer").toLocal8Bit();
        if (!c.viewer.isEmpty())
            script("viewer", c.viewer, c.executable);
        testing_support::WriteFile(
            folder.path("data/applications/viewer.desktop"),
            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer + " %f\n");
        script("xdg-open", "'" + viewer + "' \"$1\" && exit 0\nexit 4\n");
        fakes.messageBox().clear();
        platform::XdgShellService shell;
        ASSERT_EQ(shell.open(file), 42);
        // The viewer that started is given time to be seen before it ends.
        QElapsedTimer waited;
        waited.start();
        while (c.executable && !c.viewer.isEmpty() && !QFile::exists(started) &&
               waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (waited.restart(); waited.elapsed() < 500;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        testing_support::WriteFile(gate, "");
        waited.restart();
        while (platform::XdgShellService::openersWatched() > 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(platform::XdgShellService::openersWatched(), 0);
        const auto& shown = fakes.messageBox().shown();
        if (!c.told) {
            EXPECT_TRUE(shown.empty()) << fakes.messageBox().texts().join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.startsWith(file + " could not be opened.\n"));
        EXPECT_TRUE(shown[0].text.endsWith("xdg-open ended with status 4."));
    }
    qputenv("PATH", path);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A guide the desktop cannot show is answered as such, without a box of its own: the program
// then shows its own help window.
TEST(XdgShellTest, AHelpFileThatCannotBeShownIsAnsweredSoWithoutABox) {
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    EXPECT_FALSE(platform::XdgShellService().showHelp(folder.path("vyx-help.html"), 11, 0));
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// A guide handed to an opener that then finds no program to show it after all brings the
// program's own help window up in its place, and no box.
TEST(XdgShellTest, AHelpFileTheOpenerFailsToShowIsShownInTheProgramsOwnWindow) {
    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    const QString guide = testing_support::WriteFile(folder.path("vyx-help.html"), "<p>x</p>");
    const QString bin = folder.path("bin");
    QDir().mkpath(bin);
    for (const auto& [name, body] :
         {std::pair{"xdg-mime", QByteArray("echo browser.desktop\n")},
          std::pair{"xdg-open",
                    QByteArray("echo \"xdg-open: no method available\" >&2; exit 3\n")}}) {
        const QString path = testing_support::WriteFile(bin + "/" + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":/bin:/usr/bin").toLocal8Bit());
    EXPECT_TRUE(platform::XdgShellService().showHelp(guide, 11, 0));
    QElapsedTimer waited;
    waited.start();
    while (platform::XdgShellService::openersWatched() > 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qputenv("PATH", path);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    QWidget* help = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("HelpWindow") && window->isVisible())
            help = window;
    ASSERT_NE(help, nullptr);
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(XdgShellTest, UnreadableFile) {
    testing_support::RunUnprivileged(QString(), [&] {
        testing_support::TempFolder folder;
        const QString path = testing_support::WriteFile(folder.path("secret.txt"), "x");
        ASSERT_TRUE(QFile::setPermissions(path, QFile::Permissions()));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "permissions do not bind this user";
        EXPECT_EQ(platform::XdgShellService().open(path), 5);
    });
}

}  // namespace
