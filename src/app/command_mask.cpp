/*
 * Turns a CommandSnapshot into a CommandMask, one enable bit per command group, and holds the
 * table of controls those bits drive. ComputeCommandMask first sorts the selection, from the
 * Search window's list while it is open and otherwise from the explorer's list and tree. It then
 * ORs together fixed bit sets, chosen by how far the catalogue is available and by what is
 * selected. A caller computes the mask once and walks MaskedControls, asking MaskEnables about
 * each control, which adds the printer check that some controls need.
 */
#include "app/command_mask.h"

#include "session/app_state.h"

namespace {

using namespace mask_bit;

// Enabled even with no catalogue current; every mask except the one returned while the catalogue
// is being prepared contains these bits.
constexpr CommandMask kAlways =
    MaskOf(New) | MaskOf(OpenDatabase) | MaskOf(Explorer) | MaskOf(AdvancedSearch);
// Added with a current catalogue, even one without rows.
constexpr CommandMask kWithPath = kAlways | MaskOf(Backup) | MaskOf(Security) | MaskOf(PrintLists);
// Added only once the catalogue is current and has rows.
constexpr CommandMask kWithRows = MaskOf(Search) | MaskOf(Scan) | MaskOf(QuickLinks);
// For item rows or a selected folder node; this set carries PrintReport without the printer check
// that the cabinet case makes.
constexpr CommandMask kFolderSet = MaskOf(Cut) | MaskOf(Copy) | MaskOf(Delete) | MaskOf(Migrate) |
                                   MaskOf(Archive) | MaskOf(Restore) | MaskOf(Properties) |
                                   MaskOf(Publish) | MaskOf(PrintReport);
constexpr CommandMask kCabinetSet = MaskOf(Delete) | MaskOf(Properties);
// Added only when item rows are selected and the active list also has a selected row that is not a
// folder.
constexpr CommandMask kOpenSet = MaskOf(OpenItem) | MaskOf(Compress) | MaskOf(Decompress);

// What the selection is, from the active list or the explorer tree.
struct SelectionKind {
    bool item = false;        // rows other than cabinets are selected
    bool folderNode = false;  // the tree, used last, has a folder node selected
    bool cabinet = false;     // only cabinets are selected, as rows or as the tree's node
};

// Rows and cabinets exclude each other here: non-cabinet rows give item, a selection of cabinets
// only gives cabinet, and no selection leaves both false.
void classifyList(const ListSelection& list, SelectionKind& kind) {
    if (!list.hasSelection)
        return;
    if (list.selectedNonCabinet)
        kind.item = true;
    else
        kind.cabinet = true;
}

SelectionKind classify(const CommandSnapshot& s) {
    SelectionKind kind;
    if (s.openWindows & open_window::Search) {
        classifyList(s.searchList, kind);  // the tree is not looked at
    } else if (s.openWindows & open_window::Explorer) {
        classifyList(s.explorerList, kind);
        // The tree counts only when it has focus and no item rows are selected; a folder node can
        // set folderNode beside a cabinet-only list selection.
        if (s.treeHasFocus && !kind.item && s.treeHasSelectedNode) {
            if (s.selectedNodeIsCabinet)
                kind.cabinet = true;
            else
                kind.folderNode = true;
        }
    }
    return kind;
}

// The list whose rows a command acts on: the Search window's while it is open.
const ListSelection& activeList(const CommandSnapshot& s) {
    return (s.openWindows & open_window::Search) ? s.searchList : s.explorerList;
}

}  // namespace

CommandMask ComputeCommandMask(const CommandSnapshot& s) {
    // Until the catalogue is prepared, only another file can be opened: every other command
    // reads or writes the catalogue (or, as New, shows what it holds).
    if (s.catalogueCurrent && s.cataloguePreparing)
        return MaskOf(OpenDatabase);
    const SelectionKind kind = classify(s);
    CommandMask mask = s.catalogueCurrent ? kWithPath : kAlways;
    // With no catalogue the mask is kAlways; with a catalogue that has no rows it is kWithPath.
    if (!s.catalogueCurrent || !s.catalogueHasRows)
        return mask;

    const bool searchOpen = s.openWindows & open_window::Search;
    mask |= kWithRows;
    if (!searchOpen) {
        mask |= MaskOf(Register);
        // Registering goes into the current folder; an item row as the current item takes
        // that away unless the clipboard gives it back below.
        if (kind.item && !s.explorerList.currentIsFolder)
            mask &= ~MaskOf(Register);
    }
    // Paste is enabled only here, and Register comes back even when an item row took it away
    // above.
    if (s.clipboardFull && !searchOpen)
        mask |= MaskOf(Register) | MaskOf(Paste);
    if (kind.item)
        mask |= MaskOf(AddToQuickLinks);
    // When folderNode and cabinet are both set, the folder set wins and the cabinet branch is
    // skipped.
    if (kind.folderNode || kind.item) {
        mask |= kFolderSet;
    } else if (kind.cabinet) {
        mask |= kCabinetSet;
        if (s.printerCount > 0)
            mask |= MaskOf(PrintReport);
    }
    if (kind.item && activeList(s).selectedNonFolder)
        mask |= kOpenSet;
    // Example: catalogue current with rows, Search closed, non-folder item rows selected in the
    // explorer with a folder current, clipboard empty: kWithPath, kWithRows, Register,
    // AddToQuickLinks, kFolderSet and kOpenSet.
    return mask;
}

