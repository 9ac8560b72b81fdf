#pragma once

#include "platform/message_box.h"

namespace platform {

// Message boxes as QMessageBox dialogs, parented to the active window.
class QtMessageBoxService : public MessageBoxService {
  public:
    MsgAnswer show(const MessageBoxRequest& request) override;
};

}  // namespace platform
