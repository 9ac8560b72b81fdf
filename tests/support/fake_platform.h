#pragma once

#include "platform/icon_provider.h"
#include "platform/path_platform.h"
#include "platform/shell.h"
#include "platform/volumes.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace testing_support {

// Path rules of a Windows computer: drive letters with ":", shares as \\server\share, and a
// set of files that exist.
class WindowsPathPlatform : public platform::PathPlatform {
  public:
    QString name = QStringLiteral("PC");
    std::optional<std::vector<platform::NetworkResource>> resources =
        std::vector<platform::NetworkResource>{};
    QSet<QString> files;  // upper-cased paths of existing files

    void connect(const QString& remoteName) { resources->push_back({remoteName, remoteName, {}}); }
    void addFile(const QString& path) { files.insert(path.toUpper()); }

    QString computerName() const override { return name; }
    std::optional<std::vector<platform::NetworkResource>> connectedResources() const override {
        return resources;
    }
    bool hasDrive(const QString& path) const override { return path.contains(QLatin1Char(':')); }
    QString driveName(const QString& path) const override;
    QString joinBelowDrive(const QString& drive, const QString& below) const override {
        return drive + QLatin1Char('\\') + below;
    }
    std::optional<QString> reachLocalPathOf(const platform::NetworkResource& resource,
                                            const QString& serverLocalPath) const override {
        return resource.localPath +
               serverLocalPath.mid(serverLocalPath.indexOf(QLatin1Char(':')) + 1);
    }
    std::optional<QString> reachUncPath(const platform::NetworkResource&,
                                        const QString& uncPath) const override {
        return uncPath;
    }
    bool fileExists(const QString& path) const override { return files.contains(path.toUpper()); }
};

// Folders of this machine standing in for drives: each registered root is a drive, and a path
// lies on the drive whose root starts it. Files are real.
class FolderDrivesPlatform : public platform::PathPlatform {
  public:
    QStringList roots;

    QString computerName() const override { return QStringLiteral("PC"); }
    std::optional<std::vector<platform::NetworkResource>> connectedResources() const override {
        return std::vector<platform::NetworkResource>{};
    }
    bool hasDrive(const QString& path) const override { return path.startsWith(QLatin1Char('/')); }
    QString driveName(const QString& path) const override;
    QString joinBelowDrive(const QString& drive, const QString& below) const override {
        return drive + QLatin1Char('/') + below;
    }
    std::optional<QString> reachLocalPathOf(const platform::NetworkResource&,
                                            const QString&) const override {
        return std::nullopt;
    }
    std::optional<QString> reachUncPath(const platform::NetworkResource&,
                                        const QString&) const override {
        return std::nullopt;
    }
    bool fileExists(const QString& path) const override;
};

// Drives with their types, names and readiness; renaming can be made to fail.
class FakeVolumes : public platform::VolumeService {
  public:
    std::vector<platform::Volume> drives;
    bool renameWorks = true;
    QStringList renamed;  // "drive=label" for every rename asked

    std::vector<platform::Volume> volumes() const override { return drives; }
    std::optional<platform::Volume> volume(const QString& drive) const override;
    bool setVolumeLabel(const QString& drive, const QString& label) override;
};

// The shell: scripted results, a file-type registry, and a record of what was started.
class FakeShell : public platform::ShellService {
  public:
    int result = 42;
    std::map<QString, QString> typesByExtension;      // "xls" -> "Excel.Sheet"
    std::map<QString, QString> iconsByType;           // "Excel.Sheet" -> "C:\Tools\view.exe,0"
    QStringList opened;                               // every open, then every "program|argument"
    QStringList help;                                 // "file|command|data"
    std::map<QString, QString> typeNamesByExtension;  // "txt" -> "Text Document"

    std::function<void()> whileOpening;  // what happens while the program opens it

    int open(const QString& target) override {
        opened << target;
        if (whileOpening)
            whileOpening();
        return result;
    }
    int openWith(const QString& program, const QString& argument) override {
        opened << program + QLatin1Char('|') + argument;
        return 42;
    }
    QString fileTypeOfExtension(const QString& extension) const override;
    QString defaultIconOfType(const QString& type) const override;
    // The name given for the file's extension, "" for another extension, none for no file.
    std::optional<QString> fileTypeName(const QString& path) const override;
    bool helpShown = true;  // what showHelp answers
    bool showHelp(const QString& file, int command, int data) override {
        help << QStringLiteral("%1|%2|%3").arg(file).arg(command).arg(data);
        return helpShown;
    }
};

// Icons by key, counting every request; keys in `missing` have none.
class FakeIcons : public platform::IconProvider {
  public:
    mutable QStringList asked;
    QSet<QString> missing;
    QIcon smallIconForKey(const QString& key) const override;
};

// Installs the fakes given into the program's services and takes them out again.
class ScopedPlatform {
  public:
    ScopedPlatform(std::shared_ptr<platform::PathPlatform> paths,
                   std::shared_ptr<platform::VolumeService> volumes = nullptr,
                   std::shared_ptr<platform::ShellService> shell = nullptr,
                   std::shared_ptr<platform::IconProvider> icons = nullptr);
    ~ScopedPlatform();
};

}  // namespace testing_support
