#include "registration/file_selection_dialog.h"

#include "catalogue/catalogue_own_files.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "catalogue/stored_path.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "registration/file_choice_notes.h"
#include "registration/file_rows.h"
#include "registration/files_page.h"
#include "registration/folder_files.h"
#include "registration/folder_list.h"
#include "registration/register_page.h"
#include "registration/vol_label_fields.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/media_checks.h"
#include "views/vol_name_and_label.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Keeps controls disabled for its lifetime, each given back its own state after.
class ControlsHeld {
  public:
    explicit ControlsHeld(std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls) {
            held_.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
    }
    ~ControlsHeld() {
        for (const auto& [control, enabled] : held_) {
            if (control)
                control->setEnabled(enabled);
        }
    }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

  private:
    std::vector<std::pair<QPointer<QWidget>, bool>> held_;
};

}  // namespace

QString GetSpecialFolderPath(int code, const QString& programFolder) {
    QString path;
    if (code == special_folder::Documents)
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return programFolder;
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

template <class Work>
void FileSelectionDialog::guarded(Work work) {
    try {
        work();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    } catch (const std::exception& error) {
        MsgBox(QString::fromLocal8Bit(error.what()), MsgButtons::OK, MsgIcon::Critical);
    }
}

FileSelectionDialog::FileSelectionDialog(AppState& state, FilesPage& page, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      state_(state),
      page_(page) {
    setObjectName(QStringLiteral("SelFileList"));
    setWindowTitle(QStringLiteral("Select Documents & Files"));
    setFixedSize(platform::Twips(5400), platform::Twips(7740));

    TwipsCaption(this, "Set Base Directory To:", 120, 120, 2000, "lblSelFrom");
    documentsOption_ = new QRadioButton(QStringLiteral("MyDocuments"), this);
    documentsOption_->setObjectName(QStringLiteral("optMyDocs"));
    documentsOption_->setGeometry(TwipsRect(2160, 90, 1500, 315));
    documentsOption_->setToolTip(
        QStringLiteral("Select to set directory to explorer \"My Documents\"."));
    favouritesOption_ = new QRadioButton(QStringLiteral("Favorites"), this);
    favouritesOption_->setObjectName(QStringLiteral("optFavorites"));
    favouritesOption_->setGeometry(TwipsRect(3720, 90, 1500, 315));
    favouritesOption_->setToolTip(
        QStringLiteral("Select to set directory to explorer \"Favorites\"."));

    TwipsCaption(this, "Select Drive", 120, 480, 5000, "SelDrv");
    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("DriveList"));
    drives_->setGeometry(TwipsRect(120, 750, 5160, 315));
    for (const platform::Volume& volume : platform::CurrentServices().volumes().volumes())
        drives_->addItem(volume.root, volume.root);

    TwipsCaption(this, "Select Folder to register", 120, 1140, 5000, "SelFolder");
    folders_ = new FolderList(this);
    folders_->setObjectName(QStringLiteral("DirList"));
    folders_->setGeometry(TwipsRect(120, 1410, 5160, 1800));

    TwipsCaption(this, "Or, Select documents - files to register.", 120, 3280, 5000, "SelFiles");
    files_ = new QTreeWidget(this);
    files_->setObjectName(QStringLiteral("FileListView"));
    files_->setGeometry(TwipsRect(120, 3550, 5160, 1980));
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setRootIsDecorated(false);
    files_->setUniformRowHeights(true);
    files_->setHeaderLabels({QStringLiteral("File Name")});
    files_->setColumnWidth(0, files_->width() * 2);
    {
        // However little room the screen leaves, the list keeps five rows in sight, below its
        // header and above its scroll bar.
        auto* sample = new QTreeWidgetItem(files_, QStringList{QStringLiteral("Xy")});
        const int rows = 5 * files_->sizeHintForRow(0);
        delete sample;
        files_->setMinimumHeight(
            std::min(files_->height(), files_->header()->sizeHint().height() + rows +
                                           files_->horizontalScrollBar()->sizeHint().height() +
                                           2 * files_->frameWidth()));
    }
    listingProgress_ = new QLabel(files_);
    listingProgress_->setObjectName(QStringLiteral("listingProgress"));
    listingProgress_->setAutoFillBackground(true);
    listingProgress_->setGeometry(QRect(QPoint(2, files_->height() / 2 - platform::Twips(150)),
                                        QSize(files_->width() - 4, platform::Twips(300))));
    listingProgress_->setAlignment(Qt::AlignCenter);
    listingProgress_->hide();
    registeredNote_ = TwipsCaption(this, "", 120, 5550, 5160, "lblRegisteredFiles");

    TwipsCaption(this, "Volume Name", 120, 5840, 1800, "lbVolname");
    volumeName_ = new QLineEdit(this);
    volumeName_->setObjectName(QStringLiteral("VolName"));
    volumeName_->setGeometry(TwipsRect(120, 6100, 2000, 315));
    volumeName_->setMaxLength(kTypedVolumeNameLength);
    volumeName_->setToolTip(QStringLiteral("Volume name of media of selected documents/files."));
    TwipsCaption(this, "Label", 2280, 5840, 1800, "lbLabel");
    label_ = new QComboBox(this);
    label_->setObjectName(QStringLiteral("VolLabel"));
    label_->setEditable(true);
    label_->setInsertPolicy(QComboBox::NoInsert);
    LimitToCatalogueLength(label_->lineEdit(), ObjectFieldSize(QStringLiteral("Label")));
    label_->setGeometry(TwipsRect(2280, 6100, 3000, 315));
    label_->setToolTip(QStringLiteral("Label on media containing selected documents/files."));

    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setObjectName(QStringLiteral("OK"));
    okButton_->setGeometry(TwipsRect(2280, 6600, 1400, 375));
    okButton_->setToolTip(QStringLiteral("Press to accept."));
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancel"));
    cancelButton_->setGeometry(TwipsRect(3840, 6600, 1400, 375));
    cancelButton_->setToolTip(QStringLiteral("Press to cancel and exit from dialog box."));
    for (QPushButton* button : {okButton_, cancelButton_})
        button->setAutoDefault(false);
    // Enter presses OK wherever the focus is, as in any dialog, while OK can be pressed.
    okButton_->setDefault(true);
    okWaits_ = TwipsCaption(this, "", 120, 7020, 5160, "lblOkWaits");
    okWaits_->setWordWrap(true);
    okWaits_->resize(okWaits_->width(), platform::Twips(600));
    okWaits_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    okButton_->installEventFilter(this);

    // Loading: start where the dialog was last, or in the program's folder.
    FileDialogLocation& place = state_.FileDialogPlace;
    const platform::PathPlatform& paths = platform::CurrentServices().paths();
    if (place.HomeDrive.trimmed().isEmpty())
        place.HomeDrive = paths.driveName(state_.ProgramFolder);
    if (place.LastFolder.trimmed().isEmpty())
        place.LastFolder = state_.ProgramFolder;
    if (owner) {
        const QRect frame = owner->window()->geometry();
        move(frame.left() + frame.width() / 4, frame.top() + frame.height() / 4);
    }
    if (!CheckMediaLabel(place.LastFolder, QString(), QString()) ||
        !QFileInfo(place.LastFolder).isDir())
        place.LastFolder = state_.ProgramFolder;

    connect(drives_, &QComboBox::currentIndexChanged, this, [this] {
        guarded([this] {
            // The boxes show what the medium gives, and only that: its label file's names,
            // else the placeholder, with the known labels in the list. A label recorded for
            // another medium is not put in for this one.
            ChangeSelectedDrive(state_, drives_, volumeName_, label_, folders_);
            UpdateFileListOk();
        });
    });
    connect(folders_, &FolderList::pathChanged, this, [this] {
        guarded([this] {
            if (followFolderDrive())
                listFiles();
        });
    });
    connect(files_, &QTreeWidget::itemSelectionChanged, this, &FileSelectionDialog::onFilesClicked);
    connect(documentsOption_, &QRadioButton::clicked, this,
            [this] { GoToSpecialFolder(special_folder::Documents); });
    connect(favouritesOption_, &QRadioButton::clicked, this,
            [this] { GoToSpecialFolder(special_folder::Favourites); });
    connect(label_, &QComboBox::editTextChanged, this, [this] {
        SetDefaultLabelText(label_);
        UpdateFileListOk();
    });
    connect(label_, &QComboBox::activated, this, [this] {
        SetLabelGivenByUser(label_, true);
        SetDefaultLabelText(label_);
        UpdateFileListOk();
    });
    // The placeholder only stands in for a label: what the user types replaces it.
    connect(label_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        QString typed = text;
        if (typed != kLabelPlaceholder && typed.contains(kLabelPlaceholder)) {
            typed.remove(kLabelPlaceholder);
            label_->lineEdit()->setText(typed);
        }
        SetLabelGivenByUser(label_, !LabelMissing(typed));
    });
    label_->lineEdit()->installEventFilter(this);
    label_->installEventFilter(this);
    connect(volumeName_, &QLineEdit::textChanged, this,
            [this] { guarded([this] { FillLabelCombo(state_, label_, volumeName_); }); });
    connect(okButton_, &QPushButton::clicked, this, [this] { guarded([this] { onOkClicked(); }); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    guarded([this] { activate(); });
}

namespace {

// Whether the event, reaching a line box, would change its text: typing, deleting, pasting,
// dropping, a middle-button paste, or the context menu whose items do the same.
bool editsText(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                   key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
                   (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                    !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
        }
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            return true;
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
        default:
            return false;
    }
}

}  // namespace

bool FileSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == okButton_ && event->type() == QEvent::EnabledChange)
        showWhyOkWaits();
    // The placeholder stands in for a label as a whole: whatever edits it replaces all of it,
    // wherever the cursor stands inside it. Keys reach the combo box, which hands them on to
    // its line past that line's filters; the mouse reaches the line.
    if ((watched == label_ || watched == label_->lineEdit()) &&
        label_->currentText() == kLabelPlaceholder && editsText(event))
        label_->lineEdit()->selectAll();
    if (watched == label_->lineEdit() && event->type() == QEvent::FocusIn &&
        label_->currentText() == kLabelPlaceholder) {
        // After the click that gave the focus has placed the cursor: the placeholder is
        // selected, so that typing replaces it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (label_->currentText() == kLabelPlaceholder)
                    label_->lineEdit()->selectAll();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void FileSelectionDialog::activate() {
    const QString lastFolder = state_.FileDialogPlace.LastFolder;
    SelectDriveQuietly(drives_, platform::CurrentServices().paths().driveName(lastFolder));
    {
        // Showing the folder lists its files, each looked up in the catalogue.
        platform::WaitPointer wait;
        if (!folders_->setPath(lastFolder))
            folders_->setPath(state_.ProgramFolder);
    }
    ChangeSelectedDrive(state_, drives_, volumeName_, label_, folders_);
    // The known labels are offered once the drive is set up, and the label box takes the
    // focus.
    if (label_->currentText() == kLabelPlaceholder)
        label_->setEnabled(true);
    if (label_->isEnabled()) {
        FillLabelCombo(state_, label_, volumeName_);
        label_->setFocus();
    }
    UpdateVolLabelOk(okButton_, volumeName_, label_);
    showWhyOkWaits();
}

bool FileSelectionDialog::followFolderDrive() {
    const QString folder = folders_->path();
    const int entry = DriveEntryOf(drives_, platform::CurrentServices().paths().driveName(folder));
    if (entry == drives_->currentIndex())
        return true;
    if (entry < 0) {
        // A folder on no drive of the list (a system file system): the list stays within the
        // drives it offers.
        if (!shownFolder_.isEmpty() && shownFolder_ != folder && folders_->setPath(shownFolder_))
            return false;
        return true;
    }
    // The drive list follows the folder onto another medium, and the boxes describe that one.
    SelectDriveQuietly(drives_, drives_->itemData(entry).toString());
    ChangeSelectedDrive(state_, drives_, volumeName_, label_, nullptr);
    UpdateFileListOk();
    return true;
}

void FileSelectionDialog::ShowDriveVolumeFields() {
    const auto volume = platform::CurrentServices().volumes().volume(currentDrive());
    const QString name = volume ? volume->name : QString();
    // Both are disabled first, so that setting their texts offers nothing yet.
    volumeName_->setEnabled(false);
    label_->setEnabled(false);
    const platform::DriveType type = volume ? volume->type : platform::DriveType::Unknown;
    ShowVolumeName(volumeName_, name.isEmpty() ? kVolNamePlaceholder : name,
                   type == platform::DriveType::Removable && name.isEmpty());
    label_->setEditText(kLabelPlaceholder);
    SetLabelGivenByUser(label_, false);
    if (type == platform::DriveType::Removable || type == platform::DriveType::CdRom)
        label_->setEnabled(true);
    if (type == platform::DriveType::Removable && name.isEmpty())
        volumeName_->setEnabled(true);
    if (volumeName_->isEnabled())
        volumeName_->setFocus();
    else if (label_->isEnabled())
        label_->setFocus();
}

QString FileSelectionDialog::currentDrive() const {
    return drives_->currentData().toString();
}

QStringList FileSelectionDialog::listedFiles() const {
    QStringList names;
    for (int i = 0; i < files_->topLevelItemCount(); ++i)
        names << files_->topLevelItem(i)->text(0);
    return names;
}

namespace {
std::chrono::milliseconds listingSlice = FileSelectionDialog::kListingSlice;
// Rows made and added to the list in one call; the clock is read between such calls.
constexpr size_t kRowsAddedAtOnce = 512;
// How long the folder is read before the names read are filtered and keyed.
constexpr std::chrono::milliseconds kReadingStep{4};
}  // namespace

void FileSelectionDialog::setListingSlice(std::chrono::milliseconds slice) {
    listingSlice = slice;
}

void FileSelectionDialog::listFiles() {
    const int listing = ++listing_;
    files_->clear();
    registeredNote_->clear();
    okButton_->setEnabled(false);
    const QString folder = folders_->path();
    if (folder.isEmpty())
        return;
    // Between slices of a long listing the count is shown and the window answers; a listing
    // begun meanwhile (another folder chosen), OK or the dialog's end ends this one.
    const auto answer = [&](const QString& progress) {
        listingProgress_->setText(progress);
        listingProgress_->show();
        listingProgress_->raise();
        platform::ProcessPendingEvents();
        return listing == listing_;
    };
    // The registered files of the folder are read in one query, not one per file.
    QSet<QString> registered;
    bool connected = false;
    if (engine::Database* db = GetDatabase(state_, state_.CurrentDbPath)) {
        connected = true;
        registered = RegisteredPathsIn(*db, MakeNetworkPath(joinPath(folder, QString())));
    }
    std::vector<FolderFile> listed;
    if (connected) {
        // The medium's own label file, the open catalogue and its journal are no documents of
        // the user's.
        const QString labelFile = QDir::cleanPath(LabelFilePath(folder));
        const CatalogueOwnFiles catalogue(state_.CurrentDbPath);
        FolderFileReader reader(folder);
        // By name, as any file dialog lists them, letter case aside and numbers by their value:
        // each name's key is made as the name is read, so that ordering compares keys, not
        // names. (A sort key follows the locale's order but not the collator's options, so the
        // name is folded and its numbers padded first.) The keys of each few milliseconds'
        // reading are sorted as a run of their own, and the runs merged at the end.
        QCollator byName;
        std::vector<std::pair<QCollatorSortKey, size_t>> keys;
        std::vector<size_t> runEnds;
        const auto byKey = [](const auto& a, const auto& b) {
            return a.first.compare(b.first) < 0;
        };
        std::vector<FolderFile> found;
        int registeredFiles = 0;
        bool more = true;
        while (more) {
            // Making a name's key costs more than reading the name: the slice takes in both.
            QElapsedTimer clock;
            clock.start();
            do {
                more = reader.readFor(std::min(listingSlice, kReadingStep), found);
                const size_t runStart = keys.size();
                for (FolderFile& file : found) {
                    if (file.nameIsText) {
                        const QString path = joinPath(folder, file.name);
                        if (registered.contains(MakeNetworkPath(path))) {
                            ++registeredFiles;
                            continue;
                        }
                        if (QDir::cleanPath(path) == labelFile || catalogue.contains(path))
                            continue;
                    }
                    keys.emplace_back(byName.sortKey(NumbersPadded(file.name).toCaseFolded()),
                                      listed.size());
                    listed.push_back(std::move(file));
                }
                found.clear();
                if (keys.size() > runStart) {
                    std::stable_sort(keys.begin() + qsizetype(runStart), keys.end(), byKey);
                    runEnds.push_back(keys.size());
                }
            } while (more && clock.elapsed() < listingSlice.count());
            if (!more)
                break;
            if (!isVisible()) {
                // Being set up, the dialog is not shown yet: it lists the folder once it is,
                // with the progress in sight, instead of keeping the user waiting unseen.
                listAfterShow_ = true;
                return;
            }
            if (!answer(
                    QStringLiteral("Listing the folder's files: %1 so far...").arg(listed.size())))
                return;
        }
        // The runs are merged two by two (each merge keeps the order of equal keys, as one
        // stable sort would), the window answering between merges.
        QElapsedTimer clock;
        clock.start();
        while (runEnds.size() > 1) {
            std::vector<size_t> merged;
            size_t start = 0;
            for (size_t i = 0; i < runEnds.size(); i += 2) {
                if (i + 1 < runEnds.size())
                    std::inplace_merge(keys.begin() + qsizetype(start),
                                       keys.begin() + qsizetype(runEnds[i]),
                                       keys.begin() + qsizetype(runEnds[i + 1]), byKey);
                start = runEnds[std::min(i + 1, runEnds.size() - 1)];
                merged.push_back(start);
                if (clock.elapsed() < listingSlice.count() || !isVisible())
                    continue;
                if (!answer(QStringLiteral("Listing the folder's files: %1 so far...")
                                .arg(listed.size())))
                    return;
                clock.restart();
            }
            runEnds = std::move(merged);
        }
        registeredNote_->setText(RegisteredFilesNote(registeredFiles));
        std::vector<FolderFile> sorted;
        sorted.reserve(listed.size());
        for (const auto& key : keys)
            sorted.push_back(std::move(listed[key.second]));
        listed = std::move(sorted);
    }
    // The rows go into the list a slice at a time too: a hundred thousand of them made and
    // added at once would hold the window for the better part of a second. Each slice is half
    // of a reading one, as the list lays all its rows out again after it.
    for (size_t added = 0; added < listed.size();) {
        QElapsedTimer clock;
        clock.start();
        do {
            QList<QTreeWidgetItem*> rows;
            const size_t end = std::min(listed.size(), added + kRowsAddedAtOnce);
            rows.reserve(qsizetype(end - added));
            for (; added < end; ++added) {
                const FolderFile& file = listed[added];
                auto* row = new QTreeWidgetItem(QStringList{file.name});
                if (!file.nameIsText)
                    row->setData(0, Qt::UserRole, true);  // no path reaches it by its shown name
                rows << row;
            }
            files_->addTopLevelItems(rows);
        } while (added < listed.size() && clock.elapsed() < listingSlice.count() / 2);
        if (added == listed.size() || !isVisible())
            continue;
        if (!answer(QStringLiteral("Listing the folder's files: %1 of %2 shown...")
                        .arg(added)
                        .arg(listed.size())))
            return;
    }
    listingProgress_->hide();
    state_.FileDialogPlace.LastFolder = folder;
    shownFolder_ = folder;
    UpdateFileListOk();
    platform::ProcessPendingEvents();
}

void FileSelectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!std::exchange(listAfterShow_, false))
        return;
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { listFiles(); }); }, Qt::QueuedConnection);
}

