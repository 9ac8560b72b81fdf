/*
 * Factories that each build one of this platform's concrete services with its default arguments.
 * They return it as a shared pointer to its interface.
 */
#include "platform/linux_services.h"

#include "platform/linux_path_platform.h"
#include "platform/linux_volumes.h"
#include "platform/theme_icon_provider.h"
#include "platform/xdg_shell.h"

namespace platform {

std::shared_ptr<PathPlatform> MakeLinuxPathPlatform() {
    // This uses the process's own mount table and the system host name.
    return std::make_shared<LinuxPathPlatform>();
}
std::shared_ptr<VolumeService> MakeLinuxVolumeService() {
    return std::make_shared<LinuxVolumeService>();
}
std::shared_ptr<ShellService> MakeXdgShellService() {
    return std::make_shared<XdgShellService>();
}
std::shared_ptr<IconProvider> MakeThemeIconProvider() {
    return std::make_shared<ThemeIconProvider>();
}

}  // namespace platform
