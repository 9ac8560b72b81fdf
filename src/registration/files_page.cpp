/*
 * Builds the Register dialog's electronic-files page and registers the files chosen on it. The
 * constructor lays the fields out in twips and connects text changes to the Add check and Select
 * Document to the file-selection dialog, which fills the page through showChosenFiles and
 * AppState::SelectedFiles. addEntry gathers the typed fields and hands them, with the selected
 * files, to RegisterElectronicFiles. registering_ is the state every step shares: while it is
 * true, Add, Select Document and the folder button are disabled, the Add check does nothing, and
 * stopWorkUnderWay sets stopAsked_, which the progress callback reads. Files the registration
 * hands back stay selected, so that a later Add can try them again.
 */
#include "registration/files_page.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "platform/fixed_form.h"
#include "platform/keyboard_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/window_place.h"
#include "registration/file_selection_dialog.h"
#include "registration/register_files.h"
#include "session/app_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

using platform::TwipsRect;
using namespace register_layout;

namespace {

// Puts the focus on a control as the keyboard would: Qt draws the frame that shows where the
// focus is only once the keyboard has moved it, and a focus the page hands over must show too.
void focusAsByKeyboard(QWidget& control) {
    control.setFocus(Qt::OtherFocusReason);
    // The attribute is set on the top-level window because Qt reads it there when it decides
    // whether to draw the focus frame.
    control.window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

// A read-only box that only code fills; the user can still select and copy its text.
QLineEdit* shownBox(QWidget* page, const char* name, const char* tip, QRect where) {
    QLineEdit* box = LineBox(page, name, tip, where);
    box->setReadOnly(true);
    return box;
}

}  // namespace

FilesPage::FilesPage(AppState& state, QWidget* parent)
    : RegisterPage(QStringLiteral("Electronic Files"), QStringLiteral("Electronic Files"), parent),
      state_(state) {
    setObjectName(QStringLiteral("frEFile"));
    setToolTip(QStringLiteral("Enter data for a document/file/photograph etc. to register."));
    addLabel(QStringLiteral("Register Electronic documents or Files stored on any attached storage "
                            "media, such as Hard Disk, Floppy Diskettes, CD_ROM, CDR/W, Zip, or "
                            "Jaz drives."),
             240, 300, 6840, 735)
        ->setWordWrap(true);

    // The caption runs from 240 to kFieldLeft - 60 twips, which leaves a 60-twip gap before its
    // field; the captions below use the same pattern.
    addLabel(QStringLiteral("Name:"), 240, 1110, kFieldLeft - 300);
    nameBox_ = shownBox(this, "txtEName", "Names of selected documents/files to register.",
                        TwipsRect(kFieldLeft, 1080, 3600, 315));
    selectDocumentsButton_ = new QPushButton(QStringLiteral("Select &Document"), this);
    selectDocumentsButton_->setObjectName(QStringLiteral("cmdESelectDocuments"));
    selectDocumentsButton_->setGeometry(TwipsRect(5520, 1050, 1560, 375));
    selectDocumentsButton_->setToolTip(
        QStringLiteral("Press to select documents/files to register."));
    // The page hands the focus to this button to start from the choice of documents: Enter
    // presses it while it has the focus, as Space does.
    selectDocumentsButton_->setAutoDefault(true);
    platform::ClickAtOnceByMnemonic(*selectDocumentsButton_);

    addFrameControls(
        {"txtELocation", "Parent cabinet/folder to regiser documents in.", "cmdESelectFolder",
         "Press to select parent/cabinet folder to register in.", "cmdEAdd", "cmdECancel"},
        1500);

    addLabel(QStringLiteral("Path:"), 240, 1950, kFieldLeft - 300);
    pathBox_ = shownBox(this, "txtEPath", "Directory path of selected documents/files.",
                        TwipsRect(kFieldLeft, 1920, kFieldWidth, 315));
    addLabel(QStringLiteral("Arguments:"), 240, 2370, kFieldLeft - 300);
    argumentBox_ = LineBox(this, "txtEArgument", "Command line arguments.",
                           TwipsRect(kFieldLeft, 2340, 2400, 315));
    // Arguments are capped at 255 characters.
    argumentBox_->setMaxLength(255);
    quickLinkBox_ = new QCheckBox(QStringLiteral("Add to QuickLinks:"), this);
    quickLinkBox_->setObjectName(QStringLiteral("chkAddToFav"));
    quickLinkBox_->setGeometry(TwipsRect(4440, 2370, 2640, 255));
    quickLinkBox_->setToolTip(QStringLiteral("Set to add document/file to Quicklinks list."));

    volumeCaption_ = addLabel(QStringLiteral("Volume Name:"), 240, 2790, kFieldLeft - 300);
    volumeCaption_->setObjectName(QStringLiteral("lbVolume"));
    // The name the medium has is shown whole, however long.
    volumeBox_ =
        shownBox(this, "txtEVolume", "Volume name of media of documents/files to be registered.",
                 TwipsRect(kFieldLeft, 2760, 1800, 315));
    labelCaption_ = addLabel(QStringLiteral("Media Label:"), 3720, 2790, 1200);
    labelCaption_->setObjectName(QStringLiteral("lbELabel"));
    labelBox_ = LineBox(this, "txtELabel", "Label on media of documents/files to be registered.",
                        TwipsRect(4920, 2760, 2160, 315));
    // The label box takes no more characters than the catalogue's Label field holds.
    LimitToCatalogueLength(labelBox_, ObjectFieldSize(QStringLiteral("Label")));
    showMediumLines(false);

    addLabel(QStringLiteral("Keywords:"), 240, 3210, kFieldLeft - 300);
    keywordsBox_ = LimitedTextBox(this, "txtEKeyword", "Enter keywords to be assigned.", 3180, 615,
                                  ObjectFieldSize(QStringLiteral("Keywords")));
    addLabel(QStringLiteral("Description:"), 240, 3870, kFieldLeft - 300);
    descriptionBox_ = LimitedTextBox(this, "txtEComment", "Enter description/title to be assigned.",
                                     3840, 855, 0);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("registrationProgress"));
    progress_->setGeometry(TwipsRect(240, kPageHeight - 690, 3600, 315));
    progress_->hide();

