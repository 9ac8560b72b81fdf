/*
 * Keeps one shared instance of each desktop service and makes the real one only when its slot is
 * empty. Every getter goes through orMake, and every setter overwrites the slot. A fake set before
 * or after first use is therefore returned until the slot is emptied again. CurrentServices hands
 * out the one Services object that all callers share.
 */
#include "platform/services.h"

#include "platform/linux_services.h"
#include "platform/qt_message_box.h"

namespace platform {

namespace {
// The factory runs only while the slot is empty. A returned reference outlives a later setter call
// only if something else still shares the replaced object.
template <class T, class Make>
T& orMake(std::shared_ptr<T>& service, Make make) {
    if (!service)
        service = make();
    return *service;
}
}  // namespace

MessageBoxService& Services::messageBox() {
    return orMake(messageBox_, [] { return std::make_shared<QtMessageBoxService>(); });
}
const LocaleService& Services::locale() {
    return orMake(locale_, [] { return std::make_shared<QtLocaleService>(); });
}
FileDialogService& Services::fileDialog() {
    return orMake(fileDialog_, [] { return std::make_shared<QtFileDialogService>(); });
}
const PathPlatform& Services::paths() {
    return orMake(paths_, MakeLinuxPathPlatform);
}
VolumeService& Services::volumes() {
    return orMake(volumes_, MakeLinuxVolumeService);
}
ShellService& Services::shell() {
    return orMake(shell_, MakeXdgShellService);
}
const IconProvider& Services::icons() {
    return orMake(icons_, MakeThemeIconProvider);
}

void Services::setMessageBox(std::shared_ptr<MessageBoxService> s) {
    messageBox_ = std::move(s);
}
void Services::setLocale(std::shared_ptr<LocaleService> s) {
    locale_ = std::move(s);
}
void Services::setFileDialog(std::shared_ptr<FileDialogService> s) {
    fileDialog_ = std::move(s);
}
void Services::setPaths(std::shared_ptr<PathPlatform> s) {
    paths_ = std::move(s);
}
void Services::setVolumes(std::shared_ptr<VolumeService> s) {
    volumes_ = std::move(s);
}
void Services::setShell(std::shared_ptr<ShellService> s) {
    shell_ = std::move(s);
}
void Services::setIcons(std::shared_ptr<IconProvider> s) {
    icons_ = std::move(s);
}

// A function-local static: made on the first call, then the same object for the whole program.
Services& CurrentServices() {
    static Services instance;
    return instance;
}

}  // namespace platform
