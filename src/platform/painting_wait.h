#pragma once

#include "platform/pointer.h"

#include <memory>
#include <optional>

namespace platform {

// While the program's thread waits for something outside it (another program's lock on the
// catalogue), its windows go on painting and its timers running, under the hourglass, and the
// user's input waits as under any modal wait. A window whose deletion is asked for meanwhile
// is deleted only once the wait has ended, so that the work that waits never loses its window
// from under it.
class PaintingWait {
  public:
    PaintingWait();
    ~PaintingWait();
    PaintingWait(const PaintingWait&) = delete;
    PaintingWait& operator=(const PaintingWait&) = delete;

    // Lets paints, timers and other pending events but the user's input run once. Nothing
    // outside the application's own thread, nor from within a step already running.
    void step();

  private:
    class HeldDeletes;
    std::optional<WaitPointer> pointer_;
    std::unique_ptr<HeldDeletes> held_;
    bool stepping_ = false;
};

}  // namespace platform
