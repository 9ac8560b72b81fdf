/*
 * Tests ShellOpenFile, GetFileExtension and GetFileIconKey against fakes that ScopedPlatform
 * installs for the length of each test. A fake shell takes a set result or a thrown error and
 * records each open, a fake message box keeps the boxes shown, and fake icons record each key
 * fetched. For every shell result the tests check three things: the value returned, the box shown,
 * and the refresh flag. Icon keys are checked against image lists registered under window names,
 * one list per window.
 */
#include "platform/shell_open.h"
#include "platform/file_icons.h"
#include "support/fake_message_box.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

using platform::MsgIcon;
using testing_support::FakeIcons;
using testing_support::FakeServices;
using testing_support::FakeShell;
using testing_support::ScopedPlatform;
using testing_support::WindowsPathPlatform;

namespace {

class ShellOpenTest : public ::testing::Test {
  protected:
    FakeServices fakes;
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    // Members are built in declaration order, so shell already exists when scoped receives it; the
    // nullptr fills the service slot these tests leave unset.
    ScopedPlatform scoped{std::make_shared<WindowsPathPlatform>(), nullptr, shell};
};

TEST_F(ShellOpenTest, EachFailureIsToldInWords) {
    const struct {
        int result;
        // An empty message means the case expects no box and expects refresh set to true; results
        // 0, 12 and 42 fall here, while 1 gets its own sentence naming the file.
        const char* message;  // "" for none
    } cases[] = {
        {42, ""},
        {2, "File not found."},
        {3, "C:\\x\\a.doc Path not found"},
        {5, "Access denied"},
        {8, "Out of memory"},
        {11, "Invalid EXE file or error in EXE image"},
        {26, "A sharing violation occurred"},
        {27, "Incomplete or invalid file association"},
        {28, "DDE Time out"},
        {29, "DDE transaction failed"},
        {30, "DDE busy"},
        {31, "No association for file extension"},
        {32, "DLL not found"},
        {1, "No program was found to open C:\\x\\a.doc."},
        {0, ""},
        {12, ""},
    };
    for (const auto& c : cases) {
        fakes.messageBox().clear();
        shell->result = c.result;
        bool refresh = false;
        // Whatever the shell returns comes back unchanged, whether or not a box was shown.
        EXPECT_EQ(platform::ShellOpenFile("C:\\x\\a.doc", refresh), c.result);
        // Checks the first character, so only a non-empty message takes this branch.
        if (*c.message) {
            ASSERT_EQ(fakes.messageBox().shown().size(), 1u) << c.result;
            EXPECT_EQ(fakes.messageBox().shown()[0].text, c.message);
            EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Critical);
            EXPECT_FALSE(refresh) << c.result;
        } else {
            EXPECT_TRUE(fakes.messageBox().shown().empty()) << c.result;
            EXPECT_TRUE(refresh) << "the shell was asked: " << c.result;
        }
    }
}

// An error met while the shell is asked ends the open with a box of its number and words, no
// icon, and leaves the refresh flag as it was.
TEST_F(ShellOpenTest, AnErrorOnTheWayIsToldWithItsNumber) {
    const struct {
        const char* name;
        std::function<void()> fails;
        QString told;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "err:7-Out of memory"},
        {"a system error",
         [] { throw std::system_error(EACCES, std::generic_category(), "starting the opener"); },
         "err:13-starting the opener: " + QString::fromLocal8Bit(std::strerror(EACCES))},
        {"an error without a number", [] { throw std::runtime_error("odd"); }, "err:0-odd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.messageBox().clear();
        // The fake runs this while opening, so each kind of exception escapes from inside the
        // open.
        shell->whileOpening = c.fails;
        bool refresh = false;
        // A thrown error gives 0, and the box text is "err:" then a number, then "-" and the
        // words: 7 for bad_alloc, the errno for system_error with its what(), and 0 for anything
        // else.
        EXPECT_EQ(platform::ShellOpenFile("C:\\x\\a.doc", refresh), 0);
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        EXPECT_EQ(fakes.messageBox().shown()[0].text, c.told);
        EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::None);
        EXPECT_FALSE(refresh);
    }
}

