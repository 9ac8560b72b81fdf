/*
 * Gathers the icon's two resource sizes into one QIcon, which picks between them.
 */
#include "app/program_icon.h"

QIcon ProgramIcon() {
    QIcon icon;
    for (const char* size : {"48x48", "256x256"})
        icon.addFile(QStringLiteral(":/vyx/icons/%1/vyx.png").arg(QLatin1String(size)));
    return icon;
}
