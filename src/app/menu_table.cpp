/*
 * Lists, as one constant table, every menu, item and separator of the main window, including the
 * hidden popups that other windows show, in the order BuildMenus creates them. Each row names its
 * parent menu, so nesting is written as a chain of names: mnuFile holds mnulogin, which holds
 * mnupassword. Top-level rows without the Menu flag, such as Add_fav, get an action that sits in
 * no menu at all. MainMenuTable hands out the table as a span over static storage, so references
 * into its rows stay valid while the program runs.
 */
#include "app/menu_table.h"

namespace {

using C = Command;
// D starts a row disabled. On a menu such as mnulogin, it greys out the entry that opens the
// submenu, so none of its items can be reached until the mask enables it.
constexpr unsigned D = MenuEntry::Disabled;
// H hides a row. On a top-level menu it also keeps the menu out of the menu bar, which leaves it
// as a popup for other windows to show.
constexpr unsigned H = MenuEntry::Hidden;
// S makes a separator. Its caption is dropped and no triggered handler is connected. An empty name
// keeps it out of the name lookup, while an array name such as r1 keeps it findable by index.
constexpr unsigned S = MenuEntry::Separator;
// M makes a menu. Menus get no triggered connection, so their command is never dispatched, and
// every M row here carries C::None.
constexpr unsigned M = MenuEntry::Menu;

// Rows run in build order: each menu comes before the rows naming it, and within a menu the rows
// appear in display order. Rows sharing a name with different indexes form an array. mnuhelp_link
// 0 to 2 all carry WebPage, so a handler can tell them apart only by the action's "index"
// property, whereas mnuReminder 1 and 2 carry different commands. Items whose command is None are
// still connected to the handler like any other item. Hidden separators, such as the one after
// mnuMRU, are built but not drawn.
constexpr MenuEntry kMenus[] = {
    // File
    {"", "mnuFile", -1, "&File", "", M, C::None},
    {"mnuFile", "mnufile_create", -1, "&New...", "Ctrl+N", 0, C::NewFolder},
    {"mnuFile", "mnufile_connect", -1, "&Open Database", "", 0, C::OpenDatabase},
    {"mnuFile", "mnulogin", -1, "Se&curity", "", M | D, C::None},
    {"mnulogin", "mnupassword", -1, "Change Password", "", 0, C::Security},
    {"mnuFile", "", -1, "-", "", S, C::None},
    {"mnuFile", "mnufile_register", -1, "&Register...", "", D, C::RegisterOwned},
    {"mnuFile", "mnufile_unregisternew", -1, "&Unregister", "Ctrl+U", H | D, C::None},
    {"mnuFile", "", -1, "-", "", S, C::None},
    {"mnuFile", "mnufile_printsetup", -1, "Printer Setup", "", 0, C::None},
    {"mnuFile", "", -1, "-", "", S, C::None},
    {"mnuFile", "mnuMRU", 0, "MRU Filelist", "", H, C::Recent},
    {"mnuFile", "", -1, "-", "", S | H, C::None},
    {"mnuFile", "mnufile_exit", -1, "E&xit", "", 0, C::Exit},

    // Edit
    {"", "mnuedit", -1, "&Edit", "", M, C::None},
    {"mnuedit", "mnuedit_move", -1, "Cu&t", "Ctrl+X", D, C::Cut},
    {"mnuedit", "mnuedit_link", -1, "&Copy", "Ctrl+C", D, C::Copy},
    {"mnuedit", "mnuedit_paste", -1, "&Paste", "Ctrl+V", D, C::Paste},
    {"mnuedit", "", -1, "-", "", S, C::None},
    {"mnuedit", "mnuedit_delete", -1, "&Delete", "Ctrl+D", D, C::Delete},
    {"mnuedit", "", -1, "-", "", S, C::None},
    {"mnuedit", "mnufile_search", -1, "&Search", "F3", 0, C::Search},
    {"mnuedit", "", -1, "-", "", S, C::None},
    {"mnuedit", "mnuedit_annotate", -1, "Annotate", "", D, C::MenuAnnotate},
    {"mnuedit", "mnutool_properties", -1, "Properties", "F4", D, C::MenuProperties},
    {"mnuedit", "", -1, "-", "", S, C::None},
    {"mnuedit", "editfavs", -1, "Add to QuickLinks", "", 0, C::AddFav},

    // View
    {"", "mnuview", -1, "&View", "", M, C::None},
    {"mnuview", "mnurefresh", -1, "Refresh", "F5", 0, C::Refresh},
    {"mnuview", "", -1, "-", "", S, C::None},
    {"mnuview", "mnuexplore", -1, "Scrivory", "Ctrl+E", 0, C::Explorer},
    {"mnuview", "", -1, "-", "", S, C::None},
    {"mnuview", "mnufavorites", -1, "Show &QuickLinks", "", 0, C::QuickLinks},
    {"mnuview", "", -1, "-", "", S, C::None},
    {"mnuview", "mnuReminder", 1, "Show Reminders", "", 0, C::Reminders},
    {"mnuview", "mnuReminder", 2, "Show ToDo List", "", 0, C::ToDoList},

    // Tools
    {"", "mnutool", -1, "&Tools", "", M, C::None},
    {"mnutool", "mnutool_migrate", -1, "&Migrate", "Ctrl+M", D, C::None},
    {"mnutool", "mnutool_archive", -1, "&Archive", "Ctrl+A", D, C::None},
    {"mnutool", "mnutool_restore", -1, "&Restore", "Ctrl+R", D, C::None},
    {"mnutool", "", -1, "-", "", S, C::None},
    {"mnutool", "mnutool_compress", -1, "&Compress", "", 0, C::None},
    {"mnutool", "mnutool_decompress", -1, "&Decompress", "", 0, C::None},
    {"mnutool", "", -1, "-", "", S, C::None},
    {"mnutool", "mnutool_export", -1, "Pu&blish", "", D, C::None},
    {"mnutool", "mnutool_merging", -1, "Import", "", H | D, C::None},
    {"mnutool", "", -1, "-", "", S, C::None},
    {"mnutool", "mnutool_scan", -1, "Scan ", "", 0, C::None},
    {"mnutool", "", -1, "-", "", S, C::None},
    {"mnutool", "mnutool_adSearch", -1, "Advance Search", "Ctrl+F", 0, C::None},
    {"mnutool", "", -1, "-", "", S, C::None},
    {"mnutool", "mnutool_backupDB", -1, "Backup Database", "Ctrl+K", 0, C::Backup},
    {"mnutool", "", -1, "-", "", S | H, C::None},
    {"mnutool", "mnutool_Uninstall", -1, "Uninstall", "", H | D, C::None},

    // Print Report
    {"", "mnufileprintreport", -1, "&Print Report", "", M, C::None},
    {"mnufileprintreport", "mnufileprint", -1, "On Selected Items", "", 0, C::None},
    {"mnufileprintreport", "mnufile_printRemTodo", -1, "On ToDo/Reminders", "", 0, C::None},
    {"mnufileprintreport", "mnufile_printByStoredAt", -1, "By Stored At Location", "", 0, C::None},
    {"mnufileprintreport", "mnufile_printByVolNameAndLabel", -1, "By Volume Name and Label", "", 0,
     C::None},

    // Help
    {"", "mnuhelp", -1, "&Help", "", M, C::None},
    {"mnuhelp", "Help", -1, "&Help", "F1", 0, C::Help},
    {"mnuhelp", "About", -1, "&About Scrivory", "", 0, C::About},
    {"mnuhelp", "", -1, "-", "", S, C::None},
    {"mnuhelp", "mnuhelp_link", 0, "FAQs", "", 0, C::WebPage},
    {"mnuhelp", "mnuhelp_link", 1, "Feedback", "", 0, C::WebPage},
    {"mnuhelp", "mnuhelp_link", 2, "Support", "", 0, C::WebPage},

    // The right-click menu of the explorer and the Search window. Its items r1 are dispatched
    // by index, not through this table's commands.
    {"", "right1", -1, "righclick", "", M | H | D, C::None},
    {"right1", "r1", 1, "Op&en", "", 0, C::None},
    {"right1", "r1", 2, "Add to &QuickLinks", "", 0, C::None},
    {"right1", "r1", 3, "-", "", S | H, C::None},
    {"right1", "r1", 4, "&Migrate...", "", 0, C::None},
    {"right1", "r1", 5, "&Archive", "", 0, C::None},
    {"right1", "r1", 6, "&Restore...", "", 0, C::None},
    {"right1", "r1", 7, "-", "", S, C::None},
    {"right1", "r1", 8, "Pu&blish", "", 0, C::None},
    {"right1", "r1", 9, "Import", "", H | D, C::None},
    {"right1", "r1", 10, "-", "", S, C::None},
    {"right1", "r1", 11, "Cu&t", "", 0, C::None},
    {"right1", "r1", 12, "&Copy", "", 0, C::None},
    {"right1", "r1", 13, "&Paste", "", 0, C::None},
    {"right1", "r1", 14, "-", "", S, C::None},
    {"right1", "r1", 15, "Rename", "", H | D, C::None},
    {"right1", "r1", 16, "&Delete", "", 0, C::None},
    {"right1", "r1", 17, "-", "", S, C::None},
    {"right1", "r1", 18, "Create...", "", H | D, C::None},
    {"right1", "r1", 19, "Create Shortcut", "", H | D, C::None},
    {"right1", "r1", 20, "Re&gister...", "", 0, C::None},
    {"right1", "r1", 21, "-", "", S, C::None},
    {"right1", "r1", 22, "Pr&operties", "", 0, C::None},
    {"right1", "r1", 23, "-", "", S, C::None},
    {"right1", "r1", 24, "Pr&int Report", "", 0, C::None},
    {"right1", "r1", 25, "-", "", S, C::None},
    {"right1", "r1", 26, "Annotate", "", 0, C::None},
    {"right1", "r1", 27, "-", "", S, C::None},
    {"right1", "r1", 28, "Compress", "", 0, C::None},
    {"right1", "r1", 29, "Decompress", "", 0, C::None},

    // QuickLinks commands and popup; the QuickLinks window gives their items their actions.
    {"", "Add_fav", -1, "Add to Favourites", "", H | D, C::None},
    {"", "Fav_rt", -1, "AddFav_Right", "", M | H | D, C::None},
    {"Fav_rt", "addFav_open", -1, "Op&en", "", 0, C::None},
    {"Fav_rt", "addFav_annotate", -1, "&Annotate", "", 0, C::None},
    {"Fav_rt", "", -1, "-", "", S, C::None},
    {"Fav_rt", "AddFav_remove", -1, "Remo&ve", "", 0, C::None},

    // Popups that nothing shows; their items carry no action.
    {"", "moni_click", -1, "moni_click", "", M | H, C::None},
    {"moni_click", "monitor1", 1, "Register", "", 0, C::None},
    {"moni_click", "monitor1", 2, "Register All", "", 0, C::None},
    {"moni_click", "monitor1", 3, "-", "", S, C::None},
    {"moni_click", "monitor1", 4, "Op&en", "", 0, C::None},
    {"", "moni_modified_right", -1, "moni_modified_right", "", M | H, C::None},
    {"moni_modified_right", "refresh1", 1, "&Migrate", "", 0, C::None},
    {"moni_modified_right", "refresh1", 2, "&Archive", "", 0, C::None},
    {"moni_modified_right", "refresh1", 3, "-", "", S, C::None},
    {"moni_modified_right", "refresh1", 4, "Op&en", "", 0, C::None},
    {"", "SysTray_Right", -1, "SysTray_Right", "", M | H, C::None},
    {"SysTray_Right", "SysTray_Show", -1, "Show", "", M, C::None},
    {"SysTray_Show", "SysTray_Todos", -1, "Todos", "", 0, C::None},
    {"SysTray_Show", "SysTray_Reminders", -1, "Reminders", "", 0, C::None},
    {"SysTray_Show", "SysTray_Quicklinks", -1, "Quicklinks", "", 0, C::None},
    {"SysTray_Right", "SysTray_Search", -1, "Search", "", M, C::None},
    {"SysTray_Search", "SysTray_AdvancedSearch", -1, "Advanced Search", "", 0, C::None},
    {"SysTray_Search", "SysTray_SearchItem", -1, "Search", "", 0, C::None},
    {"SysTray_Right", "SysTray_Scan", -1, "Scan", "", 0, C::None},
    {"SysTray_Right", "SysTray_Register", -1, "Register", "", 0, C::None},
    {"SysTray_Right", "SysTray_OpenDatabase", -1, "Open Database", "", 0, C::None},
    {"SysTray_Right", "SysTray_Exit", -1, "Exit", "", 0, C::None},
};

}  // namespace

// The span covers the whole array. Its rows are constant and static, so the builder's handlers may
// keep references to them.
std::span<const MenuEntry> MainMenuTable() {
    return kMenus;
}