void FileSelectionDialog::done(int result) {
    ++listing_;  // a listing under way ends with the dialog
    QDialog::done(result);
}

void FileSelectionDialog::UpdateFileListOk() {
    okButton_->setEnabled(false);
    QTreeWidgetItem* current = files_->currentItem();
    if (current && current->isSelected())
        UpdateVolLabelOk(okButton_, volumeName_, label_);
    if (!okButton_->isEnabled() && folders_->subfolderCount() > 0 && !folders_->path().isEmpty())
        UpdateVolLabelOk(okButton_, volumeName_, label_);
    showWhyOkWaits();
}

void FileSelectionDialog::showWhyOkWaits() {
    if (okButton_->isEnabled() || listingProgress_->isVisible()) {
        okWaits_->clear();
        return;
    }
    const QTreeWidgetItem* current = files_->currentItem();
    FileChoiceReadiness readiness;
    readiness.filesOrSubfolders = (current && current->isSelected()) ||
                                  (folders_->subfolderCount() > 0 && !folders_->path().isEmpty());
    readiness.volumeNameMissing =
        volumeName_->isEnabled() && volumeName_->text() == kVolNamePlaceholder;
    readiness.labelMissing =
        label_->currentText().isEmpty() || label_->currentText() == kLabelPlaceholder;
    okWaits_->setText(WhyOkWaits(readiness));
}

