/*
 * Checks ComputeCommandMask against a table of situations, and ReadListSelection against real list
 * widgets. Each MaskCase builds a CommandSnapshot through small builders that stack on one
 * another: explorerOpen first, then searchOpen, treeNode or explorerRows. A lambda may change more
 * fields before the whole mask is compared with an OR of the named groups, so any extra or missing
 * bit fails the case. The list cases fill an ItemList with rows told apart by image key, set the
 * current row before selecting, and compare each of the four ListSelection flags.
 */
#include "app/command_mask.h"
#include "app/list_selection_reader.h"
#include "session/app_state.h"
#include "views/item_list.h"
#include "views/keyed_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The groups of the rules, by their documented values.
constexpr CommandMask kNoCatalogue = 0x24003;   // New, Open Database, Explorer, Advanced Search
// By its comment this group extends kNoCatalogue. The cases show it is the whole mask once a
// catalogue is current but has no rows.
constexpr CommandMask kCurrentPath = 0x9A4003;  // ... and Backup, Security, print lists
constexpr CommandMask kRows = 0x2880;           // Search, Scan, QuickLinks
constexpr CommandMask kRegister = 0x4;
constexpr CommandMask kPaste = 0x20;
constexpr CommandMask kAddToQuickLinks = 0x40000;
constexpr CommandMask kFolderSet = 0x411758;  // Cut .. Print Report
constexpr CommandMask kCabinetSet = 0x1040;   // Delete, Properties and Annotate
constexpr CommandMask kPrintReport = 0x400000;
constexpr CommandMask kOpenSet = 0x3200000;  // Open item, Compress, Decompress
// What rows in the catalogue enable with nothing selected. Later cases OR groups onto it, or clear
// kRegister from it when a document row is current and the clipboard is empty.
constexpr CommandMask kBase = kCurrentPath | kRows | kRegister;

// Selections of a list: {current selected, a non-cabinet selected, a non-folder selected,
// current is "folder"}.
constexpr ListSelection kNothing{};
// A current, selected folder row counts as a non-cabinet but not as a non-folder, so the open set
// stays off in every case that uses it.
constexpr ListSelection kFolderRow{true, true, false, true};
// The current row is not a folder; the expected masks show this drops kRegister unless the
// clipboard is full.
constexpr ListSelection kDocumentRow{true, true, true, false};
// A folder is current while a document is also selected: kRegister stays, and the selected
// non-folder still turns on kOpenSet.
constexpr ListSelection kFolderCurrentWithDocument{true, true, true, true};
// Only cabinets are selected, so with no non-cabinet the search case gets kCabinetSet instead of
// kFolderSet.
constexpr ListSelection kCabinetRows{true, false, true, false};

// The common start of every snapshot: a current catalogue with rows, and only Explorer open. The
// other builders copy it and change fields from there.
CommandSnapshot explorerOpen() {
    CommandSnapshot s;
    s.catalogueCurrent = true;
    s.catalogueHasRows = true;
    s.openWindows = open_window::Explorer;
    return s;
}

// Search is open beside Explorer. The cases show the search list is then the one read, and
// register and paste stay off.
CommandSnapshot searchOpen() {
    CommandSnapshot s = explorerOpen();
    s.openWindows = open_window::Explorer | open_window::Search;
    return s;
}

// treeUsedLast becomes treeHasFocus. printers defaults to zero, so Print Report stays off unless a
// case passes a count, as the printer case passes 1.
CommandSnapshot treeNode(bool cabinet, bool treeUsedLast, int printers = 0) {
    CommandSnapshot s = explorerOpen();
    s.treeHasSelectedNode = true;
    s.selectedNodeIsCabinet = cabinet;
    s.treeHasFocus = treeUsedLast;
    s.printerCount = printers;
    return s;
}

// The clipboard defaults to empty, so kPaste appears only in the cases that pass true.
CommandSnapshot explorerRows(ListSelection list, bool clipboard = false) {
    CommandSnapshot s = explorerOpen();
    s.explorerList = list;
    s.clipboardFull = clipboard;
    return s;
}

// The clipboard is always full here, so the search cases prove paste stays off while Search is
// open.
CommandSnapshot searchRows(ListSelection list) {
    CommandSnapshot s = searchOpen();
    s.searchList = list;
    s.clipboardFull = true;
    return s;
}

