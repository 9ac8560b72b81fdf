/*
 * Maps toolbar keys and right-click indexes to commands and decides which refresh follows each
 * one. Both dispatchers clear RefreshNeeded, run the command through the DispatchSteps callbacks
 * and then call refreshStep. refreshStep acts only when the command set RefreshNeeded again and
 * the explorer is open. It then recomputes the command states and, unless the command is in an
 * exclusion table, re-lists the explorer's folder.
 */
#include "app/dispatch.h"

#include "app/toolbar_table.h"
#include "session/app_state.h"

#include <algorithm>
#include <array>

namespace {

struct RightClickItem {
    int index;
    Command command;
};

// Any index not listed here, such as 3, maps to Command::None.
constexpr std::array kRightClickCommands = {
    RightClickItem{1, Command::OpenDoc},
    RightClickItem{2, Command::AddToFavourites},
    RightClickItem{11, Command::Cut},
    RightClickItem{12, Command::Copy},
    RightClickItem{13, Command::Paste},
    RightClickItem{16, Command::Delete},
    RightClickItem{20, Command::RegisterUnowned},
    RightClickItem{22, Command::Properties},
    RightClickItem{26, Command::Annotate},
};

// Toolbar commands after which the folder is not re-listed by the dispatcher.
constexpr std::array kToolbarKeysWithoutRelist = {"Help",    "Properties", "Delete", "Publish",
                                                  "Paste",   "Copy",       "Cut",    "Restore",
                                                  "Archive", "Migrate"};

// Right-click items after which the folder is not re-listed by the dispatcher.
constexpr std::array kRightClickWithoutRelist = {4, 5, 6, 8, 22};

// Right-click Paste refreshes the explorer itself.
constexpr int kRightClickPaste = 13;

// The folder is read before the command state is recomputed, and the re-list receives that earlier
// value.
void refreshStep(AppState& state, AfterCommand after, const DispatchSteps& steps) {
    if (after == AfterCommand::Nothing)
        return;
    // Example: a toolbar command that leaves RefreshNeeded false ends here with no recompute and
    // no re-list.
    if (!state.RefreshNeeded || !(state.OpenWindows & open_window::Explorer))
        return;
    const QString folder = steps.currentFolder();
    steps.refreshCommandState();
    if (after == AfterCommand::RecomputeAndRelist)
        steps.relistExplorerFolder(folder);
}

}  // namespace

Command RightClickCommand(int index) {
    const auto* item = std::find_if(kRightClickCommands.begin(), kRightClickCommands.end(),
                                    [index](const RightClickItem& i) { return i.index == index; });
    return item == kRightClickCommands.end() ? Command::None : item->command;
}

// The match is exact and case-sensitive: "Copy" gives RecomputeOnly, while "Search" gives
// RecomputeAndRelist.
AfterCommand ToolbarAfterCommand(const QString& key) {
    const bool excluded =
        std::any_of(kToolbarKeysWithoutRelist.begin(), kToolbarKeysWithoutRelist.end(),
                    [&key](const char* k) { return key == QLatin1String(k); });
    return excluded ? AfterCommand::RecomputeOnly : AfterCommand::RecomputeAndRelist;
}

// Paste is checked first, so 13 gives Nothing, 22 gives RecomputeOnly and 16 gives
// RecomputeAndRelist.
AfterCommand RightClickAfterCommand(int index) {
    if (index == kRightClickPaste)
        return AfterCommand::Nothing;
    const bool excluded =
        std::find(kRightClickWithoutRelist.begin(), kRightClickWithoutRelist.end(), index) !=
        kRightClickWithoutRelist.end();
    return excluded ? AfterCommand::RecomputeOnly : AfterCommand::RecomputeAndRelist;
}

void DispatchToolbarButton(AppState& state, const QString& key, const DispatchSteps& steps) {
    // The flag is cleared before the command runs, so only the command just run can ask for the
    // refresh.
    state.RefreshNeeded = false;
    steps.run(ToolbarCommand(key));
    steps.processEvents();
    refreshStep(state, ToolbarAfterCommand(key), steps);
}

void DispatchRightClick(AppState& state, int index, const DispatchSteps& steps) {
    state.RefreshNeeded = false;
    steps.run(RightClickCommand(index));
    refreshStep(state, RightClickAfterCommand(index), steps);
}