namespace {

using K = MaskedControl;

// Several controls share one bit, and every right-click item is named r1 and told apart by its
// index. Only three PrintReport controls need a printer, so mnufileprint follows the bit alone;
// mnuedit_annotate rides the Properties bit.
constexpr MaskedControl kControls[] = {
    {K::MenuItem, "mnufile_create", -1, New, false},
    {K::ToolbarButton, "Create", -1, New, false},
    {K::MenuItem, "mnufile_connect", -1, OpenDatabase, false},
    {K::ToolbarButton, "Connect", -1, OpenDatabase, false},
    {K::MenuItem, "mnufile_register", -1, Register, false},
    {K::ToolbarButton, "Register", -1, Register, false},
    {K::RightClickItem, "r1", 20, Register, false},
    {K::MenuItem, "mnuedit_move", -1, Cut, false},
    {K::ToolbarButton, "Cut", -1, Cut, false},
    {K::RightClickItem, "r1", 11, Cut, false},
    {K::MenuItem, "mnuedit_link", -1, Copy, false},
    {K::ToolbarButton, "Copy", -1, Copy, false},
    {K::RightClickItem, "r1", 12, Copy, false},
    {K::MenuItem, "mnuedit_paste", -1, Paste, false},
    {K::ToolbarButton, "Paste", -1, Paste, false},
    {K::RightClickItem, "r1", 13, Paste, false},
    {K::MenuItem, "mnuedit_delete", -1, Delete, false},
    {K::ToolbarButton, "Delete", -1, Delete, false},
    {K::RightClickItem, "r1", 16, Delete, false},
    {K::MenuItem, "mnufile_search", -1, Search, false},
    {K::ToolbarButton, "Search", -1, Search, false},
    {K::MenuItem, "mnutool_migrate", -1, Migrate, false},
    {K::ToolbarButton, "Migrate", -1, Migrate, false},
    {K::RightClickItem, "r1", 4, Migrate, false},
    {K::MenuItem, "mnutool_archive", -1, Archive, false},
    {K::ToolbarButton, "Archive", -1, Archive, false},
    {K::RightClickItem, "r1", 5, Archive, false},
    {K::MenuItem, "mnutool_restore", -1, Restore, false},
    {K::RightClickItem, "r1", 6, Restore, false},
    {K::MenuItem, "mnutool_scan", -1, Scan, false},
    {K::ToolbarButton, "Monitor", -1, Scan, false},
    {K::MenuItem, "mnutool_properties", -1, Properties, false},
    {K::MenuItem, "mnuedit_annotate", -1, Properties, false},
    {K::ToolbarButton, "Properties", -1, Properties, false},
    {K::RightClickItem, "r1", 22, Properties, false},
    {K::RightClickItem, "r1", 26, Properties, false},
    {K::MenuItem, "mnufavorites", -1, QuickLinks, false},
    {K::ToolbarButton, "Favorites", -1, QuickLinks, false},
    {K::MenuItem, "mnuexplore", -1, Explorer, false},
    {K::ToolbarButton, "Explorer", -1, Explorer, false},
    {K::MenuItem, "mnutool_export", -1, Publish, false},
    {K::ToolbarButton, "Publish", -1, Publish, false},
    {K::RightClickItem, "r1", 8, Publish, false},
    {K::MenuItem, "mnutool_adSearch", -1, AdvancedSearch, false},
    {K::ToolbarButton, "Advanced Search", -1, AdvancedSearch, false},
    {K::MenuItem, "editfavs", -1, AddToQuickLinks, false},
    {K::RightClickItem, "r1", 2, AddToQuickLinks, false},
    {K::MenuItem, "mnutool_backupDB", -1, Backup, false},
    {K::MenuItem, "mnulogin", -1, Security, false},
    {K::RightClickItem, "r1", 1, OpenItem, false},
    {K::MenuItem, "mnufileprint", -1, PrintReport, false},
    {K::MenuItem, "mnufileprintreport", -1, PrintReport, true},
    {K::ToolbarButton, "Print Report", -1, PrintReport, true},
    {K::RightClickItem, "r1", 24, PrintReport, true},
    {K::MenuItem, "mnufile_printRemTodo", -1, PrintLists, false},
    {K::MenuItem, "mnufile_printByStoredAt", -1, PrintLists, false},
    {K::MenuItem, "mnufile_printByVolNameAndLabel", -1, PrintLists, false},
    {K::MenuItem, "mnuReminder", 1, PrintLists, false},
    {K::MenuItem, "mnuReminder", 2, PrintLists, false},
    {K::MenuItem, "mnutool_compress", -1, Compress, false},
    {K::RightClickItem, "r1", 28, Compress, false},
    {K::MenuItem, "mnutool_decompress", -1, Decompress, false},
    {K::RightClickItem, "r1", 29, Decompress, false},
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const MaskedControl> MaskedControls() {
    return kControls;
}

bool MaskEnables(const MaskedControl& control, CommandMask mask, int printerCount) {
    if (!(mask & MaskOf(control.bit)))
        return false;
    // Example: PrintReport set and no printers: mnufileprint stays enabled while the Print Report
    // button and right-click item 24 are disabled.
    return !control.needsPrinter || printerCount > 0;
}
