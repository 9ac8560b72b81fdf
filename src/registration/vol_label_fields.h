#pragma once

#include <QString>

class FolderList;
class QComboBox;
class QLineEdit;
class QPushButton;
struct AppState;

// The drive list, folder list and the volume-name and label boxes of the file-selection
// dialog, driven together.

inline const QString kVolNamePlaceholder = QStringLiteral("<Vol. Name>");
inline const QString kLabelPlaceholder = QStringLiteral("<Enter Label>");
// The longest name typed for an unnamed disk; a name the disk already has is shown whole.
constexpr int kTypedVolumeNameLength = 11;

// The drive list's entry for a drive (its drive name is the entry's data); -1 when none.
int DriveEntryOf(const QComboBox* drives, const QString& drive);
// Shows a volume name in the box: a name the medium already has whole; a name to be typed
// (`typing`) held to the length a disk's name may have, whatever drive the box showed before.
void ShowVolumeName(QLineEdit* box, const QString& name, bool typing);
// Makes the drive current in the drive list without its change reaction.
void SelectDriveQuietly(QComboBox* drives, const QString& drive);

// Reacts to a newly chosen drive: refuses one that cannot be read, moves the folder list (when
// given) to the new drive's root, and sets up what the two boxes show and which may be typed.
void ChangeSelectedDrive(AppState& state, QComboBox* drives, QLineEdit* volumeName,
                         QComboBox* label, FolderList* folders);
// Offers the media labels the catalogue knows, preferring one recorded for the volume name; a
// label the user typed or chose for the medium stays in the box.
void FillLabelCombo(AppState& state, QComboBox* label, QLineEdit* volumeName);
// Whether the label box holds a label the user typed or chose, rather than one offered.
bool LabelGivenByUser(const QComboBox* label);
void SetLabelGivenByUser(QComboBox* label, bool given);
// Enables the button exactly when a label is entered and no volume name is still to be typed.
void UpdateVolLabelOk(QPushButton* button, const QLineEdit* volumeName, const QComboBox* label);
// Puts the placeholder back into an emptied label box.
void SetDefaultLabelText(QComboBox* label);
// True when the label box's text is no label: empty, blank, or the placeholder.
bool LabelMissing(const QString& text);
