/*
 * Stages a moved stick inside a temporary folder: a mount table, a device tree and a label file
 * are written there, and the program's Linux path and volume services read them. Later calls
 * rewrite the label file or the mount table, so the same services see the change.
 */
#include "support/moved_medium.h"

#include "platform/linux_path_platform.h"
#include "platform/linux_volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_support {

namespace {

// Mount tables write a space in a path as \040, and the temporary folder's path may hold one.
QByteArray escaped(const QString& mountPoint) {
    return QFile::encodeName(mountPoint).replace(" ", "\\040");
}

}  // namespace

MovedStick::MovedStick(const TempFolder& folder)
    : oldRoot(folder.path("media/a/Blue USB stick")),
      newRoot(folder.path("media/b/BLUESTICK")),
      mountInfo_(folder.path("mountinfo")) {
    QDir().mkpath(newRoot);
    QDir().mkpath(folder.path("media/a"));
    const QString sys = folder.path("sys");
    QDir().mkpath(sys + "/block/vda");
    QDir().mkpath(sys + "/block/sdb");
    WriteFile(sys + "/block/vda/removable", "0\n");
    WriteFile(sys + "/block/sdb/removable", "1\n");
    setLabelFile("BLUESTICK:Blue USB stick");
    setMounted(true);
    paths = std::make_shared<platform::LinuxPathPlatform>(mountInfo_);
    const QString stick = newRoot;
    // The volume name is shared by pointer, so setVolumeName after construction changes what the
    // volume service reports for the stick; any other mount point reads as ROOT.
    const std::shared_ptr<QString> name = volumeName_;
    volumes = std::make_shared<
        platform::LinuxVolumeService>(mountInfo_, sys, [stick, name](const QString& mountPoint) {
        return platform::LinuxVolumeService::Storage{mountPoint == stick ? *name : "ROOT", true};
    });
}

QString MovedStick::write(const QString& below) const {
    const QString path = pathNow(below);
    QDir().mkpath(QFileInfo(path).path());
    return WriteFile(path, "bytes");
}

void MovedStick::setLabelFile(const QByteArray& text) const {
    QFile::remove(newRoot + "/vyx.lbl");
    WriteFile(newRoot + "/vyx.lbl", text);
}

void MovedStick::setMounted(bool mounted) const {
    QByteArray table = "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n";
    if (mounted)
        table += "30 22 8:17 / " + escaped(newRoot) + " rw,nosuid - vfat /dev/sdb rw\n";
    QFile::remove(mountInfo_);
    WriteFile(mountInfo_, table);
}

}  // namespace testing_support
