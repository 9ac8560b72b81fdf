#pragma once

#include "app/command.h"

#include <QString>

#include <functional>

struct AppState;

// What the toolbar and right-click dispatchers need of the main window around a command.
struct DispatchSteps {
    std::function<void(Command)> run;                          // carries the command out
    std::function<void()> processEvents;                       // lets pending events run
    std::function<QString()> currentFolder;                    // the explorer's current folder
    std::function<void()> refreshCommandState;                 // recompute and apply the mask
    std::function<void(const QString&)> relistExplorerFolder;  // the explorer's relistSelectedNode
};

// What a dispatcher does after its command when the command asked for a refresh
// (RefreshNeeded) while the explorer is loaded.
enum class AfterCommand {
    RecomputeAndRelist,  // recompute the command states, re-list the explorer's folder
    RecomputeOnly,       // recompute the command states
    Nothing,             // end at once: the command refreshes the explorer itself
};

// The command of a right-click item r1(index); None for separators and items without one.
Command RightClickCommand(int index);

AfterCommand ToolbarAfterCommand(const QString& key);
AfterCommand RightClickAfterCommand(int index);

// A toolbar button's click, identified by its key: clears RefreshNeeded, runs the command,
// lets pending events run once, then the refresh step.
void DispatchToolbarButton(AppState& state, const QString& key, const DispatchSteps& steps);

// A right-click item's click, identified by its index: as the toolbar, without letting
// pending events run between the command and the refresh step.
void DispatchRightClick(AppState& state, int index, const DispatchSteps& steps);
