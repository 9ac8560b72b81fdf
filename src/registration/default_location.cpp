/*
 * Picks the container path that registration starts with from the explorer's state, trying its
 * sources in a fixed order of preference.
 */
#include "registration/default_location.h"

#include "catalogue/container_keys.h"
#include "views/container_keys.h"

QString DefaultLocationOf(const ExplorerPlace& explorer, const QString& kept,
                          const QString& fallback) {
    if (!explorer.loaded)
        return kept;
    // A selected folder row names a container inside the current folder and wins over the tree's
    // node.
    if (explorer.currentRowSelected && explorer.currentRowImageKey == image_key::Folder)
        return ChildContainerKey(explorer.currentFolder, explorer.currentRowText);
    if (!explorer.selectedNodePath.isEmpty())
        return explorer.selectedNodePath;
    return fallback.isEmpty() ? QString() : ChildContainerKey(QString(), fallback);
}
