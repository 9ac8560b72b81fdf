#pragma once

#include <cstdint>
#include <vector>

struct AppState;
struct SelectedObject;

// Deletes one item of the current catalogue by the item-deletion rules and takes its rows out
// of the open reminder windows, the Search window's list and the explorer's list. A master that
// copies still refer to is refused with a message, and so is a row another program changed or
// replaced since `item` was read; a failure is shown in the common error box. True when the
// item was deleted.
bool DeleteItem(AppState& state, const SelectedObject& item);

// Takes a deleted item's (or container's) rows out of the open reminder windows, the Search
// window's list and the explorer's list.
void ForgetDeletedItem(AppState& state, std::int32_t objectId);

// The same for the items and containers of one delete, each list changed once, however many
// rows go.
void ForgetDeletedItems(AppState& state, const std::vector<std::int32_t>& objectIds);
