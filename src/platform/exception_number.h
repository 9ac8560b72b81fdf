#pragma once

#include <QString>

#include <exception>

namespace platform {

// The number and the words that an error box gives for an exception caught at a procedure's
// edge: "Out of memory" as run-time error 7, a system error by its own code, and any other
// exception, which carries no number, as 0 with its own words.
struct ExceptionError {
    int number;
    QString description;
};
ExceptionError ErrorOfException(const std::exception& error);

}  // namespace platform
