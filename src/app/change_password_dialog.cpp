/*
 * Lets the logged-in user change or remove a password. The constructor builds the form and chains
 * Return from the old to the new to the repeat box and then to onOkClicked. It keeps OK enabled
 * only while the current-password box has text and prefills the login box from the catalogue's
 * first login row. onOkClicked checks that the two new entries agree, then has ChangeLoginPassword
 * change the password of state_.CurrentLoginName, not of the login box's text. A refusal clears
 * the boxes through refused; success updates the shared state and closes the dialog.
 */
#include "app/change_password_dialog.h"

#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/login_rows.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QLineEdit>
#include <QPushButton>

using platform::ControlKind;

ChangePasswordDialog::ChangePasswordDialog(AppState& state, QWidget* parent)
    : FixedForm(parent), state_(state) {
    build("FrmChangePwd", "Change/Remove Password", 3030, 3795,
          {
              {"Label4", ControlKind::Label, "Login Name:", 120, 120, 1095, 255, 0, false, false,
               "", 9},
              {"txtlogin", ControlKind::TextBox, "", 120, 360, 2775, 375, 0, false, true,
               "Enter assigned login name.", 6},
              {"Label1", ControlKind::Label, "Current Password:", 120, 960, 1575, 255, 0, false,
               false, "", 0},
              {"TxtOldPwd", ControlKind::TextBox, "", 120, 1200, 2775, 375, 14, true, false,
               "Enter current assigned password", 1},
              {"Label2", ControlKind::Label, "New Password:", 120, 1680, 1215, 255, 0, false, false,
               "", 7},
              {"TxtNewPwd", ControlKind::TextBox, "", 120, 1920, 2775, 375, 14, true, false,
               "Enter new password.", 2},
              {"Label3", ControlKind::Label, "Confirm New Password:", 120, 2520, 1695, 255, 0,
               false, false, "", 8},
              {"txtRePwd", ControlKind::TextBox, "", 120, 2760, 2775, 375, 14, true, false,
               "Re-enter new password.", 3},
              {"CmdOk", ControlKind::Button, "&Ok", 240, 3360, 975, 375, 0, false, false,
               "Press to assign new password.", 4},
              {"CmdCancel", ControlKind::Button, "&Cancel", 1800, 3360, 975, 375, 0, false, false,
               "Press to cancel and exit.", 5},
          });
    loginBox_ = findChild<QLineEdit*>(QStringLiteral("txtlogin"));
    oldPasswordBox_ = findChild<QLineEdit*>(QStringLiteral("TxtOldPwd"));
    newPasswordBox_ = findChild<QLineEdit*>(QStringLiteral("TxtNewPwd"));
    repeatPasswordBox_ = findChild<QLineEdit*>(QStringLiteral("txtRePwd"));
    okButton_ = findChild<QPushButton*>(QStringLiteral("CmdOk"));
    cancelButton_ = findChild<QPushButton*>(QStringLiteral("CmdCancel"));

    // OK follows the current-password box, so clearing it in refused disables OK again.
    connect(oldPasswordBox_, &QLineEdit::textChanged, this,
            [this] { okButton_->setEnabled(!oldPasswordBox_->text().isEmpty()); });
    connect(oldPasswordBox_, &QLineEdit::returnPressed, this,
            [this] { newPasswordBox_->setFocus(); });
    connect(newPasswordBox_, &QLineEdit::returnPressed, this,
            [this] { repeatPasswordBox_->setFocus(); });
    connect(repeatPasswordBox_, &QLineEdit::returnPressed, this,
            &ChangePasswordDialog::onOkClicked);
    connect(okButton_, &QPushButton::clicked, this, &ChangePasswordDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &ChangePasswordDialog::reject);

    // Without an open database the constructor stops here, leaving the login box empty and
    // skipping the reset steps below.
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        // With no login rows the box stays empty; a database error is shown and the dialog still
        // opens.
        if (const std::optional<QString> name = FirstLoginName(*db))
            loginBox_->setText(*name);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    platform::RestoreDefaultPointer();
    // The boxes start empty, and clearing an empty box emits no textChanged, so OK must be
    // disabled by hand.
    okButton_->setEnabled(false);
    oldPasswordBox_->clear();
    newPasswordBox_->clear();
    repeatPasswordBox_->clear();
}

// Clears all three password boxes and returns focus to the current password, keeping the login
// name.
void ChangePasswordDialog::refused() {
    oldPasswordBox_->clear();
    repeatPasswordBox_->clear();
    newPasswordBox_->clear();
    oldPasswordBox_->setFocus();
}

void ChangePasswordDialog::onOkClicked() {
    // Checked before the database is touched; two empty new entries agree and pass, which removes
    // the password.
    if (repeatPasswordBox_->text() != newPasswordBox_->text()) {
        platform::MsgBox(QStringLiteral("Invalid Login Name or Password.") + QStringLiteral(" ") +
                             QStringLiteral("Please try again."),
                         platform::MsgButtons::OK, platform::MsgIcon::Information);
        refused();
        return;
    }
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    // Without a database the click does nothing and the dialog stays open.
    if (!db)
        return;

    // Read once, so the same text is stored and then tested for emptiness after the change.
    const QString newPassword = newPasswordBox_->text();
    bool matched = false;
    try {
        // The change's transaction ends before any box is shown, so that no other program
        // waits on it.
        matched =
            ChangeLoginPassword(*db, state_.CurrentLoginName, oldPasswordBox_->text(), newPassword);
    } catch (const engine::DbError& error) {
        // A write error leaves the dialog open with the typed text kept.
        ShowWriteError(error, QStringLiteral("the password was not changed"));
        return;
    }
    // False is reported as an invalid login name or old password; the boxes are cleared and the
    // dialog stays open.
    if (!matched) {
        platform::MsgBox(QStringLiteral("Invalid Login Name or Old Password."));
        refused();
        return;
    }
    // After a change, the shared state is told the login rows changed. An empty new password
    // leaves no password, so the menu caption becomes Add Login/Password.
    state_.CurrentDb.noteLoginRows();
    if (newPassword.isEmpty())
        state_.setPasswordMenuCaption(QStringLiteral("Add Login/Password"));
    platform::RestoreDefaultPointer();
    // The dialog closes with acceptance only after a successful change.
    accept();
}
