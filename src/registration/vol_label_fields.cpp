/*
 * Keeps a label dialog's drive list, volume-name box and media-label combo in step with the chosen
 * drive and the catalogue. ChangeSelectedDrive checks the drive, falls back to the program's drive
 * when another drive's folders cannot be shown, then fills the boxes from the volume and any label
 * file on it. FillLabelCombo lists the labels the catalogue knows, and UpdateVolLabelOk decides
 * whether OK may be pressed. Whether the user gave the label is kept as a property on the combo:
 * ChangeSelectedDrive clears it for each new medium, and FillLabelCombo reads it to keep a given
 * label.
 */
#include "registration/vol_label_fields.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "registration/folder_list.h"
#include "registration/known_labels.h"
#include "session/app_state.h"
#include "views/media_checks.h"
#include "views/vol_name_and_label.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

const QStringList kLabelTables = {QStringLiteral("Object"), QStringLiteral("Migration")};
const char* const kGivenByUser = "labelGivenByUser";

QString knownFirst(AppState& state, QString volumeName, QStringList* all = nullptr) {
    // Labels come from both the Object and the Migration tables. The first one is returned, or an
    // empty string when the lookup gives nothing or an empty list.
    const auto labels = GetDistinctLabels(state, state.CurrentDbPath, volumeName, kLabelTables);
    if (all && labels)
        *all = *labels;
    return labels && !labels->isEmpty() ? labels->first() : QString();
}

}  // namespace

