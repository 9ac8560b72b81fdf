#pragma once

// Every window of the program laid out in twips, for the tests that go over them all.
#include "app/about_box.h"
#include "app/change_password_dialog.h"
#include "app/create_login_dialog.h"
#include "app/login_dialog.h"
#include "app/splash_window.h"
#include "operations/delete_confirm_dialog.h"
#include "operations/restore_path_dialog.h"
#include "properties/properties_dialog.h"
#include "registration/file_selection_dialog.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_dialog.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_window.h"
#include "views/folder_picker.h"
#include "views/quick_links_window.h"
#include "views/search_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace every_window {

using testing_support::FakeServices;
using testing_support::TempFolder;

struct Fixture {
    FakeServices fakes;
    TempFolder folder;
    AppState state;
};

// The Properties dialog loaded on a new item of the cabinet, so that its type's pages are made.
inline std::unique_ptr<QWidget> propertiesOf(Fixture& f, const QString& type,
                                             const engine::FieldValues& more) {
    testing_support::AddObjectRow(*GetDatabase(f.state, f.state.CurrentDbPath), 2, type,
                                  QStringLiteral("Item"), QStringLiteral("Cab\\"), more);
    f.state.DbConnected = true;
    f.state.SelectedObjectIDs = {2};
    auto dialog = std::make_unique<PropertiesDialog>(f.state);
    EXPECT_TRUE(dialog->load());
    return dialog;
}

// Every window laid out in twips, one entry each: each makes the window over a catalogue with
// one cabinet. Windows that hold others (the file selection over its Register dialog) give the
// outer one, and all of its controls are walked.
struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Fixture&)> make;
};
inline const Window kWindows[] = {
    {"Login", [](Fixture& f) { return std::make_unique<LoginDialog>(f.state); }},
    {"Create login", [](Fixture& f) { return std::make_unique<CreateLoginDialog>(f.state); }},
    {"Change password", [](Fixture& f) { return std::make_unique<ChangePasswordDialog>(f.state); }},
    {"About", [](Fixture&) { return std::make_unique<AboutBox>(); }},
    {"Splash", [](Fixture&) { return std::make_unique<SplashWindow>(); }},
    {"Explorer", [](Fixture& f) { return std::make_unique<ExplorerWindow>(f.state); }},
    {"Search", [](Fixture& f) { return std::make_unique<SearchWindow>(f.state); }},
    {"QuickLinks", [](Fixture& f) { return std::make_unique<QuickLinksWindow>(f.state); }},
    {"Folder picker", [](Fixture& f) { return std::make_unique<FolderPicker>(f.state); }},
    {"New", [](Fixture& f) { return std::make_unique<NewFolderDialog>(f.state); }},
    {"Register", [](Fixture& f) { return std::make_unique<RegisterDialog>(f.state); }},
    {"File selection",
     [](Fixture& f) {
         auto dialog = std::make_unique<RegisterDialog>(f.state);
         new FileSelectionDialog(f.state, *dialog->filesPage(), dialog.get());
         return dialog;
     }},
    {"Reminders",
     [](Fixture& f) { return std::make_unique<ReminderWindow>(f.state, ReminderKind::Reminders); }},
    {"To Do List",
     [](Fixture& f) { return std::make_unique<ReminderWindow>(f.state, ReminderKind::ToDoList); }},
    {"Properties of a file",
     [](Fixture& f) {
         return propertiesOf(f, "Electronic Files",
                             {{"FilePath", "/none/a.txt"}, {"Type", "Text Document"}});
     }},
    {"Properties of a reminder",
     [](Fixture& f) {
         const QDateTime start(QDate(2026, 5, 1), QTime(8, 0));
         return propertiesOf(f, "Memo",
                             {{"Type", "Reminder"},
                              {"ObjDate1", start},
                              {"ObjDate2", start.addDays(60)},
                              {"FilePath", "Active"}});
     }},
    {"Delete confirmation",
     [](Fixture& f) {
         f.state.SelectedObjectIDs = {1};
         return std::make_unique<DeleteConfirmDialog>(f.state);
     }},
    {"Restore path", [](Fixture&) { return std::make_unique<RestorePathDialog>(); }},
};

}  // namespace every_window
