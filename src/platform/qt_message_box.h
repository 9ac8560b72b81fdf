#pragma once

#include "platform/message_box.h"

namespace platform {

// Message boxes as QMessageBox dialogs, on top of the dialog that is up or the active window.
class QtMessageBoxService : public MessageBoxService {
  public:
    MsgAnswer show(const MessageBoxRequest& request) override;
};

}  // namespace platform
