#include "platform/help.h"

#include "platform/help_window.h"
#include "platform/services.h"

#include <QFileInfo>

namespace platform {

namespace {

constexpr int kHelpFinder = 11;

}  // namespace

QString HelpGuidePath(const QString& programFolder) {
    for (const QString& folder : {QStringLiteral("../share/vyx/help/"), QStringLiteral("help/")}) {
        const QFileInfo guide(programFolder + folder + kHelpGuideName);
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return QString();
}

void ShowHelp(const QString& programFolder, int command, int data, QWidget* owner) {
    Q_UNUSED(data);  // the help viewer is always given 0
    const QString guide = HelpGuidePath(programFolder);
    if (!guide.isEmpty() &&
        CurrentServices().shell().showHelp(guide, command == 0 ? kHelpFinder : command, 0))
        return;
    // Without the guide on disk or a desktop program that shows web pages, the program shows
    // its own copy of the guide.
    ShowHelpWindow(owner);
}

}  // namespace platform
