/*
 * Fills every CommandTargets slot with a lambda that forwards to one entry point, passing the
 * shared AppState to those that take it and handing the slot's own arguments through unchanged.
 */
#include "app/command_targets.h"

#include "app/installed_printers.h"
#include "app/list_selection_reader.h"
#include "app/login_dialog.h"
#include "operations/operations_entry.h"
#include "properties/properties_entry.h"
#include "registration/new_folder_entry.h"
#include "registration/register_entry.h"
#include "reminders/reminders_entry.h"
#include "views/item_opener.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/quick_links_window.h"
#include "views/search_window.h"

CommandTargets DefaultCommandTargets(AppState& state) {
    // The lambdas capture this pointer, not a copy of the state, so the state must outlive the
    // returned targets and every copy of them.
    AppState* s = &state;
    // Called each time a target set is built, before any slot is filled.
    KeepClipboardToCatalogue(state);
    CommandTargets t;
    t.showNewFolder = [s](QWidget* owner) { ShowNewFolder(*s, owner); };
    t.showRegister = [s](QWidget* owner) { ShowRegister(*s, owner); };
    t.showSearch = [s](QWidget* owner) { ShowSearchWindow(*s, owner); };
    t.showQuickLinks = [s](QWidget* owner, bool modal) { ShowQuickLinks(*s, owner, modal); };
    t.properties = [s](bool annotateOnly) { ShowSelectionProperties(*s, annotateOnly); };
    t.showProperties = [s] { ShowProperties(*s); };
    t.showAnnotations = [s] { ShowAnnotations(*s); };

    t.initDisplay = [s] { InitDisplay(*s); };
    t.showExplorer = [s] { ShowExplorer(*s); };
    t.relistExplorer = [s] { NodeRefresh(*s); };
    t.refreshExplorer = [s] { RefreshExplorer(*s); };
    // The held listing, the current folder and the tree snapshot are reached without the state.
    t.listHeldExplorerListing = [] { ListHeldExplorerListing(); };
    t.explorerCurrentFolder = [] { return ExplorerCurrentFolder(); };
    t.explorerSnapshot = [] { return CurrentExplorerSnapshot(); };
    // StatusList picks the window's list by its open_window bit; callers pass Explorer or Search.
    t.listSelection = [](std::int16_t windowBit) {
        return ReadListSelection(StatusList(windowBit));
    };

    t.openDoc = [s] { OpenActiveSelection(*s); };
    t.addFav = [s] { AddRowsToQuickLinks(*s); };
    t.addToFavourites = [s] { AddMastersToQuickLinks(*s); };
    t.cut = [s] { CutSelection(*s); };
    t.copy = [s] { CopySelection(*s); };
    t.paste = [s] { PasteClipboard(*s); };
    t.deleteItems = [s] { DeleteSelection(*s); };
    t.collectSelection = [s](bool validate) { CollectSelection(*s, validate); };
    t.deleteKey = [s](bool fromList) { DeleteKey(*s, fromList); };

    t.reminderWindow = [s](int index, QAction& item) { ShowReminderWindow(*s, index, item); };
    t.refreshReminders = [s](QTimer& timer) { RefreshReminders(*s, timer); };
    t.wakeupTick = [s](QTimer& timer, QStatusBar& bar) { WakeupTick(*s, timer, bar); };

    // ReadCommandSnapshot calls this once per snapshot.
    t.printerCount = [] { return InstalledPrinterCount(); };
    // The login window's function is stored as it is, with no state bound.
    t.loginPrompt = ShowLoginWindow;
    return t;
}