void FileSelectionDialog::onFilesClicked() {
    QTreeWidgetItem* current = files_->currentItem();
    if (current && current->isSelected())
        UpdateVolLabelOk(okButton_, volumeName_, label_);
    else
        okButton_->setEnabled(false);
    showWhyOkWaits();
}

void FileSelectionDialog::GoToSpecialFolder(int code) {
    const QString path = GetSpecialFolderPath(code, state_.ProgramFolder);
    guarded([&] {
        const int entry =
            DriveEntryOf(drives_, platform::CurrentServices().paths().driveName(path));
        if (entry >= 0)
            drives_->setCurrentIndex(entry);
        folders_->setPath(path);
    });
}

bool FileSelectionDialog::openPickedFolder() {
    const QString picked = folders_->pickedPath();
    if (picked.isEmpty() || picked == folders_->path())
        return true;
    // Its files are listed as when it is opened, and none of them is selected: OK then takes
    // them all.
    if (!folders_->setPath(picked))
        return true;
    return shownFolder_ == folders_->path();
}

void FileSelectionDialog::onOkClicked() {
    if (!GetDatabase(state_, state_.CurrentDbPath)) {
        reject();
        return;
    }
    if (!openPickedFolder())
        return;
    FileDialogLocation& place = state_.FileDialogPlace;
    const QString drive = currentDrive();
    if (!CheckMediaLabel(drive, QString(), QString())) {
        MsgBox(QStringLiteral("Drive Not Ready"), MsgButtons::OK, MsgIcon::Critical);
        const int home = DriveEntryOf(drives_, place.HomeDrive);
        if (home >= 0)
            drives_->setCurrentIndex(home);
        return;
    }
    const QString labelText = label_->currentText();
    if (label_->isEnabled() && LabelMissing(labelText)) {
        MsgBox(QStringLiteral("Label Name") + QStringLiteral(" ") + QStringLiteral("is required."),
               MsgButtons::OK, MsgIcon::Information);
        label_->setFocus();
        return;
    }
    acceptChoice();
}

