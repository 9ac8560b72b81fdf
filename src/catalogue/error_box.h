#pragma once

#include "catalogue/engine_error.h"
#include "platform/error_text.h"

#include <optional>

// The common error box for an engine error; line 0 where no statement line is counted, none
// for the boxes that leave the line out.
inline void ShowDbError(const engine::DbError& error, std::optional<int> line = 0) {
    platform::ShowErrorBox(
        platform::ErrorText{error.number(), line, error.description(), error.source()});
}
