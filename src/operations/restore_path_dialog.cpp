#include "operations/restore_path_dialog.h"

#include "operations/delete_confirm_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RestorePathDialog::RestorePathDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPopupCombo"));
    setWindowTitle(QStringLiteral("Select Path for Restore"));
    pathBox_ = new QComboBox(this);
    pathBox_->setObjectName(QStringLiteral("Combo1"));
    pathBox_->setEditable(true);
    okButton_ = new QPushButton(QStringLiteral("Ok"), this);
    okButton_->setObjectName(QStringLiteral("Ok"));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pathBox_);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, &RestorePathDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &RestorePathDialog::onCancelClicked);
}

void RestorePathDialog::onOkClicked() {
    SelectedRestorePath = pathBox_->currentText();
    accept();
}

void RestorePathDialog::onCancelClicked() {
    SelectedRestorePath.clear();
    pathBox_->setCurrentText(QString());
    reject();
}

void RestorePathDialog::done(int result) {
    QDialog::done(result);
    RaiseMainWindow();
}
