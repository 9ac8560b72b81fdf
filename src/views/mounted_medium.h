#pragma once

#include <QString>

#include <optional>

// A medium with the wanted names mounted at another place than the one a file's path leads
// onto, and where the file lies on it.
struct MediumMountedElsewhere {
    QString root;  // where the medium is mounted now
    QString file;  // the file at the same place below that root, "" when the medium holds none
};

// Looks for the medium of a file that is missing at `filePath` among the mounted drives: one
// that is ready, bears the wanted volume name and carries a label file with the wanted volume
// name and media label, and is not the drive the path itself leads onto. A desktop mounts a
// medium wherever the user, the machine and the order of plugging put it, so the file is
// taken at the longest end of its path that names a file below that medium's root: the path
// below the folder where it was mounted once. Without a wanted media label nothing tells one
// medium from another of the same volume name, and none is looked for. Only local drives are
// read, so that a share whose server does not answer holds nothing up.
std::optional<MediumMountedElsewhere> FindMediumMountedElsewhere(const QString& filePath,
                                                                 const QString& wantedVolumeName,
                                                                 const QString& wantedMediaLabel);