// snapshot is a factory rather than a value, so each call builds a new snapshot. expected is the
// exact full mask, not a subset.
struct MaskCase {
    std::string situation;
    std::function<CommandSnapshot()> snapshot;
    CommandMask expected;
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.situation;
}

class ComputeCommandMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ComputeCommandMaskTest, EnablesTheGroupsOfTheSituation) {
    const MaskCase& c = GetParam();
    // The streamed message runs only when the check fails; it calls ComputeCommandMask again to
    // print both masks in hex.
    EXPECT_EQ(ComputeCommandMask(c.snapshot()), c.expected)
        << c.situation << std::hex << " got 0x" << ComputeCommandMask(c.snapshot()) << " want 0x"
        << c.expected;
}

// The last argument names each generated test after its situation, so situations must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Situations, ComputeCommandMaskTest,
    ::testing::Values(
        MaskCase{"NoCatalogueEnablesOnlyTheAlwaysGroupsWhateverIsSelected",
                 [] {
                     CommandSnapshot s = explorerRows(kDocumentRow, true);
                     // Clearing both catalogue flags leaves only kNoCatalogue, even with a
                     // selected document and a full clipboard.
                     s.catalogueCurrent = false;
                     s.catalogueHasRows = false;
                     return s;
                 },
                 kNoCatalogue},
        MaskCase{"EmptyCatalogueAddsBackupSecurityAndPrintListsButNoSearchOrRegister",
                 [] {
                     CommandSnapshot s = explorerRows(kDocumentRow, true);
                     // A catalogue is current but has no rows: the selection and clipboard still
                     // add nothing beyond kCurrentPath.
                     s.catalogueHasRows = false;
                     return s;
                 },
                 kCurrentPath},
        MaskCase{"RowsAndNothingSelectedGiveTheBaseSet", [] { return explorerRows(kNothing); },
                 kBase},
        MaskCase{"ClipboardAddsPaste", [] { return explorerRows(kNothing, true); }, kBase | kPaste},
        MaskCase{"TreeUsedLastOnAFolderNodeAddsTheFolderSet", [] { return treeNode(false, true); },
                 kBase | kFolderSet},
        MaskCase{"TreeNodeCountsOnlyWhenTheTreeWasUsedLast", [] { return treeNode(false, false); },
                 kBase},
        MaskCase{"CabinetNodeWithoutPrinterAddsDeleteAndPropertiesOnly",
                 [] { return treeNode(true, true); }, kBase | kCabinetSet},
        MaskCase{"CabinetNodeWithAPrinterAddsPrintReport", [] { return treeNode(true, true, 1); },
                 kBase | kCabinetSet | kPrintReport},
        MaskCase{"FolderRowCurrentKeepsRegisterAndAddsFolderSetAndQuickLinks",
                 [] { return explorerRows(kFolderRow); }, kBase | kFolderSet | kAddToQuickLinks},
        MaskCase{"DocumentRowCurrentTakesRegisterAwayAndAddsTheOpenSet",
                 [] { return explorerRows(kDocumentRow); },
                 (kBase & ~kRegister) | kFolderSet | kAddToQuickLinks | kOpenSet},
        MaskCase{"DocumentRowCurrentWithClipboardGivesRegisterBackWithPaste",
                 [] { return explorerRows(kDocumentRow, true); },
                 kBase | kPaste | kFolderSet | kAddToQuickLinks | kOpenSet},
        MaskCase{"FolderCurrentAmongDocumentsKeepsRegisterAndOpens",
                 [] { return explorerRows(kFolderCurrentWithDocument); },
                 kBase | kFolderSet | kAddToQuickLinks | kOpenSet},
        MaskCase{"RowsSelectedButCurrentNotSelectedCountAsNoSelection",
                 [] {
                     // The first flag is false, so the other true flags are ignored and the mask
                     // is kBase.
                     return explorerRows({false, true, true, false});
                 },
                 kBase},
        MaskCase{"RowSelectionWinsOverTheTreeNode",
                 [] {
                     // A cabinet node with the tree used last would add kCabinetSet, but the
                     // folder row set next replaces that with the folder groups.
                     CommandSnapshot s = treeNode(true, true);
                     s.explorerList = kFolderRow;
                     return s;
                 },
                 kBase | kFolderSet | kAddToQuickLinks},
        MaskCase{"SearchOpenNeverRegistersOrPastesEvenWithClipboard",
                 [] { return searchRows(kNothing); }, kCurrentPath | kRows},
        MaskCase{"SearchFolderRowsGiveTheFolderSetWithoutOpening",
                 [] { return searchRows(kFolderRow); },
                 kCurrentPath | kRows | kFolderSet | kAddToQuickLinks},
        MaskCase{"SearchCabinetRowsGiveTheCabinetSet", [] { return searchRows(kCabinetRows); },
                 kCurrentPath | kRows | kCabinetSet},
        MaskCase{"SearchItemRowsOpen", [] { return searchRows(kDocumentRow); },
                 kCurrentPath | kRows | kFolderSet | kAddToQuickLinks | kOpenSet},
        MaskCase{"SearchOpenLeavesTheTreeUnread",
                 [] {
                     CommandSnapshot s = treeNode(false, true);
                     // Opening Search stops the tree node from counting: its folder set would
                     // otherwise be added.
                     s.openWindows |= open_window::Search;
                     return s;
                 },
                 kCurrentPath | kRows},
        MaskCase{"NoWindowOpenMeansNoSelection",
                 [] {
                     CommandSnapshot s = treeNode(false, true);
                     s.explorerList = kDocumentRow;
                     // With no window open, neither the document row nor the tree node counts, yet
                     // the catalogue flags still give kBase.
                     s.openWindows = 0;
                     return s;
                 },
                 kBase}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.situation; });

