#pragma once

#include "app/command.h"

#include <QString>

#include <span>

// One button of the main window's toolbar, in order. Separators have an empty key.
struct ToolbarButton {
    const char* key;
    const char* toolTip;
    const char* themeIcon;  // the desktop icon theme's name for the picture
    Command command;
};

std::span<const ToolbarButton> ToolbarTable();

// The command of a toolbar key, compared exactly; None for an unknown key.
Command ToolbarCommand(const QString& key);
