#pragma once

#include <QDialog>
#include <QString>

#include <chrono>

class FilesPage;
class FolderList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
struct AppState;

// Shell folder codes of the two shortcuts.
namespace special_folder {
constexpr int Documents = 5;
constexpr int Favourites = 6;
}  // namespace special_folder

// The path of a special folder with a trailing separator, its letter case kept; the program's
// folder when the system has none.
QString GetSpecialFolderPath(int code, const QString& programFolder);

// The dialog in which the files to register are chosen: a drive, a folder, files of it not
// registered yet, and the volume name and media label of their medium. OK fills
// AppState::SelectedFiles and the electronic-files page. Where it was is kept in
// AppState::FileDialogPlace for the next opening.
class FileSelectionDialog : public QDialog {
    Q_OBJECT
  public:
    FileSelectionDialog(AppState& state, FilesPage& page, QWidget* owner = nullptr);

    // Recomputes whether OK may be pressed.
    void UpdateFileListOk();
    // Moves the drive and folder lists to a special folder.
    void GoToSpecialFolder(int code);
    // The files listed, in list order.
    QStringList listedFiles() const;
    // Shows the chosen drive's volume name and the label placeholder, and lets the user type
    // what the kind of drive allows: a label on a removable disk or a CD, a volume name on an
    // unnamed removable disk.
    void ShowDriveVolumeFields();

    // How long a listing of the files reads before the window answers again.
    static constexpr std::chrono::milliseconds kListingSlice{60};
    // Tests shorten the slices to see the window answer between them.
    static void setListingSlice(std::chrono::milliseconds slice);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Runs one reaction; an error it meets is shown and goes no further.
    template <class Work>
    void guarded(Work work);
    void activate();
    // Moves the drive list to the drive of the folder shown; false when the folder list was
    // sent back instead (and has listed its folder again).
    bool followFolderDrive();
    void listFiles();
    void onFilesClicked();
    // Says what OK still waits for while it cannot be pressed.
    void showWhyOkWaits();
    // Opens the folder picked in the folder list when it is not the one shown: OK takes the
    // folder the user picked. False when its listing did not finish.
    bool openPickedFolder();
    void onOkClicked();
    void acceptChoice();
    QString currentDrive() const;

    AppState& state_;
    FilesPage& page_;
    QRadioButton* documentsOption_;
    QRadioButton* favouritesOption_;
    QComboBox* drives_;
    FolderList* folders_;
    QTreeWidget* files_;
    QLabel* listingProgress_;
    QLabel* registeredNote_;      // how many of the folder's files are left out as registered
    QLabel* okWaits_;             // what OK waits for
    bool listAfterShow_ = false;  // a folder too large to list before the dialog is shown
    int listing_ = 0;             // the listing under way; one begun later or the end stops it
    QLineEdit* volumeName_;
    QComboBox* label_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QString shownFolder_;  // the folder whose files are listed
};
