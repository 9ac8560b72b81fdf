#pragma once

#include "app/command_mask.h"

#include <span>

// The commands that stand in the menus, the toolbar and the right-click menu but that this
// program carries out nowhere: Migrate, Archive, Restore, Publish, Compress and Decompress.
// Their controls keep their caption, place and shortcut and are always shown disabled, so that
// nothing looks as if it acted when it did not.
std::span<const MaskedControl> CommandsWithoutAction();

// Whether the control is one of those commands'.
bool CarriesNoAction(const MaskedControl& control);
