#include "app/commands_without_action.h"

#include <algorithm>
#include <cstring>

namespace {

using K = MaskedControl;
using namespace mask_bit;

constexpr MaskedControl kWithoutAction[] = {
    {K::MenuItem, "mnutool_migrate", -1, Migrate, false},
    {K::ToolbarButton, "Migrate", -1, Migrate, false},
    {K::RightClickItem, "r1", 4, Migrate, false},
    {K::MenuItem, "mnutool_archive", -1, Archive, false},
    {K::ToolbarButton, "Archive", -1, Archive, false},
    {K::RightClickItem, "r1", 5, Archive, false},
    {K::MenuItem, "mnutool_restore", -1, Restore, false},
    {K::ToolbarButton, "Restore", -1, Restore, false},
    {K::RightClickItem, "r1", 6, Restore, false},
    {K::MenuItem, "mnutool_export", -1, Publish, false},
    {K::ToolbarButton, "Publish", -1, Publish, false},
    {K::RightClickItem, "r1", 8, Publish, false},
    {K::MenuItem, "mnutool_compress", -1, Compress, false},
    {K::RightClickItem, "r1", 28, Compress, false},
    {K::MenuItem, "mnutool_decompress", -1, Decompress, false},
    {K::RightClickItem, "r1", 29, Decompress, false},
};

}  // namespace

std::span<const MaskedControl> CommandsWithoutAction() {
    return kWithoutAction;
}

bool CarriesNoAction(const MaskedControl& control) {
    return std::any_of(std::begin(kWithoutAction), std::end(kWithoutAction),
                       [&](const MaskedControl& c) {
                           return c.kind == control.kind && c.index == control.index &&
                                  std::strcmp(c.name, control.name) == 0;
                       });
}
