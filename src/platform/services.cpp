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
