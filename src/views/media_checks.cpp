#include "views/media_checks.h"

#include "catalogue/stored_path.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "views/mounted_medium.h"
#include "views/vol_name_and_label.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool fileIsThere(const QString& path) {
    return !ExistingFilePath(path).isEmpty();
}

// After a prompt: the file is there, or its medium was mounted where the desktop mounts it
// rather than where it was asked for.
bool fileOrMediumCameUp(const QString& path, const QString& label, const QString& volume) {
    return fileIsThere(path) || FindMediumMountedElsewhere(path, volume, label).has_value();
}

// Asks for the medium in one drive; true to look again, false when the user gave up.
bool askToMount(const QString& drive, const QString& label, const QString& volume) {
    const MsgAnswer answer = MsgBox(MountPromptText(drive, label, volume),
                                    MsgButtons::AbortRetryIgnore, MsgIcon::Information);
    return answer == MsgAnswer::Retry;
}

// The drive holds the path but is not the item's medium.
bool notTheMedium(const platform::Volume& drive, const QString& storeType,
                  const QString& wantedVolumeName) {
    if (drive.type == platform::DriveType::Removable)
        return false;
    return sameName(storeType, platform::DriveTypeText(int(platform::DriveType::Removable))) ||
           (!wantedVolumeName.isEmpty() && !sameName(drive.name, wantedVolumeName));
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

bool MediumMayBeAway(const QString& filePath, const QString& storeType,
                     const QString& wantedVolumeName) {
    platform::Services& services = platform::CurrentServices();
    const auto drive = services.volumes().volume(services.paths().driveName(filePath));
    return drive && (drive->type == platform::DriveType::Removable ||
                     notTheMedium(*drive, storeType, wantedVolumeName));
}

QString ExpectedMountPoint(const QString& filePath, const QString& driveRoot,
                           const QString& wantedVolumeName) {
    QStringList folders = QString(filePath)
                              .replace(QLatin1Char('\\'), QLatin1Char('/'))
                              .mid(driveRoot.size())
                              .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!folders.isEmpty())
        folders.removeLast();  // the file's own name
    QString folder = driveRoot;
    if (!wantedVolumeName.isEmpty()) {
        for (const QString& name : folders) {
            folder = joined(folder, name);
            if (sameName(name, wantedVolumeName))
                return folder;
        }
        folder = driveRoot;
    }
    for (const QString& name : folders) {
        const QString next = joined(folder, name);
        if (!QFileInfo(next).isDir())
            return next;
        folder = next;
        const QDir there(folder);
        if (there.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return folder;
    }
    return folder;
}

QString GetDriveTypeName(const AppState& state, const QString& path) {
    platform::Services& services = platform::CurrentServices();
    const QString resolved = ResolveItemPath(state.CurrentDbPath, path);
    const auto volume = services.volumes().volume(services.paths().driveName(resolved));
    return volume ? platform::DriveTypeText(int(volume->type)) : QStringLiteral("Unknown");
}

bool CheckMediaLabel(const QString& drivePath, const QString& wantedVolumeName,
                     const QString& wantedMediaLabel) {
    platform::Services& services = platform::CurrentServices();
    const QString drive = services.paths().driveName(drivePath);
    const auto volume = services.volumes().volume(drive);
    if (!volume || !volume->ready || !QFileInfo(volume->root).isDir())
        return false;
    if (wantedVolumeName.isEmpty())
        return true;
    if (!sameName(volume->name, wantedVolumeName))
        return false;
    if (wantedMediaLabel.isEmpty())
        return true;

    VolNameAndLabel label;
    if (!label.InitializeVYXLabel(drivePath))
        return true;
    if (sameName(label.VolumeName, wantedVolumeName) &&
        sameName(label.MediaLabel, wantedMediaLabel))
        return true;
    const QString question =
        QStringLiteral("Internal label: ") + QStringLiteral("'") + label.MediaLabel +
        QStringLiteral("'") + QStringLiteral(" differs from ") + QStringLiteral("\r\n") +
        QStringLiteral("requested label '") + wantedMediaLabel + QStringLiteral("'") +
        QStringLiteral("\r\n") + QStringLiteral("Press \"OK\" to continue.");
    return MsgBox(question, MsgButtons::OKCancel, MsgIcon::None) != MsgAnswer::Cancel;
}

QString MountPromptText(const QString& drive, const QString& wantedMediaLabel,
                        const QString& wantedVolumeName) {
    QString text = QStringLiteral("Please mount media ") + QStringLiteral("on Drive") +
                   QStringLiteral(": ") + drive;
    const QString label = QStringLiteral("Label Name") + QStringLiteral(": ") + wantedMediaLabel;
    const QString volume = QStringLiteral("Volume Name") + QStringLiteral(": ") + wantedVolumeName;
    if (!wantedMediaLabel.isEmpty() && !wantedVolumeName.isEmpty())
        text += QStringLiteral("\r\n") + label + QStringLiteral(" ") + QStringLiteral("and") +
                QStringLiteral(" ") + volume;
    else if (!wantedVolumeName.isEmpty())
        text += QStringLiteral("\r\n") + volume;
    else if (!wantedMediaLabel.isEmpty())
        text += QStringLiteral("\r\n") + label;
    return text;
}

bool LocateMedia(const QString& filePath, const QString& wantedMediaLabel,
                 const QString& wantedVolumeName, const QString& storeType) {
    platform::Services& services = platform::CurrentServices();
    const QString ownDrive = services.paths().driveName(filePath);
    if (const auto drive = services.volumes().volume(ownDrive);
        drive && notTheMedium(*drive, storeType, wantedVolumeName)) {
        // The medium is not mounted: the drive that holds the path now says nothing of it, and
        // no other drive can bring the file to this path. Ask for the medium at its mount point.
        const QString mountPoint = ExpectedMountPoint(filePath, drive->root, wantedVolumeName);
        for (;;) {
            if (fileOrMediumCameUp(filePath, wantedMediaLabel, wantedVolumeName))
                return true;
            platform::ProcessPendingEvents();
            if (!askToMount(mountPoint, wantedMediaLabel, wantedVolumeName))
                return false;
        }
    }
    QString current = ownDrive;
    if (CheckMediaLabel(current, wantedVolumeName, wantedMediaLabel) || fileIsThere(filePath))
        return true;

    // The walk goes through the drives in the order of their names, from the file's own drive
    // on, then round again from the first.
    QString from = current.toLower();
    for (;;) {
        if (CheckMediaLabel(current, wantedVolumeName, wantedMediaLabel) && fileIsThere(filePath))
            return true;
        platform::ProcessPendingEvents();

        // Only removable drives are ever offered, so no other drive is looked at: a share
        // that does not answer must not hold up the prompt.
        std::vector<platform::Volume> drives =
            services.volumes().drivesOfType(platform::DriveType::Removable);
        std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) {
            return a.root.compare(b.root, Qt::CaseInsensitive) < 0;
        });
        bool prompted = false;
        for (const platform::Volume& drive : drives) {
            if (drive.root.toLower() < from)
                continue;
            current = drive.root;
            prompted = true;
            if (!askToMount(current, wantedMediaLabel, wantedVolumeName))
                return false;
            if (fileOrMediumCameUp(filePath, wantedMediaLabel, wantedVolumeName))
                return true;
        }
        if (!prompted) {
            // No removable drive to offer: ask for the file's own drive, so the user can
            // mount the medium there or give up.
            if (!askToMount(ownDrive, wantedMediaLabel, wantedVolumeName))
                return false;
            if (fileOrMediumCameUp(filePath, wantedMediaLabel, wantedVolumeName))
                return true;
        }
        from.clear();
    }
}
