#pragma once

#include "app/list_selection.h"

class QTreeWidget;

// Reads the selection of a list whose rows carry their image key in KeyedList::ImageKeyRole
// of column 0. A list that is not there has no selection.
ListSelection ReadListSelection(const QTreeWidget* list);
