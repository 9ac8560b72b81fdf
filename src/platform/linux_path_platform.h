#pragma once

#include "platform/path_platform.h"

#include <functional>

namespace platform {

// Paths on Linux: drives are mounted file systems, network resources are the SMB and NFS
// mounts. The mount table is read on every call because shares come and go while the program
// runs.
class LinuxPathPlatform : public PathPlatform {
  public:
    using HostNameSource = std::function<QString()>;

    // `mountInfoPath` is the mount table to read; `hostName` gives the computer's name
    // (the system's host name when left empty).
    explicit LinuxPathPlatform(QString mountInfoPath = QStringLiteral("/proc/self/mountinfo"),
                               HostNameSource hostName = {});

    QString computerName() const override;
    std::optional<std::vector<NetworkResource>> connectedResources() const override;

    bool hasDrive(const QString& path) const override;
    QString driveName(const QString& path) const override;
    QString joinBelowDrive(const QString& drive, const QString& below) const override;

    std::optional<QString> reachLocalPathOf(const NetworkResource& resource,
                                            const QString& serverLocalPath) const override;
    std::optional<QString> reachUncPath(const NetworkResource& resource,
                                        const QString& uncPath) const override;

    bool fileExists(const QString& path) const override;

  private:
    QString mountInfoPath_;
    HostNameSource hostName_;
};

}  // namespace platform
