/*
 * Maps a caught exception to a number and description, testing bad_alloc first, then system_error,
 * then anything else.
 */
#include "platform/exception_number.h"

#include <new>
#include <system_error>

namespace platform {

namespace {
constexpr int kOutOfMemory = 7;
}  // namespace

ExceptionError ErrorOfException(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return {kOutOfMemory, QStringLiteral("Out of memory")};
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return {system->code().value(), QString::fromLocal8Bit(system->what())};
    // 0 marks an exception that carries no number of its own.
    return {0, QString::fromLocal8Bit(error.what())};
}

}  // namespace platform
