#pragma once

#include <QString>

class QWidget;

namespace platform {

// The user guide's file name, installed under share/vyx/help and put into the build folder's
// help folder beside the program.
inline const QString kHelpGuideName = QStringLiteral("vyx-help.html");

// The user guide beside the program in `programFolder` (which ends with a separator): where
// cmake --install puts it (../share/vyx/help) or where the build puts it (help); "" when
// neither holds it.
QString HelpGuidePath(const QString& programFolder);

// Shows the user guide with a help command (0 shows its contents) and a data value: in the
// desktop's viewer when it has one for the guide, otherwise in the program's own help window
// over `owner`, so that Help always shows something.
void ShowHelp(const QString& programFolder, int command, int data, QWidget* owner = nullptr);

}  // namespace platform
