#include "platform/theme_icon_provider.h"

#include <QMimeDatabase>

namespace platform {

QIcon ThemeIconProvider::smallIconForKey(const QString& key) const {
    if (key.isEmpty())
        return QIcon();
    const QString name = key.startsWith(QLatin1Char('.')) ? QLatin1String("x") + key : key;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // Themes draw the common types under their own name and the rest under a family name
    // ("text-x-generic" for every text type).
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

}  // namespace platform
