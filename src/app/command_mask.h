#pragma once

#include "app/list_selection.h"

#include <cstdint>
#include <span>

// A 32-bit word with one enable bit per command group.
using CommandMask = std::uint32_t;

namespace mask_bit {
constexpr int New = 0;
constexpr int OpenDatabase = 1;
constexpr int Register = 2;
constexpr int Cut = 3;
constexpr int Copy = 4;
constexpr int Paste = 5;
constexpr int Delete = 6;
constexpr int Search = 7;
constexpr int Migrate = 8;
constexpr int Archive = 9;
constexpr int Restore = 10;
constexpr int Scan = 11;
constexpr int Properties = 12;  // and Annotate
constexpr int QuickLinks = 13;
constexpr int Explorer = 14;
constexpr int Publish = 16;
constexpr int AdvancedSearch = 17;
constexpr int AddToQuickLinks = 18;
constexpr int Backup = 19;
constexpr int Security = 20;
constexpr int OpenItem = 21;
constexpr int PrintReport = 22;
constexpr int PrintLists = 23;  // and the reminder windows
constexpr int Compress = 24;
constexpr int Decompress = 25;
}  // namespace mask_bit

constexpr CommandMask MaskOf(int bit) {
    return CommandMask(1) << bit;
}

// Everything the enabling rules look at, read at one moment.
struct CommandSnapshot {
    bool catalogueCurrent = false;    // CurrentDbPath is not ""
    bool catalogueHasRows = false;    // its database could be had and table Object has a row
    bool cataloguePreparing = false;  // CatalogueBeingPrepared
    std::int16_t openWindows = 0;     // OpenWindows
    ListSelection searchList;         // the Search window's list, while it is open
    ListSelection explorerList;       // the explorer's list, while it is open
    bool treeHasSelectedNode = false;
    bool selectedNodeIsCabinet = false;
    bool treeHasFocus = false;   // TreeHasFocus
    bool clipboardFull = false;  // ClipboardFull
    int printerCount = 0;        // installed printers
};

// The mask for a situation. Pure: reads nothing but the snapshot.
CommandMask ComputeCommandMask(const CommandSnapshot& snapshot);

// One control that a mask bit drives.
struct MaskedControl {
    enum Kind { MenuItem, ToolbarButton, RightClickItem };
    Kind kind;
    const char* name;  // menu item name or toolbar key; "r1" for right-click items
    int index;         // menu array or right-click index; -1 when none
    int bit;
    bool needsPrinter;  // enabled only with at least one installed printer as well
};

// Every control under the mask. Controls not listed here are never touched by it.
std::span<const MaskedControl> MaskedControls();

// Whether the control is enabled under the mask with that many installed printers.
bool MaskEnables(const MaskedControl& control, CommandMask mask, int printerCount);