TEST_F(ShellOpenTest, NoAssociationFallsBackToTheTypesIconProgram) {
    shell->result = 31;
    shell->typesByExtension["xls"] = "Excel.Sheet";
    shell->iconsByType["Excel.Sheet"] = " C:\\Tools\\view.exe,0 ";
    bool refresh = false;
    EXPECT_EQ(platform::ShellOpenFile("C:\\x\\b.xls", refresh), 42)
        << "the program that was started took the file";
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_TRUE(refresh);
    // The first entry is the plain open that got 31; the second is the program from the type's
    // icon string, trimmed and cut at the comma, joined to the file by "|".
    EXPECT_EQ(shell->opened, QStringList({"C:\\x\\b.xls", "C:\\Tools\\view.exe|C:\\x\\b.xls"}));

    // With no comma there is no program to start, so the box for 31 is shown as usual.
    shell->iconsByType["Excel.Sheet"] = "%1";  // no comma: no program
    platform::ShellOpenFile("C:\\x\\b.xls", refresh);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text, "No association for file extension");
}

TEST(FileExtensionTest, TextAfterTheLastDot) {
    const struct {
        const char* text;
        const char* extension;
    } cases[] = {{"a.b.txt", "txt"},
                 {"C:\\my.dir\\readme", "dir\\readme"},
                 {"file.", ""},
                 {"readme", "-1"},
                 {"", "-1"}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::GetFileExtension(c.text), c.extension) << c.text;
    // This name has a dot, yet it still gives "-1", the same as text without one.
    EXPECT_EQ(platform::GetFileExtension(QString(40000, 'a') + ".txt"), "-1");
}

class FileIconKeyTest : public ::testing::Test {
  protected:
    // Registers one image list per window under its name; std::map keeps each list's address fixed
    // while later entries are added.
    FileIconKeyTest() {
        for (const char* window : {"Form1", "frmOptions", "Properties"})
            platform::RegisterImageList(window, &lists[window]);
    }
    // Runs before the members are destroyed, so every list is unregistered while it still exists.
    ~FileIconKeyTest() override {
        for (auto& [name, list] : lists)
            platform::UnregisterImageList(name, &list);
    }
    std::shared_ptr<FakeIcons> icons = std::make_shared<FakeIcons>();
    ScopedPlatform scoped{std::make_shared<WindowsPathPlatform>(), nullptr, nullptr, icons};
    std::map<QString, platform::ImageList> lists;
};

TEST_F(FileIconKeyTest, KeysFollowTheNameAsStored) {
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"\\\\PC\\C:\\Docs\\Budget.xls", ".xls"},
        {"Other.xls", ".xls"},
        {"Notes.TXT", ".TXT"},
        {"notes.txt", ".txt"},
        {"archive.tar.gz", ".gz"},
        {"name.", "."},
        {"C:\\my.docs\\README", "electronic"},
        {"Folder.ico", "Folder.ico"},
        {"pointer.Cur", "pointer.Cur"},
        {"", "electronic"},
        {"/home/u/report.odt", ".odt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::GetFileIconKey(c.path, "Form1"), c.key) << c.path;
    // The two .xls paths share one key for Form1, so the icon is fetched once.
    EXPECT_EQ(icons->asked.count(".xls"), 1) << "one fetch per key and window";
    // A window with no registered list gets the generic key and nothing is fetched.
    EXPECT_EQ(platform::GetFileIconKey("x.doc", "Nowhere"), "electronic");
}

TEST_F(FileIconKeyTest, EachWindowFetchesForItself) {
    platform::GetFileIconKey("a.doc", "Form1");
    platform::GetFileIconKey("b.doc", "PROPERTIES");
    platform::GetFileIconKey("c.doc", "frmOptions");
    platform::GetFileIconKey("d.doc", "frmOptions");
    // Window names match without regard to case, and each window fetches once per key: four calls
    // over three windows make three fetches.
    EXPECT_EQ(icons->asked, QStringList({".doc", ".doc", ".doc"}));
    EXPECT_TRUE(lists["Properties"].contains(".doc"));
}

TEST_F(FileIconKeyTest, TypeWithoutIconShowsTheGenericPicture) {
    QPixmap generic(16, 16);
    generic.fill(Qt::red);
    lists["Form1"].add("electronic", QIcon(generic));
    icons->missing.insert(".zzz");
    EXPECT_EQ(platform::GetFileIconKey("a.zzz", "Form1"), ".zzz");
    EXPECT_FALSE(lists["Form1"].icon(".zzz").isNull());
    // A type the icons lack keeps its own key, and the window's list holds the generic red picture
    // under it.
    EXPECT_EQ(lists["Form1"].icon(".zzz").pixmap(16).toImage().pixelColor(4, 4), QColor(Qt::red));
}

}  // namespace
