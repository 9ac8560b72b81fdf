#pragma once

#include "app/list_selection.h"

class ItemList;

// Reads the selection of an item list from its rows' image keys. A list that is not there has
// no selection.
ListSelection ReadListSelection(const ItemList* list);
