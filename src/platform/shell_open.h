#pragma once

#include <QString>

namespace platform {

// Opens a file or an internet address in its own program. A failure is told in words in a
// message box. `refreshNeeded` becomes true once the shell was asked, and false again when a
// failure is shown. Returns the shell's result, or the result of starting the program of the
// type's icon where the shell knew no program: above 32 the open was handed over.
int ShellOpenFile(const QString& target, bool& refreshNeeded);

// The program registered as the icon source of the file's type, or "".
QString GetAssociatedProgram(const QString& path);

// The text after the last "." of a name or path; "-1" when there is none.
QString GetFileExtension(const QString& text);

}  // namespace platform
