#pragma once

#include "app/command_mask.h"

struct AppState;
struct CommandTargets;

namespace engine {
class Database;
}

// Whether table Object of the catalogue has at least one row. Engine errors reach the caller.
bool CatalogueHasRows(engine::Database& db);

// Reads everything the enabling rules look at. The catalogue is asked first: when its file has
// vanished, the shared connection drops it (and may close the explorer), and the snapshot then
// shows no catalogue and the windows as they are afterwards. Engine errors reach the caller.
CommandSnapshot ReadCommandSnapshot(AppState& state, const CommandTargets& targets);
