#pragma once

#include <QIcon>

// The program's own icon, the one its desktop entry names: shown by every window it opens.
QIcon ProgramIcon();
