#pragma once

#include "platform/file_dialog.h"
#include "platform/locale_service.h"
#include "platform/message_box.h"

#include <memory>

namespace platform {

// The one place through which the program reaches the desktop services. The program uses
// the real ones; tests install fakes.
class Services {
  public:
    MessageBoxService& messageBox();
    const LocaleService& locale();
    FileDialogService& fileDialog();

    void setMessageBox(std::shared_ptr<MessageBoxService> service);
    void setLocale(std::shared_ptr<LocaleService> service);
    void setFileDialog(std::shared_ptr<FileDialogService> service);

  private:
    std::shared_ptr<MessageBoxService> messageBox_;
    std::shared_ptr<LocaleService> locale_;
    std::shared_ptr<FileDialogService> fileDialog_;
};

Services& services();

}  // namespace platform
