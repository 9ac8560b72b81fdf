#include "platform/block_device.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

QString KernelNameOfDevice(const QString& device) {
    if (!device.startsWith(QLatin1String("/dev/")))
        return QString();
    // by-label, by-uuid and mapper names are links to the kernel's own node.
    const QString resolved = QFileInfo(device).canonicalFilePath();
    return QFileInfo(resolved.isEmpty() ? device : resolved).fileName();
}

bool IsOnRemovableDisk(const QString& name, const QString& sysRoot) {
    if (name.isEmpty())
        return false;
    // /sys/class/block/<name> links into the device tree, where a partition sits inside the
    // folder of its disk.
    QString disk = name;
    const QString classEntry = sysRoot + QLatin1String("/class/block/") + name;
    if (QFileInfo::exists(classEntry + QLatin1String("/partition"))) {
        const QString target = QFileInfo(classEntry).canonicalFilePath();
        if (!target.isEmpty())
            disk = QFileInfo(QFileInfo(target).path()).fileName();
    }
    QFile flag(sysRoot + QLatin1String("/block/") + disk + QLatin1String("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    return flag.readAll().trimmed() == "1";
}

}  // namespace platform
