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
    row.imageKey = imageKey;
    row.texts[0] = name;
    return row;
}

}  // namespace testing_support
