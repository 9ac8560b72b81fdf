#pragma once

namespace engine {
class Database;
}

// Makes again, empty, each table of the catalogue's schema that the file lacks (lost to damage,
// dropped or never written by another tool), so that no later operation fails for want of it.
// True when one was made. Engine errors reach the caller.
bool MakeMissingTables(engine::Database& db);
