#pragma once

#include "platform/file_dialog.h"
#include "platform/icon_provider.h"
#include "platform/locale_service.h"
#include "platform/message_box.h"
#include "platform/path_platform.h"
#include "platform/shell.h"
#include "platform/volumes.h"

#include <memory>

namespace platform {

// The one place through which the program reaches the desktop services. The program uses
// the real ones, made on first use; tests install fakes. Setting nullptr brings back the real
// service.
class Services {
  public:
    MessageBoxService& messageBox();
    const LocaleService& locale();
    FileDialogService& fileDialog();
    const PathPlatform& paths();
    VolumeService& volumes();
    ShellService& shell();
    const IconProvider& icons();

    void setMessageBox(std::shared_ptr<MessageBoxService> service);
    void setLocale(std::shared_ptr<LocaleService> service);
    void setFileDialog(std::shared_ptr<FileDialogService> service);
    void setPaths(std::shared_ptr<PathPlatform> service);
    void setVolumes(std::shared_ptr<VolumeService> service);
    void setShell(std::shared_ptr<ShellService> service);
    void setIcons(std::shared_ptr<IconProvider> service);

  private:
    std::shared_ptr<MessageBoxService> messageBox_;
    std::shared_ptr<LocaleService> locale_;
    std::shared_ptr<FileDialogService> fileDialog_;
    std::shared_ptr<PathPlatform> paths_;
    std::shared_ptr<VolumeService> volumes_;
    std::shared_ptr<ShellService> shell_;
    std::shared_ptr<IconProvider> icons_;
};

Services& CurrentServices();

}  // namespace platform
