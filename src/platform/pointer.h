#pragma once

namespace platform {

// The hourglass: shown while an instance lives.
class WaitPointer {
  public:
    WaitPointer();
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// Back to the default pointer, whatever waits are still shown.
void RestoreDefaultPointer();

// Lets pending window events run; does nothing when there is no application object.
void ProcessPendingEvents();

}  // namespace platform
