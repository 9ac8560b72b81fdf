#pragma once

#include "support/temp_folder.h"

#include <QString>

#include <memory>

namespace platform {
class PathPlatform;
class VolumeService;
}  // namespace platform

namespace testing_support {

// A stick whose files were registered while it was mounted at media/a/Blue USB stick under a
// temporary folder, now mounted at media/b/BLUESTICK as a desktop mounts it: the system's own
// mount table and device tree, written into the folder, tell where (the root file system
// beside it is a fixed disk). Its volume name is BLUESTICK and its label file reads
// "BLUESTICK:Blue USB stick".
class MovedStick {
  public:
    explicit MovedStick(const TempFolder& folder);

    // Where a file below the stick's root was registered, and where it is now.
    QString registeredPath(const QString& below) const { return oldRoot + '/' + below; }
    QString pathNow(const QString& below) const { return newRoot + '/' + below; }
    // Writes a file below the stick's root as it is mounted now.
    QString write(const QString& below) const;
    void setLabelFile(const QByteArray& text) const;
    void setVolumeName(const QString& name) { *volumeName_ = name; }
    // Takes the stick out, or puts it in at its mount point again.
    void setMounted(bool mounted) const;

    const QString oldRoot;
    const QString newRoot;
    std::shared_ptr<platform::PathPlatform> paths;
    std::shared_ptr<platform::VolumeService> volumes;

  private:
    QString mountInfo_;
    std::shared_ptr<QString> volumeName_ = std::make_shared<QString>(QStringLiteral("BLUESTICK"));
};

}  // namespace testing_support
