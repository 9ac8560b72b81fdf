/*
 * Forwards one box to the installed services' message-box service, leaving its details empty.
 */
#include "platform/message_box.h"

#include "platform/services.h"

namespace platform {

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    return CurrentServices().messageBox().show({text, buttons, icon, title});
}

}  // namespace platform
