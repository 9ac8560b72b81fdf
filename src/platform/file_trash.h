#pragma once

#include <QString>

#include <optional>

namespace platform {

// Moves a file (a symbolic link itself, never what it points to) into the user's trash, the
// freedesktop.org trash that the desktop's file manager shows and restores from. The place it
// took in the trash, or nullopt when it could not be moved there and stays where it was.
std::optional<QString> MoveToTrash(const QString& path);

// Puts a file moved to the trash back at its original path and drops its entry from the
// trash's record. False when it cannot go back (something else took the name meanwhile, the
// trash was emptied): it then stays in the trash.
bool PutBackFromTrash(const QString& inTrash, const QString& original);

}  // namespace platform