// Rows of a real list: image keys, which are selected, and which is current.
struct ListCase {
    std::string name;
    std::vector<const char*> keys;
    std::vector<int> selected;
    // Index of the current row. A negative value means no current row, as the guard below shows.
    int current;
    ListSelection expected;
};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadListSelectionTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadListSelectionTest, ReadsTheRowsOfAList) {
    const ListCase& c = GetParam();
    ItemList list;
    list.setHeaderLabels({QStringLiteral("Name")});
    std::vector<ListRow> rows;
    for (size_t i = 0; i < c.keys.size(); ++i) {
        ListRow row;
        // Object ids run from 1 upward in key order. The image key set next is what the reader
        // classifies rows by.
        row.objectId = std::int32_t(i + 1);
        row.setImageKey(QString::fromLatin1(c.keys[i]));
        rows.push_back(row);
    }
    list.addRows(std::move(rows));
    // NoUpdate makes the row current without selecting it.
    if (c.current >= 0)
        list.selectionModel()->setCurrentIndex(list.model()->index(c.current, 0),
                                               QItemSelectionModel::NoUpdate);
    // Clearing after setting current keeps the current index but drops any selection already
    // present, so exactly the rows in c.selected end up selected.
    list.clearSelection();
    for (int i : c.selected)
        list.setRowSelected(i, true);

    // Each flag is checked on its own, so a failure names the field that differs.
    const ListSelection got = ReadListSelection(&list);
    EXPECT_EQ(got.hasSelection, c.expected.hasSelection);
    EXPECT_EQ(got.selectedNonCabinet, c.expected.selectedNonCabinet);
    EXPECT_EQ(got.selectedNonFolder, c.expected.selectedNonFolder);
    EXPECT_EQ(got.currentIsFolder, c.expected.currentIsFolder);
}

// From the cases: a selected row that isn't current yields all false; "ofolder" counts as a folder
// but does not make currentIsFolder true; "memo" counts as a non-folder.
INSTANTIATE_TEST_SUITE_P(
    Lists, ReadListSelectionTest,
    ::testing::Values(
        ListCase{"Empty", {}, {}, -1, {}},
        ListCase{"CurrentNotSelected", {"folder", ".doc"}, {1}, 0, {}},
        ListCase{"FolderAndDocumentFolderCurrent",
                 {"folder", ".doc"},
                 {0, 1},
                 0,
                 {true, true, true, true}},
        ListCase{"OpenFolderRowIsAFolderButNotTheFolderKey",
                 {"ofolder"},
                 {0},
                 0,
                 {true, true, false, false}},
        ListCase{"CabinetsOnly", {"cabinet", "cabinet"}, {0, 1}, 1, {true, false, true, false}},
        ListCase{"MemoCurrent", {"folder", "memo"}, {1}, 1, {true, true, true, false}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST(ReadListSelectionTest, NoListHasNoSelection) {
    // A null list is accepted and reads as no selection.
    EXPECT_FALSE(ReadListSelection(nullptr).hasSelection);
}

}  // namespace
