#pragma once

#include "platform/file_icons.h"
#include "views/item_list_model.h"
#include "views/item_rows.h"

// The explorer list's row for a folder or item: name, status, date, type, description, an
// empty column and the ObjectID, keyed by its row key, with its picture's key (a file's
// fetched into the explorer's image list).
ListRow MakeExplorerRow(ItemRow&& row);

// The note of the rows of a catalogue that no window shows (see RowsShownNowhere), given when
// the catalogue is shown: nothing else would tell that they exist, and a delete takes them
// with the cabinet or folder they lie in.
QString RowsShownNowhereText(qint64 rows);
