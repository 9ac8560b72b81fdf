/*
 * A fixed-size dialog with an editable drop-down and Ok and Cancel buttons that returns the chosen
 * restore path in SelectedRestorePath. Accept, reject and Escape all end in done, which raises the
 * main window afterwards.
 */
#include "operations/restore_path_dialog.h"

#include "operations/delete_confirm_dialog.h"

#include <QComboBox>
#include <QPushButton>

RestorePathDialog::RestorePathDialog(QWidget* parent) : FixedForm(parent) {
    using platform::TwipsRect;
    build("FrmPopupCombo", "Select Path for Restore", 5160, 1260, {});
    pathBox_ = new QComboBox(this);
    pathBox_->setObjectName(QStringLiteral("Combo1"));
    pathBox_->setEditable(true);
    pathBox_->setGeometry(TwipsRect(120, 180, 4920, 315));
    okButton_ = new QPushButton(QStringLiteral("Ok"), this);
    okButton_->setObjectName(QStringLiteral("Ok"));
    okButton_->setGeometry(TwipsRect(2505, 720, 1215, 375));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancel"));
    cancelButton_->setGeometry(TwipsRect(3825, 720, 1215, 375));

    connect(okButton_, &QPushButton::clicked, this, &RestorePathDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &RestorePathDialog::onCancelClicked);
}

void RestorePathDialog::keyPressEvent(QKeyEvent* event) {
    // Escape closes the dialog as it does any other.
    QDialog::keyPressEvent(event);
}

void RestorePathDialog::onOkClicked() {
    // Because the box is editable, typed text is taken even when it matches no item.
    SelectedRestorePath = pathBox_->currentText();
    accept();
}

void RestorePathDialog::onCancelClicked() {
    // Clearing both means a caller reading SelectedRestorePath after Cancel sees an empty path,
    // and a reused dialog shows no leftover text.
    SelectedRestorePath.clear();
    pathBox_->setCurrentText(QString());
    reject();
}

void RestorePathDialog::done(int result) {
    QDialog::done(result);
    // Runs after QDialog::done, so the main window is raised once the dialog is already closed.
    RaiseMainWindow();
}