void FileSelectionDialog::acceptChoice() {
    platform::VolumeService& volumes = platform::CurrentServices().volumes();
    const QString drive = currentDrive();
    const bool volumeGiven = volumeName_->text() != kVolNamePlaceholder;
    QString volumeText = volumeName_->text().trimmed();
    // Only the medium that holds the chosen files is ever named.
    const bool filesOnDrive = platform::CurrentServices()
                                  .paths()
                                  .driveName(folders_->path())
                                  .compare(drive, Qt::CaseInsensitive) == 0;
    // An unnamed removable disk takes the name typed for it, without the blanks around it.
    if (const auto volume = volumes.volume(drive);
        volume && filesOnDrive && volume->type == platform::DriveType::Removable &&
        volumeName_->isEnabled() && volumeGiven && volumeText != volume->name) {
        if (!volumes.setVolumeLabel(drive, volumeText)) {
            MsgBox(QStringLiteral("The volume name \"%1\" could not be given to the disk in %2.")
                       .arg(volumeText, drive),
                   MsgButtons::OK, MsgIcon::Exclamation);
            const auto now = volumes.volume(drive);
            volumeText = now ? now->name : QString();
        }
    }

    // The chosen rows in list order, read in one pass down the list: ordering the selection
    // by each row's position would look every row up again.
    struct ChosenRow {
        QString name;
        bool nameIsText;
    };
    std::vector<ChosenRow> rows;
    const int count = files_->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        if (const QTreeWidgetItem* row = files_->topLevelItem(i); row->isSelected())
            rows.push_back({row->text(0), !row->data(0, Qt::UserRole).toBool()});
    }
    if (rows.empty()) {
        for (int i = 0; i < count; ++i) {
            const QTreeWidgetItem* row = files_->topLevelItem(i);
            rows.push_back({row->text(0), !row->data(0, Qt::UserRole).toBool()});
        }
    }

    // Each file's details are read a slice at a time, the count shown, and the window answers
    // between slices: Cancel (or closing the dialog) then ends the choice, and nothing is
    // taken. Nothing else in the dialog can be changed meanwhile.
    const int choice = ++listing_;
    const QString folder = folders_->path();
    std::vector<FileRecord> chosen;
    chosen.reserve(rows.size());
    QStringList names;
    names.reserve(qsizetype(rows.size()));
    {
        const ControlsHeld held({documentsOption_, favouritesOption_, drives_, folders_, files_,
                                 volumeName_, label_, okButton_});
        QElapsedTimer clock;
        clock.start();
        for (size_t i = 0; i < rows.size(); ++i) {
            const ChosenRow& row = rows[i];
            FileRecord record;
            if (!row.nameIsText) {
                // Its name is no text: no stored path could reach it, so the Add refuses it.
                record.Name = row.name;
                record.Refusal = QStringLiteral(
                    "its name is not UTF-8 text, so no path the catalogue stores could reach it.");
            } else {
                GetFileDetails(state_, record, joinPath(folder, row.name));
                // A file gone since the listing keeps its name, so that the Add can tell of it.
                if (record.Path.isEmpty())
                    record.Name = row.name;
            }
            names << record.Name;
            chosen.push_back(std::move(record));
            if (clock.elapsed() < listingSlice.count() || i + 1 == rows.size() || !isVisible())
                continue;
            listingProgress_->setText(QStringLiteral("Reading the chosen files: %1 of %2...")
                                          .arg(i + 1)
                                          .arg(rows.size()));
            listingProgress_->show();
            listingProgress_->raise();
            const QPointer<FileSelectionDialog> self(this);
            platform::ProcessPendingEvents();
            if (!self)
                return;
            if (choice != listing_) {
                listingProgress_->hide();
                return;
            }
            clock.restart();
        }
    }
    listingProgress_->hide();
    hide();
    // Only a choice that passed every check replaces the one made before.
    state_.SelectedFiles = std::move(chosen);
    {
        platform::WaitPointer wait;
        ChosenFiles shown;
        shown.names = names.join(QStringLiteral(", "));
        shown.folder = folder;
        shown.count = int(names.size());
        if (volumeGiven)
            shown.volumeName = volumeText;
        if (!LabelMissing(label_->currentText()))
            shown.mediaLabel = label_->currentText().trimmed();
        page_.showChosenFiles(shown);
    }
    if (names.size() >= 2) {
        MsgBox(QStringLiteral("You have selected multiple files for registration.") +
                   QStringLiteral("\r\n") +
                   QStringLiteral(" All files will be registered with same Keywords and "
                                  "Description!"),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Tarvel VYX"));
    }
    accept();
}