    // Any change in these boxes, the location box among them, re-runs the Add check.
    for (QLineEdit* box : {nameBox_, locationBox_, pathBox_, argumentBox_})
        connect(box, &QLineEdit::textChanged, this, &FilesPage::UpdateFileAddButton);
    connect(selectDocumentsButton_, &QPushButton::clicked, this,
            &FilesPage::onSelectDocumentsClicked);
    // While a registration runs, the medium lines stay visible so that files handed back keep
    // their volume name and label.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (!registering_)
            showMediumLines(false);
    });
}

void FilesPage::showMediumLines(bool shown) {
    for (QWidget* line : {static_cast<QWidget*>(volumeCaption_), static_cast<QWidget*>(volumeBox_),
                          static_cast<QWidget*>(labelCaption_), static_cast<QWidget*>(labelBox_)})
        line->setVisible(shown);
}

void FilesPage::UpdateFileAddButton() {
    // During a registration, setRegistering has already disabled Add, and it must stay disabled.
    if (registering_)
        return;
    // For example, path "C:\Docs\" and names "a.txt" with an empty location leave Add disabled.
    addButton_->setEnabled(!pathBox_->text().isEmpty() && !location().isEmpty() &&
                           !nameBox_->text().isEmpty());
}

void FilesPage::clearEntry() {
    // The location is not cleared here; prepare sets it separately.
    for (QLineEdit* box : {nameBox_, pathBox_, argumentBox_, volumeBox_, labelBox_})
        box->clear();
    keywordsBox_->clear();
    descriptionBox_->clear();
    quickLinkBox_->setChecked(false);
}

void FilesPage::prepare(const QString& location) {
    // The page starts from the choice of its documents.
    focusAsByKeyboard(*selectDocumentsButton_);
    clearEntry();
    // The medium's names are shown once files are chosen, for those files.
    showMediumLines(false);
    addButton_->setEnabled(false);
    setLocation(location);
}

void FilesPage::setPath(const QString& path) {
    pathBox_->setText(path);
}

void FilesPage::showChosenFiles(const ChosenFiles& chosen) {
    nameBox_->setText(chosen.names);
    pathBox_->setText(chosen.folder);
    // When no files were taken, the names and folder are still copied, but the medium lines keep
    // whatever state they had.
    if (chosen.count > 0) {
        showMediumLines(true);
        volumeBox_->clear();
        labelBox_->clear();
        // Both boxes are first opened for typing; a name the dialog fixed is then filled in and
        // locked. With a volume name given and no label, only the label box can be typed in.
        volumeBox_->setEnabled(true);
        labelBox_->setEnabled(true);
        if (chosen.volumeName) {
            volumeBox_->setText(*chosen.volumeName);
            volumeBox_->setEnabled(false);
        }
        if (chosen.mediaLabel) {
            labelBox_->setText(*chosen.mediaLabel);
            labelBox_->setEnabled(false);
        }
    }
    UpdateFileAddButton();
}

