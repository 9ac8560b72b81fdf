#pragma once

#include "operations/copy_rows.h"
#include "session/selected_object.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace engine {
class Database;
}

// A folder that a move took elsewhere: its path before, and its node's place now.
struct MovedFolder {
    QString oldKey;
    ContainerNode node;
};

// What moving a paste list came to.
struct MoveOutcome {
    // A container path would not fit its field: nothing was written, and this says which
    // entry.
    QString refusal;
    QStringList clashes;  // an entry whose name the destination already holds
    // A folder that the destination lies in, once the move came to write: it stays.
    QStringList subfolders;
    // An entry another program changed, or replaced under its identifier, since it was cut:
    // it stays, untouched.
    QStringList changed;
    std::vector<MovedFolder> folders;
    int rowsMoved = 0;
    // The items (not folders) that moved, so that the lists can show them where they went.
    std::vector<std::int32_t> movedItems;
    // The destination's row was gone when the move began to write: nothing was written.
    bool destinationGone = false;
};

// Moves every entry still there into the destination, in one transaction. An entry whose name
// the destination already holds (compared as the catalogue compares texts; a folder moved into
// its own container finds itself) stays where it is. A folder takes its whole subtree along:
// the container paths beneath it are rewritten by prefix, so its shape is kept whatever names
// its rows have. No identifier changes. A failure leaves the catalogue as it was and is thrown
// on. The destination is looked up inside that transaction, so that nothing goes into a
// container that another program deleted since it was chosen; so is each entry's row, which
// must still be the row that was cut, and each folder's place, which must not hold the
// destination.
MoveOutcome MoveRows(engine::Database& db, const std::vector<SelectedObject>& pasteList,
                     const QString& destination);
