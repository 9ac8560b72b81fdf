#include "platform/icon_theme.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

void UseIconThemes() {
    QIcon::setFallbackThemeName(kFallbackIconTheme);
    // Some platforms (offscreen, a bare X server without a desktop) name no theme and look in
    // no theme folder; the freedesktop folders are where the installed themes are.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("icons"));
    folders << QDir::home().filePath(QStringLiteral(".icons"));
    for (const QString& folder : folders) {
        if (!paths.contains(folder) && QDir(folder).exists())
            paths << folder;
    }
    QIcon::setThemeSearchPaths(paths);
    // The base theme of every freedesktop theme; it holds little itself, so nearly every
    // picture comes from the fallback theme.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
}

}  // namespace platform
