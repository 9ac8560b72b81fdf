// Placeholder implementations, replaced by the Linux services.
#include "platform/linux_services.h"

namespace platform {
std::shared_ptr<PathPlatform> MakeLinuxPathPlatform() {
    return nullptr;
}
std::shared_ptr<VolumeService> MakeLinuxVolumeService() {
    return nullptr;
}
std::shared_ptr<ShellService> MakeXdgShellService() {
    return nullptr;
}
std::shared_ptr<IconProvider> MakeThemeIconProvider() {
    return nullptr;
}
}  // namespace platform
