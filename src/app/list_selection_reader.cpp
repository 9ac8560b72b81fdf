#include "app/list_selection_reader.h"

#include "views/container_keys.h"
#include "views/keyed_list.h"

#include <QTreeWidget>

namespace {

QString imageKeyOf(const QTreeWidgetItem* row) {
    return row->data(0, KeyedList::ImageKeyRole).toString();
}

}  // namespace

ListSelection ReadListSelection(const QTreeWidget* list) {
    ListSelection selection;
    if (!list || list->topLevelItemCount() == 0)
        return selection;
    const QTreeWidgetItem* current = list->currentItem();
    if (!current || !current->isSelected())
        return selection;
    selection.hasSelection = true;
    selection.currentIsFolder = imageKeyOf(current) == image_key::Folder;
    // Only whether such rows exist matters, not which comes first.
    for (const QTreeWidgetItem* row : list->selectedItems()) {
        const QString key = imageKeyOf(row);
        if (key != image_key::Cabinet)
            selection.selectedNonCabinet = true;
        if (!IsContainerImage(key))
            selection.selectedNonFolder = true;
    }
    return selection;
}
