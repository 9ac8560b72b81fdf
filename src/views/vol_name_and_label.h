#pragma once

#include <QString>

// The label file "vyx.lbl" in the root of a medium: the volume name, ":" and the media label
// the user gave the medium, so that the medium can be asked for again. One object per medium
// and operation; read VolumeName and MediaLabel afterwards.
class VolNameAndLabel {
  public:
    QString DrivePath;
    QString VolumeName;
    QString MediaLabel;
    QString VolumeNameAndMediaLabel;  // the whole text of the label file as last read

    // Reads the label file of the medium of drivePath. True when the medium has one, whether
    // or not it could be read.
    bool InitializeVYXLabel(const QString& drivePath);

    // Makes sure the medium carries a label file with the wanted names, writing one (and
    // naming an unnamed removable volume) when it has none; one that cannot be written is said
    // in a box. True when its label file agrees with the wanted names. Afterwards VolumeName
    // holds the drive's actual volume name.
    bool SetVyxVolAndlabel(const QString& drivePath, const QString& wantedVolumeName,
                           const QString& wantedMediaLabel);

  private:
    bool SplitVolumeAndLabel(const QString& text);
    // False when no label file could be written, `error` then holding why (an errno value).
    bool WriteLabelFile(const QString& drivePath, int& error);
};

// Where the label file of the medium of a path lies.
QString LabelFilePath(const QString& drivePath);
