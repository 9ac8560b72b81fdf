#pragma once

// Rows for an item list that a test fills by hand.

#include "views/item_list_model.h"

#include <QString>

#include <cstdint>

namespace testing_support {

inline ListRow MakeListRow(std::int32_t objectId, const QString& imageKey,
                           const QString& name = QString()) {
    ListRow row;
    row.objectId = objectId;
    row.setImageKey(imageKey);
    row.setTexts({name});
    return row;
}

}  // namespace testing_support
