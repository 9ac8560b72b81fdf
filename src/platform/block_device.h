#pragma once

#include <QString>

namespace platform {

// The kernel's name of a block device ("sdb1" for /dev/sdb1 or a /dev/disk/by-* link to it);
// "" when `device` is no path below /dev.
QString KernelNameOfDevice(const QString& device);

// True when the disk that holds the kernel block device `name` (sdb for the partition sdb1)
// is marked removable under `sysRoot` (normally /sys).
bool IsOnRemovableDisk(const QString& name, const QString& sysRoot = QStringLiteral("/sys"));

}  // namespace platform
