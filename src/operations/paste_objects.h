#pragma once

#include "session/selected_object.h"

#include <QString>

#include <vector>

struct AppState;
namespace engine {
class Database;
}

// Copies the paste list into the destination and adds the new folders' nodes to the explorer
// tree; lists the explorer's selected node again when an entry was copied.
void PasteCopiedObjects(AppState& state, engine::Database& db,
                        const std::vector<SelectedObject>& pasteList, const QString& destination);

// Moves the paste list into the destination with the hourglass, moves the folders' nodes in
// the explorer tree, lets the current folder follow a folder that moved, lists the explorer
// again and recomputes the command states.
void MoveObjects(AppState& state, engine::Database& db,
                 const std::vector<SelectedObject>& pasteList, const QString& destination);
