#pragma once

#include <QString>

#include <cstdint>
#include <utility>

// One item collected for cut, copy or delete.
struct SelectedObject {
    SelectedObject() = default;
    SelectedObject(std::int32_t id, QString type, QString container, QString name = QString(),
                   qint64 rowNumber = 0)
        : ObjectID(id),
          ObjectType(std::move(type)),
          ObjectContainer(std::move(container)),
          ObjectName(std::move(name)),
          RowNumber(rowNumber) {}

    std::int32_t ObjectID = 0;
    QString ObjectType;
    QString ObjectContainer;  // empty for a cabinet
    // The row as it was collected, so that the action can tell whether another program changed
    // or replaced it since: its name and the engine's row number (0 when the entry was not
    // read from the catalogue, and so carries nothing to compare).
    QString ObjectName;
    qint64 RowNumber = 0;
};
