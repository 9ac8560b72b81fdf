#include "operations/delete_confirm_dialog.h"

#include "app/app_state.h"
#include "app/guarded.h"
#include "operations/delete_objects.h"
#include "platform/pointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

DeleteConfirmDialog::DeleteConfirmDialog(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("delete"));
    setWindowTitle(QStringLiteral("Delete"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    questionLabel_ = new QLabel(
        QStringLiteral("Do you wish to delete selected items from the Scrivory Database? "), this);
    questionLabel_->setObjectName(QStringLiteral("Label1"));
    questionLabel_->setWordWrap(true);
    deleteFilesBox_ = new QCheckBox(
        QStringLiteral("Check this box if you also wish to permanently delete selected files.  "
                       "Once deleted you will not be able to recover the files."),
        this);
    deleteFilesBox_->setObjectName(QStringLiteral("Check1"));
    yesButton_ = new QPushButton(QStringLiteral("&Yes"), this);
    yesButton_->setObjectName(QStringLiteral("Command1"));
    yesButton_->setToolTip(QStringLiteral("Press to delete."));
    noButton_ = new QPushButton(QStringLiteral("&No"), this);
    noButton_->setObjectName(QStringLiteral("Command2"));
    noButton_->setToolTip(QStringLiteral("Press to exit."));
    noButton_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yesButton_);
    buttons->addWidget(noButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(questionLabel_);
    layout->addWidget(deleteFilesBox_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // On load the box is cleared.
    deleteFilesBox_->setChecked(false);
    connect(yesButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { onYesClicked(); }); });
    connect(noButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void DeleteConfirmDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen once the layout has given the dialog its size.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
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
    DeleteConfirmDialog dialog(state, QApplication::activeWindow());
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
