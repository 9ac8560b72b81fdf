/*
 * Tests the catalogue file dialog and the backup it feeds: which dialog each call type asks for,
 * which folder it starts in, how a chosen name is checked, and what a backup leaves behind. The
 * fixture puts its FakeFileDialog into the current services and points HOME and XDG_CONFIG_HOME at
 * a home inside its temporary folder. It puts the variables and the services back when it goes.
 * Each test queues names in the dialog's answers, calls GetdbName, CatalogueFileDialog or
 * BackupCatalogue, and then reads the requests recorded in the dialog's shown, the message boxes
 * of FakeServices and the AppState.
 */
#include "views/catalogue_file_dialog.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "session/app_state.h"
#include "session/catalogue_files_backup.h"
#include "session/shared_connection.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>

using platform::FileDialogRequest;
using testing_support::FakeFileDialog;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

class CatalogueFileDialogTest : public ::testing::Test {
  protected:
    // The dialog is installed before any test code runs, so every dialog a test opens is recorded.
    // ProgramFolder lies under the temporary folder, so a test can give the program side its own
    // MyCabs folder without touching the machine.
    CatalogueFileDialogTest() : dialog(std::make_shared<FakeFileDialog>()) {
        platform::CurrentServices().setFileDialog(dialog);
        state.ProgramFolder = folder.root() + "/program/";
        // The user's folders are those of a home of the test's own.
        QDir(folder.root()).mkpath("home/Documents");
        // Both variables move into the test's home, so neither the runner's home nor its
        // configuration home decides which folders count as the user's. The documents folder then
        // resolves to home/Documents.
        qputenv("HOME", folder.path("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", folder.path("home/.config").toLocal8Bit());
    }
    // This undoes the constructor. The services drop the dialog, and each variable gets back the
    // value it had before the fixture was built.
    ~CatalogueFileDialogTest() override {
        platform::CurrentServices().setFileDialog(nullptr);
        restore("HOME", home);
        restore("XDG_CONFIG_HOME", configHome);
    }
    // A nullopt means the variable was not set before, so it is removed rather than left set to an
    // empty value.
    static void restore(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // This tells an unset variable apart from one that is set but empty. qgetenv alone returns an
    // empty array in both cases.
    static std::optional<QByteArray> saved(const char* name) {
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qgetenv(name);
    }
    QString documents() const { return folder.path("home/Documents"); }

    // This writes Object rows with ids 1 to rows, each row its own master, inside one transaction
    // that is committed only after the last insert. With rows at 0 the commit writes nothing.
    void fillCatalogue(const QString& path, int rows) {
        auto db = engine::Database::open(path, DatabasePassword());
        engine::Transaction transaction(*db);
        for (int id = 1; id <= rows; ++id)
            db->insert("Object", {{"ObjectID", id},
                                  {"MasterID", id},
                                  {"ObjectType", "Cabinet"},
                                  {"ObjectName", QString("Cabinet %1").arg(id)}});
        transaction.commit();
    }

    // These two are declared first, and members are built in declaration order, so the original
    // environment is read before the constructor body changes HOME and XDG_CONFIG_HOME.
    const std::optional<QByteArray> home = saved("HOME");
    const std::optional<QByteArray> configHome = saved("XDG_CONFIG_HOME");
    FakeServices fakes;
    TempFolder folder;
    AppState state;
    std::shared_ptr<FakeFileDialog> dialog;
};

// All four call types are covered, Unset included. Each must open exactly one dialog. With no
// answers queued the dialog gives nothing back, so NewDbPath stays empty. The expected title,
// mode, extension, filter and overwrite prompt of each are checked.
TEST_F(CatalogueFileDialogTest, EachCallTypeGetsItsDialog) {
    const struct {
        CatalogueFileCall callType;
        const char* title;
        FileDialogRequest::Mode mode;
    } cases[] = {
        {CatalogueFileCall::OpenDatabase, "Open Database", FileDialogRequest::Mode::Open},
        {CatalogueFileCall::CreateDatabase, "Create Database", FileDialogRequest::Mode::Save},
        {CatalogueFileCall::BackupDatabase, "Backup Database", FileDialogRequest::Mode::Save},
        {CatalogueFileCall::Unset, "Open DataBase", FileDialogRequest::Mode::Open},
    };
    for (const auto& c : cases) {
        // shown is cleared each round, so the size check counts only the request of this round's
        // window.
        dialog->shown.clear();
        CatalogueFileDialog window(state);
        window.DlgCallType = c.callType;
        window.showModal();
        EXPECT_EQ(window.NewDbPath, "") << "Cancel gives no file";
        ASSERT_EQ(dialog->shown.size(), 1u);
        const FileDialogRequest& request = dialog->shown.front();
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_EQ(request.defaultExtension, "vyx");
        EXPECT_EQ(request.filter, "Scrivory Database (*.VYX)|*.vyx");
        EXPECT_TRUE(request.confirmOverwrite);
        EXPECT_EQ(request.initialFolder, documents()) << "no catalogue, no MyCabs folder";
    }
}

// The name is typed without an extension and no file of that name exists, yet GetdbName returns it
// with .vyx added. Both documents and the program folder hold a MyCabs folder, and the user's one
// must be the start.
TEST_F(CatalogueFileDialogTest, StartsInMyCabsAndAddsTheExtension) {
    ASSERT_TRUE(QDir(documents()).mkdir("MyCabs"));
    ASSERT_TRUE(QDir(folder.root()).mkpath("program/MyCabs"));
    const QString typed = documents() + "/MyCabs/Home";
    dialog->answers = {typed};
    EXPECT_EQ(GetdbName(state, CatalogueFileCall::OpenDatabase), typed + ".vyx")
        << "a typed name of a file that does not exist is returned";
    EXPECT_EQ(dialog->shown.front().initialFolder, documents() + "/MyCabs")
        << "the user's folder, not the program's";
}

// For every call type the start folder is the current catalogue's folder while that folder exists,
// and documents otherwise. With an empty CurrentDbPath it is documents too.
TEST_F(CatalogueFileDialogTest, StartsBesideTheCurrentCatalogueElseInTheUsersFolders) {
    ASSERT_TRUE(QDir(folder.root()).mkpath("cabs"));
    const struct {
        const char* name;
        QString current;
        QString expected;
    } cases[] = {
        {"beside the current catalogue", folder.path("cabs/home.vyx"), folder.path("cabs")},
        {"its folder is gone", folder.path("gone/home.vyx"), documents()},
        {"no current catalogue", "", documents()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->shown.clear();
        state.CurrentDbPath = c.current;
        for (const CatalogueFileCall callType :
             {CatalogueFileCall::OpenDatabase, CatalogueFileCall::CreateDatabase,
              CatalogueFileCall::BackupDatabase}) {
            GetdbName(state, callType);
            ASSERT_FALSE(dialog->shown.empty());
            EXPECT_EQ(dialog->shown.back().initialFolder, c.expected)
                << CatalogueFileCaption(callType).toStdString();
        }
    }
    // With no current catalogue and the documents folder removed, the last fallback is the home
    // folder itself.
    state.CurrentDbPath.clear();
    ASSERT_TRUE(QDir(documents()).removeRecursively());
    GetdbName(state, CatalogueFileCall::OpenDatabase);
    EXPECT_EQ(dialog->shown.back().initialFolder, folder.path("home")) << "no documents folder";
}

// The open catalogue is let go of only when the new file is complete and takes its place (the
// New dialog does that); choosing its name changes nothing yet.
TEST_F(CatalogueFileDialogTest, CreateOverTheCurrentFileKeepsItUntilTheNewOneIsMade) {
    const QString path = testing_support::MakeCatalogue(folder.path("cur.vyx"));
    ASSERT_NE(GetDatabase(state, path), nullptr);
    state.OpenWindows = 1;
    int cleared = 0;
    // This counts every clear of the explorer. Choosing the open catalogue's own name for a new
    // database must clear nothing and keep it open.
    state.hooks.clearExplorer = [&] { ++cleared; };
    dialog->answers = {path};

    EXPECT_EQ(GetdbName(state, CatalogueFileCall::CreateDatabase), path);
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(QFile::exists(path)) << "the old file stays until the new one is complete";
}

TEST_F(CatalogueFileDialogTest, BackupRefusesTheOpenCatalogueUnderAnySpelling) {
    const QString path = testing_support::MakeCatalogue(folder.path("cur.vyx"));
    // sub has to exist so that sub/../cur.vyx names the open file through a second spelling.
    ASSERT_TRUE(QDir(folder.root()).mkdir("sub"));
    ASSERT_NE(GetDatabase(state, path), nullptr);
    const QString other = folder.path("sub/../cur.vyx");
    dialog->answers = {path, other};

    // The first two answers are refused because each names the open catalogue. The third dialog
    // finds no answer left, which acts as Cancel, so the result is empty. Each box quotes the
    // spelling the user gave.
    EXPECT_EQ(GetdbName(state, CatalogueFileCall::BackupDatabase), "");
    EXPECT_EQ(dialog->shown.size(), 3u) << "asked again after each refusal, Cancel ends it";
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"Cannot replace open database: " + path,
                                                       "Cannot replace open database: " + other}));
}

