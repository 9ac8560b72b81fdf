/*
 * Picks the mask table's controls whose bit belongs to a command without an action, and adds one
 * toolbar control that the table lacks.
 */
#include "app/commands_without_action.h"

#include <algorithm>
#include <vector>

namespace {

using namespace mask_bit;

constexpr int kBitsWithoutAction[] = {Migrate, Archive, Restore, Publish, Compress, Decompress};

}  // namespace

std::span<const MaskedControl> CommandsWithoutAction() {
    // The mask's own controls of those commands, and the toolbar's Restore, which the mask
    // never reaches.
    static const std::vector<MaskedControl> controls = [] {
        std::vector<MaskedControl> found;
        for (const MaskedControl& control : MaskedControls()) {
            if (CarriesNoAction(control))
                found.push_back(control);
        }
        found.push_back({MaskedControl::ToolbarButton, "Restore", -1, Restore, false});
        return found;
    }();
    return controls;
}

bool CarriesNoAction(const MaskedControl& control) {
    // Matched by bit alone, so every control on those six bits counts, the appended toolbar
    // Restore included.
    return std::find(std::begin(kBitsWithoutAction), std::end(kBitsWithoutAction), control.bit) !=
           std::end(kBitsWithoutAction);
}
