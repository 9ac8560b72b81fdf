#pragma once

#include <functional>

// Runs one step of an event handler. An error that the step raises is shown in the common
// error box (line `line`), and the handler goes on; no exception leaves it. Returns false
// when the step failed.
bool RunGuarded(const std::function<void()>& step, int line = 0) noexcept;

// As RunGuarded, showing nothing: for steps whose errors are ignored.
bool RunQuietly(const std::function<void()>& step) noexcept;
