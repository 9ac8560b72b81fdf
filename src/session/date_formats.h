#pragma once

#include <QString>

struct AppState;

// Reads the user's date formats into the state, once, at start-up; they are not refreshed while
// the program runs. A format the locale does not give is left as the fixed one below, so that
// dates are never written as empty text.
void ReadDateFormats(AppState& state);

// The short and long date formats the start-up read into the state; the fixed ones where the
// state has none (a window made on a state that no start-up filled). The locale is never asked
// again.
QString ShortDateFormatOf(const AppState& state);
QString LongDateFormatOf(const AppState& state);
