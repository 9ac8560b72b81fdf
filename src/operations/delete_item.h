#pragma once

#include <cstdint>
#include <vector>

struct AppState;

// Deletes one item of the current catalogue by the item-deletion rules and takes its rows out
// of the open reminder windows, the Search window's list and the explorer's list. A master that
// copies still refer to is refused with a message; a failure is shown in the common error box.
// True when the item was deleted.
bool DeleteItem(AppState& state, std::int32_t objectId);

// Takes a deleted item's (or container's) rows out of the open reminder windows, the Search
// window's list and the explorer's list.
void ForgetDeletedItem(AppState& state, std::int32_t objectId);

// The same for the items and containers of one delete, each list changed once, however many
// rows go.
void ForgetDeletedItems(AppState& state, const std::vector<std::int32_t>& objectIds);
