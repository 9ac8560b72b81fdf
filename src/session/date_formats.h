#pragma once

#include <QString>

struct AppState;

// The user's short and long date formats as the start-up read them into the state, or the
// locale's own where no start-up ran (a window made on a state of its own).
QString ShortDateFormatOf(const AppState& state);
QString LongDateFormatOf(const AppState& state);
