/*
 * Fills a ListSelection from an item list's image keys, leaving every field false unless the
 * current row exists and is selected.
 */
#include "app/list_selection_reader.h"

#include "views/container_keys.h"
#include "views/item_list.h"

ListSelection ReadListSelection(const ItemList* list) {
    ListSelection selection;
    if (!list || list->rowCount() == 0)
        return selection;
    const int current = list->currentRow();
    // A current row of -1, or one that is not selected, gives the empty result even when other
    // rows are selected.
    if (current < 0 || !list->isRowSelected(current))
        return selection;
    selection.hasSelection = true;
    selection.currentIsFolder = list->imageKey(current) == image_key::Folder;
    // Only whether such rows exist matters, not which comes first.
    for (const int row : list->selectedRows()) {
        const QString key = list->imageKey(row);
        if (key != image_key::Cabinet)
            selection.selectedNonCabinet = true;
        if (!IsContainerImage(key))
            selection.selectedNonFolder = true;
    }
    return selection;
}
