#pragma once

#include <QCursor>
#include <QGuiApplication>

#include <sqlcipher/sqlite3.h>

#include <functional>

namespace testing_support {

// How many steps of SQLite's statement engine `work` makes on the connection, counted every
// few instructions: a lookup that the indexes answer takes a handful, a walk over rows takes
// steps in proportion to them.
inline long StatementStepsOf(sqlite3* db, const std::function<void()>& work) {
    long steps = 0;
    sqlite3_progress_handler(
        db, 10,
        [](void* counter) {
            ++*static_cast<long*>(counter);
            return 0;
        },
        &steps);
    work();
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return steps;
}

// The steps `work` makes on the connection, and how many of them ran without the busy pointer.
struct PointerSteps {
    long all = 0;
    long withoutBusyPointer = 0;
};
inline PointerSteps BusyPointerStepsOf(sqlite3* db, const std::function<void()>& work) {
    PointerSteps steps;
    sqlite3_progress_handler(
        db, 10,
        [](void* counter) {
            auto* seen = static_cast<PointerSteps*>(counter);
            ++seen->all;
            const QCursor* pointer = QGuiApplication::overrideCursor();
            if (!pointer || pointer->shape() != Qt::WaitCursor)
                ++seen->withoutBusyPointer;
            return 0;
        },
        &steps);
    work();
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return steps;
}

}  // namespace testing_support