int DriveEntryOf(const QComboBox* drives, const QString& drive) {
    // Matches the item data, not the shown text, ignoring case. The -1 returned for a missing
    // drive makes setCurrentIndex leave no entry selected.
    for (int i = 0; i < drives->count(); ++i) {
        if (drives->itemData(i).toString().compare(drive, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void SelectDriveQuietly(QComboBox* drives, const QString& drive) {
    // With signals blocked, putting the selection back does not run the list's change handlers
    // again.
    const QSignalBlocker quiet(drives);
    drives->setCurrentIndex(DriveEntryOf(drives, drive));
}

void ShowVolumeName(QLineEdit* box, const QString& name, bool typing) {
    // A typed name is limited to kTypedVolumeNameLength. A shown name gets 32767, QLineEdit's
    // default, so it is never cut.
    box->setMaxLength(typing ? kTypedVolumeNameLength : 32767);
    box->setText(name);
}

bool LabelGivenByUser(const QComboBox* label) {
    return label->property(kGivenByUser).toBool();
}

void SetLabelGivenByUser(QComboBox* label, bool given) {
    label->setProperty(kGivenByUser, given);
}

bool LabelMissing(const QString& text) {
    return text.trimmed().isEmpty() || text.trimmed() == kLabelPlaceholder;
}

void ChangeSelectedDrive(AppState& state, QComboBox* drives, QLineEdit* volumeName,
                         QComboBox* label, FolderList* folders) {
    platform::Services& services = platform::CurrentServices();
    QString drive = drives->currentData().toString();
    FileDialogLocation& place = state.FileDialogPlace;
    // The loop repeats only when the user answers Retry; every other path returns.
    for (;;) {
        if (!CheckMediaLabel(drive, QString(), QString())) {
            MsgBox(QStringLiteral("Drive Not Ready"), MsgButtons::OK, MsgIcon::Critical);
            SelectDriveQuietly(drives, place.LastDrive);
            return;
        }
        // A drive entry that shows a share in brackets stands for that share's root.
        QString root = drive;
        const QString entry = drives->currentText();
        // For example, an entry "X: [\\srv\pub]" makes the root "\\srv\pub", the text between the
        // first '[' and the next ']'.
        if (const qsizetype open = entry.indexOf(QLatin1Char('[')); open >= 0) {
            const qsizetype close = entry.indexOf(QLatin1Char(']'), open);
            if (close > open)
                root = entry.mid(open + 1, close - open - 1);
        }
        // The folder list is moved only on a real change of drive. The first choice (no LastDrive
        // yet) and the same drive again skip setPath.
        if (folders && !place.LastDrive.isEmpty() &&
            drive.compare(place.LastDrive, Qt::CaseInsensitive) != 0 && !folders->setPath(root)) {
            MsgBox(QStringLiteral("Remote ") + QStringLiteral("Drive is not ready."),
                   MsgButtons::OK, MsgIcon::Critical);
            // The program's drive in its place, for the drive list, the folder list, the
            // boxes and the drive recorded alike.
            drive = services.paths().driveName(state.ProgramFolder);
            SelectDriveQuietly(drives, drive);
            folders->setPath(state.ProgramFolder);
        }
        // The fallback drive is recorded too, so a later failed readiness test returns the list to
        // it.
        place.LastDrive = drive;
        // Another medium: whatever label was given was given for the one before.
        SetLabelGivenByUser(label, false);

        const auto volume = services.volumes().volume(drive);
        if (!volume || !volume->ready) {
            // The medium went between the readiness test and now.
            if (MsgBox(QStringLiteral("Drive is not ready."), MsgButtons::RetryCancel,
                       MsgIcon::Critical) == MsgAnswer::Retry)
                continue;
            return;
        }

        volumeName->show();
        label->show();
        // A removable medium without a name lets the name be typed and takes focus there. Any
        // other medium shows its name disabled.
        if (volume->type == platform::DriveType::Removable) {
            const bool unnamed = volume->name.isEmpty();
            volumeName->setEnabled(unnamed);
            if (!unnamed)
                ShowVolumeName(volumeName, volume->name, false);
            else
                volumeName->setMaxLength(kTypedVolumeNameLength);
            label->setEnabled(true);
            (unnamed ? static_cast<QWidget*>(volumeName) : label)->setFocus();
        } else {
            volumeName->setEnabled(false);
            label->setEnabled(true);
            ShowVolumeName(volumeName, volume->name, false);
        }

        VolNameAndLabel labelFile;
        // A label file on the drive overrides both boxes. The combo stays editable only when the
        // file gave no label and the placeholder took its place.
        if (labelFile.InitializeVYXLabel(drive)) {
            volumeName->setEnabled(false);
            ShowVolumeName(volumeName, labelFile.VolumeName, false);
            label->setEditText(labelFile.MediaLabel);
            SetDefaultLabelText(label);
            label->setEnabled(label->currentText() == kLabelPlaceholder);
        } else {
            if (volumeName->isEnabled()) {
                ShowVolumeName(volumeName, kVolNamePlaceholder, true);
                volumeName->setFocus();
            }
            label->setEditText(kLabelPlaceholder);
        }
        return;
    }
}

void FillLabelCombo(AppState& state, QComboBox* label, QLineEdit* volumeName) {
    // A disabled combo is left as it is.
    if (!label->isEnabled())
        return;
    try {
        const platform::WaitPointer wait;  // while the labels are read from the catalogue
        QStringList known;
        knownFirst(state, QStringLiteral("*"), &known);
        const QString given = label->currentText();
        const bool keep = LabelGivenByUser(label);
        label->clear();
        label->addItems(known);
        // A label the user gave survives the refill; only the list under it changes.
        if (keep) {
            label->setEditText(given);
            return;
        }
        if (known.isEmpty()) {
            label->setEditText(kLabelPlaceholder);
            return;
        }
        label->setEditText(known.first());
        // A label already used for this volume name wins over the first label of the whole list.
        if (const QString forVolume = knownFirst(state, volumeName->text()); !forVolume.isEmpty())
            label->setEditText(forVolume);
    } catch (const engine::DbError& error) {
        // The catalogue cannot tell its labels: the user types one.
        ShowDbError(error);
        // The placeholder goes in only when the user has not given a label of their own.
        if (!LabelGivenByUser(label))
            label->setEditText(kLabelPlaceholder);
    }
}

void UpdateVolLabelOk(QPushButton* button, const QLineEdit* volumeName, const QComboBox* label) {
    const QString text = label->currentText();
    // OK needs a real label and, when the volume box is editable, a name other than its
    // placeholder. A disabled box showing the placeholder does not block it.
    button->setEnabled(text != kLabelPlaceholder && !text.isEmpty() &&
                       !(volumeName->text() == kVolNamePlaceholder && volumeName->isEnabled()));
}

void SetDefaultLabelText(QComboBox* label) {
    // Only an empty text is replaced; any text already there stays.
    if (label->currentText().isEmpty())
        label->setEditText(kLabelPlaceholder);
}
