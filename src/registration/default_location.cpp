#include "registration/default_location.h"

#include "views/container_keys.h"

QString DefaultLocationOf(const ExplorerPlace& explorer, const QString& kept,
                          const QString& fallback) {
    if (!explorer.loaded)
        return kept;
    if (explorer.currentRowSelected && explorer.currentRowImageKey == image_key::Folder)
        return explorer.currentFolder + explorer.currentRowText + QLatin1Char('\\');
    if (!explorer.selectedNodePath.isEmpty())
        return explorer.selectedNodePath;
    return fallback.isEmpty() ? QString() : fallback + QLatin1Char('\\');
}
