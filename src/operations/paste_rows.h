#pragma once

#include "session/selected_object.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace engine {
class Database;
}

// What may go into a paste's destination.
struct PasteList {
    std::vector<SelectedObject> entries;  // in clipboard order
    QStringList refusals;                 // a folder that would go into its own subtree
};

// Leaves out cabinets, folders whose row is gone, and folders the destination lies in (the
// same literal prefix test that finds everything beneath a folder); every other entry stays.
PasteList PreparePaste(engine::Database& db, const std::vector<SelectedObject>& clipboard,
                       const QString& destination, bool moving);

// The refusal of an operation that would write a container path longer than the field holds.
QString TooLongPathRefusal(bool moving, const QString& name);

// The refusal of a paste of the folder `name` into its own subtree.
QString SubfolderRefusal(bool moving, const QString& name);

// The refusal of a paste whose destination's row is gone.
QString DestinationGoneText(const QString& destination);
