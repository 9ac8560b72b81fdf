#pragma once

#include <QString>

#include <cstdint>

// One item collected for cut, copy or delete.
struct SelectedObject {
    std::int32_t ObjectID = 0;
    QString ObjectType;
    QString ObjectContainer;  // empty for a cabinet
};
