/*
 * Declares the factories that give out this platform's services as shared pointers to their
 * interfaces, so callers never name the Linux classes.
 */
#pragma once

#include "platform/icon_provider.h"
#include "platform/path_platform.h"
#include "platform/shell.h"
#include "platform/volumes.h"

#include <memory>

namespace platform {

// The real services of this platform.
std::shared_ptr<PathPlatform> MakeLinuxPathPlatform();
std::shared_ptr<VolumeService> MakeLinuxVolumeService();
std::shared_ptr<ShellService> MakeXdgShellService();
std::shared_ptr<IconProvider> MakeThemeIconProvider();

}  // namespace platform
