#pragma once

#include "session/selected_object.h"

#include <QDate>
#include <QString>

#include <vector>

namespace engine {
class Database;
}

// A container node that a paste adds to, or moves within, the explorer tree.
struct ContainerNode {
    QString parentKey;
    QString key;
    QString text;
};

// What copying a paste list came to.
struct CopyOutcome {
    // A container path would not fit its field, or a row to copy cannot be copied as itself
    // (see UnaddressableRows): nothing was written, and this says which entry or row.
    QString refusal;
    std::vector<ContainerNode> newFolders;  // parents before their sub-folders
    int rowsAdded = 0;
    // An entry got as far as being copied (the explorer is listed again).
    bool refreshNeeded = false;
    // The destination's row was gone when the copy began to write: nothing was written.
    bool destinationGone = false;
    // A folder that the destination lies in, once the copy came to write: not copied.
    QStringList subfolders;
    // An entry another program changed, or replaced under its identifier, since it was
    // copied to the clipboard: not copied.
    QStringList changed;
};

// Copies every entry still there whose name is free in the destination (compared as the
// catalogue compares texts) into it, in one transaction: an item as one row of the same
// family, a folder as a new master with a copy of everything beneath it. New identifiers rise
// in the order folder, its sub-folders each with its subtree, its items. A failure leaves the
// catalogue as it was and is thrown on. The destination is looked up inside that transaction, so
// that nothing goes into a container that another program deleted since it was chosen.
CopyOutcome CopyRows(engine::Database& db, const std::vector<SelectedObject>& pasteList,
                     const QString& destination, const QDate& today);
