#include "operations/delete_confirm_dialog.h"

#include "operations/delete_objects.h"
#include "platform/dialog_owner.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/guarded.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

DeleteConfirmDialog::DeleteConfirmDialog(AppState& state, QWidget* parent)
    : FixedForm(parent), state_(state) {
    using platform::TwipsRect;
    // The check box's caption stays on one line, so the dialog is as wide as it.
    build("delete", "Delete", 10560, 1740, {});

    questionLabel_ = new QLabel(
        QStringLiteral("Do you wish to delete selected items from the Scrivory Database? "), this);
    questionLabel_->setObjectName(QStringLiteral("Label1"));
    questionLabel_->setWordWrap(true);
    questionLabel_->setGeometry(TwipsRect(240, 240, 10080, 255));
    // The files go to the desktop's trash, from which the user can restore them: the caption
    // says so rather than promise a loss that does not happen.
    deleteFilesBox_ = new QCheckBox(
        QStringLiteral("Check this box if you also wish to move selected files to the trash.  "
                       "They can be restored from there."),
        this);
    deleteFilesBox_->setObjectName(QStringLiteral("Check1"));
    deleteFilesBox_->setGeometry(TwipsRect(240, 660, 10080, 285));
    yesButton_ = new QPushButton(QStringLiteral("&Yes"), this);
    yesButton_->setObjectName(QStringLiteral("Command1"));
    yesButton_->setToolTip(QStringLiteral("Press to delete."));
    yesButton_->setGeometry(TwipsRect(3960, 1140, 1215, 375));
    noButton_ = new QPushButton(QStringLiteral("&No"), this);
    noButton_->setObjectName(QStringLiteral("Command2"));
    noButton_->setToolTip(QStringLiteral("Press to exit."));
    noButton_->setGeometry(TwipsRect(5385, 1140, 1215, 375));
    noButton_->setDefault(true);

    // On load the box is cleared.
    deleteFilesBox_->setChecked(false);
    connect(yesButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { onYesClicked(); }); });
    connect(noButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void DeleteConfirmDialog::keyPressEvent(QKeyEvent* event) {
    // Enter answers No, the default button, and Escape closes without deleting.
    QDialog::keyPressEvent(event);
}

void DeleteConfirmDialog::onYesClicked() {
    if (deleting_)
        return;
    {
        struct Deleting {
            bool& flag;
            explicit Deleting(bool& f) : flag(f) { flag = true; }
            ~Deleting() { flag = false; }
        } deleting(deleting_);
        platform::WaitPointer wait;
        // The selection is taken as it stands: a prompt while deleting must not change it.
        const std::vector<SelectedObject> selection = state_.SelectionList;
        DeleteObjects(state_, selection, deleteFilesBox_->isChecked());
    }
    accept();
}

void DeleteConfirmDialog::done(int result) {
    if (deleting_)
        return;  // closing is left to the end of the delete
    QDialog::done(result);
    RaiseMainWindow();
}

void ShowDeleteConfirmation(AppState& state) {
    // Owned by the main window, which outlives the explorer that the delete may close.
    DeleteConfirmDialog dialog(state, platform::DialogOwner());
    dialog.exec();
}

void RaiseMainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("FrmMain") && window->isVisible()) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
}
