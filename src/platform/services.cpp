#include "platform/services.h"

#include "platform/qt_message_box.h"

namespace platform {

MessageBoxService& Services::messageBox() {
    if (!messageBox_)
        messageBox_ = std::make_shared<QtMessageBoxService>();
    return *messageBox_;
}

const LocaleService& Services::locale() {
    if (!locale_)
        locale_ = std::make_shared<QtLocaleService>();
    return *locale_;
}

FileDialogService& Services::fileDialog() {
    if (!fileDialog_)
        fileDialog_ = std::make_shared<QtFileDialogService>();
    return *fileDialog_;
}

void Services::setFileDialog(std::shared_ptr<FileDialogService> service) {
    fileDialog_ = std::move(service);
}

void Services::setMessageBox(std::shared_ptr<MessageBoxService> service) {
    messageBox_ = std::move(service);
}

void Services::setLocale(std::shared_ptr<LocaleService> service) {
    locale_ = std::move(service);
}

Services& services() {
    static Services instance;
    return instance;
}

}  // namespace platform
