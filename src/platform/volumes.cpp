/*
 * Gives drive-type codes their texts and filters the service's volumes by type.
 */
#include "platform/volumes.h"

namespace platform {

// Takes a plain int as rows store it; each DriveType value casts to the code of its text.
QString DriveTypeText(int code) {
    switch (code) {
        case 0:
            return QStringLiteral("Unknown");
        case 1:
            return QStringLiteral("Removable");
        case 2:
            return QStringLiteral("Fixed");
        case 3:
            return QStringLiteral("Network");
        case 4:
            return QStringLiteral("CD-ROM");
        case 5:
            return QStringLiteral("RAM Disk");
        default:
            return QString();
    }
}

std::vector<Volume> VolumeService::drivesOfType(DriveType type) const {
    std::vector<Volume> drives = volumes();
    // Keeps the order that volumes() gives, so the result stays sorted by drive name.
    std::erase_if(drives, [type](const Volume& drive) { return drive.type != type; });
    return drives;
}

}  // namespace platform
