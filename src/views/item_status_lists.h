#pragma once

#include "catalogue/status_row.h"

#include <QString>
#include <QVariant>

#include <cstdint>

class ItemList;
struct AppState;

// The status text of one Object row of the current catalogue; refreshes in place the rows
// that show it in the open explorer list and the open Search list.
QString GetObjectStatus(AppState& state, std::int32_t objectId, std::int16_t openWindows);

// What GetObjectStatus does once it has read the row, for callers that read the rows of many
// items in one query: the status text, and the rows showing the item refreshed in place.
QString ShowObjectStatus(AppState& state, const ObjectStatusRow& row, std::int16_t openWindows);

// Which columns of a list the item-status refresh writes; -1 for none.
struct StatusColumns {
    int status;
    int description;
    int reminderDate;  // the start date of a reminder or to-do
};

// The explorer's list (bit 1) and the Search window's list (bit 2) register while their window
// is loaded, so that a changed item's rows can be brought up to date in place.
void RegisterStatusList(std::int16_t windowBit, ItemList* list, StatusColumns columns);
void UnregisterStatusList(std::int16_t windowBit, ItemList* list);
ItemList* StatusList(std::int16_t windowBit);
