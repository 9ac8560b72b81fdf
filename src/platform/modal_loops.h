#pragma once

#include <functional>

class QObject;

namespace platform {

// True while a modal dialog, a message box or a popup menu runs an event loop of its own.
bool ModalLoopRunning();

// Runs `action` once no modal loop runs and `busy` (when given) answers false: at once when
// that holds already, else from the event loop as soon as it does. A window that closes itself
// goes through here: deleted inside the loop of a dialog or box that it or one of its children
// opened (or under long work that lets events run), it would take that dialog with it, or
// leave the handler that opened it running on a deleted object. Nothing runs once `context`
// is gone.
void WhenNoModalLoop(QObject* context, std::function<void()> action,
                     std::function<bool()> busy = {});

}  // namespace platform
