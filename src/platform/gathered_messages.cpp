/*
 * Joins the gathered lines with CRLF, clears them, then shows them in one message box.
 */
#include "platform/gathered_messages.h"

namespace platform {

void GatheredMessages::show() {
    if (lines_.isEmpty())
        return;
    const QString text = lines_.join(QStringLiteral("\r\n"));
    lines_.clear();
    MsgBox(text, MsgButtons::OK, icon_);
}

}  // namespace platform
