#pragma once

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

}  // namespace testing_support
