#pragma once

#include <QString>

#include <vector>

namespace engine {
class Database;
}

// One node of a tree of cabinets and folders, in the order the tree adds them: each cabinet
// by name, then its folders depth first, siblings by name.
struct TreeNodeRow {
    QString key;        // the container's ContainerKey, exactly as stored
    QString text;       // its ObjectName
    QString parentKey;  // "" for a cabinet
    bool cabinet = false;
};

// Reads every cabinet and folder of the catalogue: from the tree's indexes, or in one pass over
// the table while the file lacks them (a large file's preparation reads it so beside the
// building of the others, see TakePreparedTree). A node whose key repeats one
// already placed (damaged data) is left out with everything beneath it; its siblings stay.
std::vector<TreeNodeRow> ReadTreeNodes(engine::Database& db);