// copy.vyx already holds plain text, so the backup has to replace a file that is not a catalogue.
TEST_F(CatalogueFileDialogTest, BackupWritesACompleteCopyAndTheCatalogueStaysCurrent) {
    const QString path = testing_support::MakeCatalogue(folder.path("cur.vyx"));
    fillCatalogue(path, 50);
    ASSERT_NE(GetDatabase(state, path), nullptr);
    const QString target = testing_support::WriteFile(folder.path("copy.vyx"), "old backup");
    dialog->answers = {target};

    BackupCatalogue(state, GetdbName(state, CatalogueFileCall::BackupDatabase));
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
    EXPECT_EQ(state.CurrentDbPath, path);
    auto copy = engine::Database::open(target, DatabasePassword());
    // The copy must open with the catalogue's password and hold all 50 rows and five tables, so it
    // is complete.
    EXPECT_EQ(copy->scalar("SELECT count(*) FROM Object").toInt(), 50);
    EXPECT_EQ(copy->tableDefs().size(), 5u);

    // A second GetDatabase must hand back the catalogue with its rows and show no message, so the
    // backup left it open and current.
    engine::Database* db = GetDatabase(state, path);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Object").toInt(), 50);
    EXPECT_TRUE(fakes.messageBox().shown().empty()) << "reopened without a message";
}

TEST_F(CatalogueFileDialogTest, FailedBackupIsReportedAndTheCatalogueStaysUsable) {
    const QString path = testing_support::MakeCatalogue(folder.path("cur.vyx"));
    ASSERT_NE(GetDatabase(state, path), nullptr);
    // The target's folder does not exist, so the backup fails.
    dialog->answers = {folder.path("no such folder/copy.vyx")};

    BackupCatalogue(state, GetdbName(state, CatalogueFileCall::BackupDatabase));
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(fakes.messageBox().shown()[0].text.startsWith("The backup could not be made.\r\n"));
    // After the failure no override cursor may be left set. The catalogue must stay current and
    // usable, and the folder must hold only cur.vyx, hidden files included, so nothing
    // half-written is left beside it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_NE(GetDatabase(state, path), nullptr);
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files | QDir::Hidden), QStringList({"cur.vyx"}));
}

}  // namespace
