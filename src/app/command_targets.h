#pragma once

#include "app/list_selection.h"
#include "session/open_with_login.h"
#include "views/explorer_entry.h"

#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QStatusBar;
class QTimer;
class QWidget;
struct AppState;

// The windows and operations of the other folders that the main window's commands reach.
// Each defaults to the one entry point that owns it; tests put recorders in their place.
struct CommandTargets {
    // Dialogs: `owner` nullptr for a dialog without an owner window.
    std::function<void(QWidget* owner)> showNewFolder;
    std::function<void(QWidget* owner)> showRegister;
    std::function<void(QWidget* owner)> showSearch;
    std::function<void(QWidget* owner, bool modal)> showQuickLinks;
    std::function<void(bool annotateOnly)> properties;  // collect the selection, then show
    std::function<void()> showProperties;               // on SelectedObjectIDs as they are
    std::function<void()> showAnnotations;              // the same, annotations only

    // The explorer.
    std::function<void()> initDisplay;
    std::function<void()> showExplorer;
    std::function<void()> relistExplorer;   // its relistSelectedNode
    std::function<void()> refreshExplorer;  // its tree read again, the current folder listed
    std::function<void()> listHeldExplorerListing;
    std::function<QString()> explorerCurrentFolder;
    std::function<ExplorerSnapshot()> explorerSnapshot;  // what the tree shows
    // The selection in the list of a window (open_window::Explorer or Search).
    std::function<ListSelection(std::int16_t windowBit)> listSelection;

    // Item commands.
    std::function<void()> openDoc;
    std::function<void()> addFav;           // Edit menu: the rows' own records
    std::function<void()> addToFavourites;  // right-click: the master records
    std::function<void()> cut;
    std::function<void()> copy;
    std::function<void()> paste;
    std::function<void()> deleteItems;
    std::function<void(bool validateObjectEmpty)> collectSelection;
    std::function<void(bool fromList)> deleteKey;

    // Reminders.
    std::function<void(int index, QAction& item)> reminderWindow;
    std::function<void(QTimer& wakeupTimer)> refreshReminders;
    std::function<void(QTimer& wakeupTimer, QStatusBar& statusBar)> wakeupTick;

    // Desktop facts and the login window.
    std::function<int()> printerCount;
    LoginPrompt loginPrompt;
};

// The targets of the program, working on `state`.
CommandTargets DefaultCommandTargets(AppState& state);
