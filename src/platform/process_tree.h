#pragma once

#include <QString>

namespace platform {

// Whether a process below `ancestor` (its child, or a child's child, and so on) runs `program`,
// a full path: as its executable, or as the script that an interpreter runs. An opener that
// starts a program and waits for it is seen to have handed the file over this way.
bool ProgramRunsBelow(qint64 ancestor, const QString& program);

}  // namespace platform
