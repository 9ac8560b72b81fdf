/*
 * Searches the mounted local drives for a medium bearing the wanted names, other than the drive a
 * missing file's path leads onto, and finds the file on it. FindMediumMountedElsewhere splits the
 * path below its own drive into folder and file parts. It walks removable, then fixed, then CD-ROM
 * drives, tests each with isTheMedium, and asks fileBelow for the longest tail of those parts that
 * exists below that drive's root. The first drive that holds the file is the answer; otherwise the
 * first matching drive is answered with no file.
 */
#include "views/mounted_medium.h"

#include "catalogue/stored_path.h"
#include "platform/services.h"
#include "views/vol_name_and_label.h"

#include <QStringList>

#include <vector>

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isTheMedium(const platform::Volume& drive, const QString& wantedVolumeName,
                 const QString& wantedMediaLabel) {
    // The name check comes before reading the label file, so drives bearing other names are not
    // read.
    if (!drive.ready || !sameName(drive.name, wantedVolumeName))
        return false;
    VolNameAndLabel label;
    return label.InitializeVYXLabel(drive.root) && sameName(label.VolumeName, wantedVolumeName) &&
           sameName(label.MediaLabel, wantedMediaLabel);
}

// The file at the longest end of the path's folders and name that is found below `root`.
QString fileBelow(const platform::PathPlatform& paths, const QString& root,
                  const QStringList& parts) {
    // Tails are tried longest first: for the parts a, b and c.txt, it tries a/b/c.txt, then
    // b/c.txt, then c.txt.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString candidate =
            ExistingFilePath(paths.joinBelowDrive(root, parts.mid(first).join(QLatin1Char('/'))));
        if (!candidate.isEmpty())
            return candidate;
    }
    return QString();
}

}  // namespace

std::optional<MediumMountedElsewhere> FindMediumMountedElsewhere(const QString& filePath,
                                                                 const QString& wantedVolumeName,
                                                                 const QString& wantedMediaLabel) {
    if (filePath.isEmpty() || wantedMediaLabel.isEmpty())
        return std::nullopt;
    platform::Services& services = platform::CurrentServices();
    const platform::PathPlatform& paths = services.paths();
    const QString ownDrive = paths.driveName(filePath);
    const QStringList parts =
        filePath.mid(ownDrive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path that names only its drive leaves no file to look for.
    if (parts.isEmpty())
        return std::nullopt;

    std::optional<MediumMountedElsewhere> found;
    using platform::DriveType;
    for (const DriveType type : {DriveType::Removable, DriveType::Fixed, DriveType::CdRom}) {
        for (const platform::Volume& drive : services.volumes().drivesOfType(type)) {
            if (drive.root == ownDrive || !isTheMedium(drive, wantedVolumeName, wantedMediaLabel))
                continue;
            // The same medium may be mounted at several places (a bind mount); any that holds
            // the file will do.
            const QString file = fileBelow(paths, drive.root, parts);
            if (!file.isEmpty())
                return MediumMountedElsewhere{drive.root, file};
            if (!found)
                found = MediumMountedElsewhere{drive.root, QString()};
        }
    }
    return found;
}
