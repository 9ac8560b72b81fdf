#pragma once

#include <QString>

namespace platform {

// Whether MoveToTrash can take the file (a symbolic link itself) away, asked before the user's
// rows are written so that a file that cannot go keeps its item: something is at the path, its
// folder lets this user take the entry out (written into, on a file system that is not
// read-only; with the sticky bit, the file or the folder is the user's), and a trash lies on
// the file's own file system or can be made there (the trash takes the entry by a rename).
// True does not promise the move: the disk may still refuse it.
bool CanMoveToTrash(const QString& path);

}  // namespace platform
