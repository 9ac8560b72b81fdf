#pragma once

#include "platform/volumes.h"

#include <QString>

namespace platform {

// The drive type of a mount from its file-system type and source. `removable` is what the
// kernel says of the disk behind a block-device source; it is not looked at otherwise.
DriveType DriveTypeOfMount(const QString& fsType, const QString& source, bool removable);

// True for the kernel's and the desktop's own file systems (proc, cgroup, ...), which are no
// drives of the user's.
bool IsPseudoMount(const QString& fsType, const QString& mountPoint);

}  // namespace platform
