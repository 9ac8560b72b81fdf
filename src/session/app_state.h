#pragma once

#include "catalogue/engine_database.h"
#include "catalogue/engine_workspace.h"
#include "catalogue/error_box.h"
#include "session/file_record.h"
#include "session/notice.h"
#include "session/selected_object.h"
#include "session/shared_connection.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Bits of AppState::OpenWindows.
namespace open_window {
constexpr std::int16_t Explorer = 1;  // ExplorerWindow is loaded
constexpr std::int16_t Search = 2;    // SearchWindow is loaded
}  // namespace open_window

// Where the file-selection dialog was last: the drive last chosen, the folder it showed, and
// the drive it falls back to when the chosen one cannot be read.
struct FileDialogLocation {
    QString LastDrive;
    QString LastFolder;
    QString HomeDrive;
};

// Routines of windows that may not exist (yet) in a given build or test. Each is called only
// when set.
struct AppHooks {
    std::function<void()> closeExplorer;        // unload the explorer window if it is loaded
    std::function<void()> clearExplorer;        // empty the explorer's tree and list
    std::function<void()> refreshCommandState;  // recompute and apply the command states
    std::function<void(const QString&)> setMainCaption;          // MainWindow's caption
    std::function<void(const QString&)> setPasswordMenuCaption;  // the Security item's caption
    // Windows of the main window that the explorer and the lists call on.
    std::function<void()> showProperties;   // the Properties dialog on SelectedObjectIDs
    std::function<void()> showAnnotations;  // the same, annotations only
    std::function<void(bool fromList)> deleteSelection;        // the Delete key in the explorer
    std::function<void(const QPoint& global)> popupRightMenu;  // the right-click menu
    std::function<void(int width)> layoutStatusPanels;         // widths of "Reminder" and "ToDo"
    std::function<void()> refreshReminders;  // bring reminders up to date, restart the ticker
    std::function<void(const QString&)> showProgress;  // a passing note of long work, "" ends it
    // The connect step on a catalogue file, run from a dialog that stays open (the New dialog
    // after Yes): it does not open the New dialog again for an empty catalogue.
    std::function<void(const QString&)> connectCatalogue;
    // The preparation of the catalogue can be shown (see CatalogueReadyToShow), or it ended
    // (see CatalogueBeingPrepared): the connect step that waited for it shows the catalogue,
    // and lists what waited for the end.
    std::function<void()> catalogueReadyToShow;
    std::function<void()> cataloguePrepared;
    // The shared connection's file was repaired and opened again: the explorer, which showed
    // what could be read of the damaged file, shows the repaired one from the event loop.
    std::function<void()> catalogueRepaired;
};

// The variables that live for the whole run and are shared by every window and module. One
// object is made with the program; tests make their own. There is one user-interface thread,
// so nothing here is locked.
struct AppState {
    QString CurrentDbPath;
    bool DbConnected = false;
    QString CurrentLoginName;
    QString CurrentLoginPassword;
    std::unique_ptr<engine::Workspace> MainWorkspace;
    SharedConnection CurrentDb{*this};
    QString PickedFolderPath;
    std::int16_t OpenWindows = 0;
    bool ClipboardFull = false;
    bool TreeHasFocus = false;
    bool RefreshNeeded = false;
    QString PendingDbPath;
    std::int16_t PendingOperation = 0;  // 1 copy, 2 cut, 3 delete
    std::vector<std::int32_t> SelectedObjectIDs;
    std::vector<SelectedObject> SelectionList;
    std::vector<FileRecord> SelectedFiles;
    QPointer<QObject> ReminderWindow;  // the open "Reminders" window
    QPointer<QObject> ToDoWindow;      // the open "To Do List" window
    bool StartingUp = false;
    QString ProgramFolder;  // always ends with a separator
    QString ShortDateFormat;
    QString LongDateFormat;
    QString DateTimeFormat;
    FileDialogLocation FileDialogPlace;

    AppHooks hooks;

    // The route of damage met in the connection goes with the state that holds it.
    AppState() = default;
    ~AppState() { DropDamageRoute(this); }
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Raised whenever CurrentDbPath takes another value, "" included.
    CatalogueNotice catalogueChanged;
    // Raised when a reminder ("Reminder") or to-do ("ToDo") that has begun was added: the open
    // window that lists that type reloads.
    Notice<const QString&> reminderAdded;
    // Raised when a reminder or to-do was saved in its Properties, with its type and the
    // ObjectID of its master row: the open window that lists that type shows the saved values.
    Notice<const QString&, std::int32_t> reminderSaved;
    // Raised when an item's rows are gone from the catalogue: windows that list it drop it.
    Notice<std::int32_t> itemDeleted;
    // Every change of CurrentDbPath goes through here, so that the notice is never missed.
    void setCurrentDbPath(const QString& path) {
        if (path == CurrentDbPath)
            return;
        CurrentDbPath = path;
        catalogueChanged.raise();
    }

    // Work under way that other work, run from a timer while events are let through, must not
    // interleave with (see OperationInProgress).
    int operationsInProgress = 0;
    bool operationInProgress() const { return operationsInProgress > 0; }

    void closeExplorer() const {
        if (hooks.closeExplorer)
            hooks.closeExplorer();
    }
    void refreshCommandState() const {
        if (hooks.refreshCommandState)
            hooks.refreshCommandState();
    }
    void clearExplorer() const {
        if (hooks.clearExplorer)
            hooks.clearExplorer();
    }
    void setMainCaption(const QString& caption) const {
        if (hooks.setMainCaption)
            hooks.setMainCaption(caption);
    }
    void setPasswordMenuCaption(const QString& caption) const {
        if (hooks.setPasswordMenuCaption)
            hooks.setPasswordMenuCaption(caption);
    }
    void showProperties() const {
        if (hooks.showProperties)
            hooks.showProperties();
    }
};

// Marks an operation in progress on the state for as long as it lives.
class OperationInProgress {
  public:
    explicit OperationInProgress(AppState& state) : state_(state) { ++state_.operationsInProgress; }
    ~OperationInProgress() { --state_.operationsInProgress; }
    OperationInProgress(const OperationInProgress&) = delete;
    OperationInProgress& operator=(const OperationInProgress&) = delete;

  private:
    AppState& state_;
};