void FilesPage::onSelectDocumentsClicked() {
    // A new choice would replace SelectedFiles while they are being registered.
    if (registering_)
        return;
    try {
        // The dialog runs modally over the page's window, and a DbError thrown while it is built
        // or run ends up in the error box.
        FileSelectionDialog dialog(state_, *this, window());
        platform::FitOnScreen(dialog, dialog.findChild<QWidget*>(QStringLiteral("FileListView")));
        dialog.exec();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
}

void FilesPage::setRegistering(bool registering) {
    registering_ = registering;
    // Cancel stays: while files are registered it stops the registration.
    for (QWidget* control :
         {static_cast<QWidget*>(addButton_), static_cast<QWidget*>(selectDocumentsButton_),
          static_cast<QWidget*>(selectFolderButton_)})
        control->setEnabled(!registering);
    // Clearing the flag both when a run starts and when it ends keeps a stop asked for in one run
    // from reaching the next.
    stopAsked_ = false;
    progress_->setVisible(registering);
    emit registeringChanged(registering);
}

bool FilesPage::stopWorkUnderWay() {
    // Returns true when a stop was requested; the registration sees it at its next progress
    // callback.
    if (!registering_)
        return false;
    stopAsked_ = true;
    return true;
}

void FilesPage::addEntry() {
    if (registering_)
        return;
    try {
        registerFiles();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
}

void FilesPage::registerFiles() {
    FileRegistration what;
    what.container = location();
    what.description = descriptionBox_->toPlainText();
    what.keywords = keywordsBox_->toPlainText();
    // The volume name and label are trimmed; the other fields are passed as typed.
    what.volumeName = volumeBox_->text().trimmed();
    what.mediaLabel = labelBox_->text().trimmed();
    what.folderPath = pathBox_->text();
    what.favourite = quickLinkBox_->isChecked();

    // The page may be destroyed while RegisterElectronicFiles runs; the QPointer then turns null,
    // and the callback and the steps after it check for that.
    QPointer<FilesPage> self(this);
    std::vector<FileRecord> stillChosen;
    {
        platform::WaitPointer wait;
        setRegistering(true);
        // The bar counts from 0 to the number of selected files, so three files give a range of 0
        // to 3.
        progress_->setRange(0, int(state_.SelectedFiles.size()));
        progress_->setValue(0);
        // Done's destructor ends the registering state when the block is left, including when
        // RegisterElectronicFiles throws, in which case the DbError reaches addEntry. Done is
        // destroyed before the wait pointer, because objects in a block are destroyed in reverse
        // order.
        struct Done {
            QPointer<FilesPage> page;
            ~Done() {
                if (page)
                    page->setRegistering(false);
            }
        } done{self};
        // The callback receives the count of files done so far and returns false to stop the
        // registration, either once the page is gone or once a stop was asked for; its second
        // argument is not used.
        stillChosen = RegisterElectronicFiles(state_, what, [self](int count, int) {
            if (!self || self->stopAsked_)
                return false;
            self->progress_->setValue(count);
            return true;
        });
    }
    if (!self)
        return;
    if (!stillChosen.empty()) {
        // The files another program's lock or a full disk kept out stay chosen, with everything
        // typed for them, so that Add registers them once the catalogue is free or the disk has
        // room.
        QStringList names;
        for (const FileRecord& record : stillChosen)
            names << record.Name;
        // The returned records replace the selection, so the next Add registers only those files.
        state_.SelectedFiles = std::move(stillChosen);
        nameBox_->setText(names.join(QStringLiteral(", ")));
        UpdateFileAddButton();
        addButton_->setFocus();
        return;
    }
    // Once every file is registered, the selection and the typed fields are cleared, and the focus
    // returns to Select Document for the next choice.
    state_.SelectedFiles.clear();
    clearEntry();
    addButton_->setEnabled(false);
    focusAsByKeyboard(*selectDocumentsButton_);
    showMediumLines(false);
}
