#pragma once

#include "app/command.h"

#include <span>

// One entry of the main window's menus: a menu, a menu item or a separator, in the order in
// which they appear.
struct MenuEntry {
    enum Flag : unsigned {
        Disabled = 1,   // disabled at design; the command-state mask may enable it later
        Hidden = 2,     // not visible
        Separator = 4,  // a separator line
        Menu = 8,       // a menu that holds the entries naming it as their parent
    };

    const char* parent;    // name of the menu that holds the entry; "" for the top level
    const char* name;      // the control's name; "" for separators without one
    int index;             // the item's index in a menu array; -1 when it is no array item
    const char* caption;   // with its mnemonic
    const char* shortcut;  // in QKeySequence's portable text; "" for none
    unsigned flags;
    Command command;
};

// Every menu, item and separator of the main window. Top-level menus that are hidden are kept
// out of the menu bar and are only popped up by other windows.
std::span<const MenuEntry> MainMenuTable();
