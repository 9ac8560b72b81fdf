/*
 * Shows a fixed-layout window that takes a login name and a password typed twice, then stores that
 * login in the catalogue database when Ok is pressed. The constructor lays out the controls and
 * looks each one up by object name. It wires the Return key to move focus down the boxes and, in
 * the last box, to onOkClicked. onOkClicked compares the two passwords and picks the target
 * database from the shared AppState, using the pending path first and the current path otherwise.
 * It then stores the login and, only if that succeeds, sets the default user and the password menu
 * caption before closing with accept.
 */
#include "app/create_login_dialog.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_workspace.h"
#include "catalogue/error_box.h"
#include "catalogue/login_rows.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QLineEdit>
#include <QPushButton>

using platform::ControlKind;

CreateLoginDialog::CreateLoginDialog(AppState& state, QWidget* parent)
    : FixedForm(parent), state_(state) {
    // The names in the first field of each entry are the ones the findChild lookups below search
    // for, so each pair must match.
    build(
        "FrmCreateLogin", "Login/Password", 2970, 3240,
        {
            {"Label1", ControlKind::Label, "Login Name:", 120, 120, 1575, 255, 0, false, false, "",
             0},
            {"TxtLogin", ControlKind::TextBox, "", 120, 360, 2655, 375, 20, false, false,
             "Enter login name.", 1},
            {"Label2", ControlKind::Label, "Password:", 120, 960, 975, 255, 0, false, false, "", 6},
            {"txtPassword", ControlKind::TextBox, "", 120, 1200, 2655, 375, 14, true, false,
             "Enter desired password.", 2},
            {"Label3", ControlKind::Label, "Confirm Password:", 120, 1800, 1695, 255, 0, false,
             false, "", 7},
            {"TxtRePassword", ControlKind::TextBox, "", 120, 2040, 2655, 375, 14, true, false,
             "Re-enter desired password.", 3},
            {"CmdOk", ControlKind::Button, "&Ok", 120, 2760, 1095, 375, 0, false, false,
             "Press to assign login name and passowrd.", 4},
            {"CmdCancel", ControlKind::Button, "&Cancel", 1680, 2760, 1095, 375, 0, false, false,
             "Press to cancel and exit.", 5},
        });
    // findChild returns nullptr when no child has the name, and every connect and call below
    // assumes each lookup found its control.
    loginBox_ = findChild<QLineEdit*>(QStringLiteral("TxtLogin"));
    passwordBox_ = findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    repeatPasswordBox_ = findChild<QLineEdit*>(QStringLiteral("TxtRePassword"));
    okButton_ = findChild<QPushButton*>(QStringLiteral("CmdOk"));
    cancelButton_ = findChild<QPushButton*>(QStringLiteral("CmdCancel"));

    // Ok depends only on the login box, so empty passwords can reach onOkClicked, which then
    // closes the window without storing anything.
    connect(loginBox_, &QLineEdit::textChanged, this,
            [this] { okButton_->setEnabled(!loginBox_->text().isEmpty()); });
    connect(loginBox_, &QLineEdit::returnPressed, this, [this] { passwordBox_->setFocus(); });
    connect(passwordBox_, &QLineEdit::returnPressed, this,
            [this] { repeatPasswordBox_->setFocus(); });
    // Return in the last box submits only when Ok is enabled, so the keyboard can do no more than
    // a click could.
    connect(repeatPasswordBox_, &QLineEdit::returnPressed, this, [this] {
        if (okButton_->isEnabled())
            onOkClicked();
    });
    connect(okButton_, &QPushButton::clicked, this, &CreateLoginDialog::onOkClicked);
    // Cancel only rejects the dialog, and nothing in the shared state is touched.
    connect(cancelButton_, &QPushButton::clicked, this, &CreateLoginDialog::reject);

    platform::RestoreDefaultPointer();
    // Ok starts disabled, so nothing can be submitted before a login name is typed.
    okButton_->setEnabled(false);
    loginBox_->clear();
    passwordBox_->clear();
    repeatPasswordBox_->clear();
}

void CreateLoginDialog::onOkClicked() {
    // The hourglass goes on every way out of here, the window staying open or not.
    platform::WaitPointer wait;
    // A mismatch such as "abc" against "abd" clears both password boxes and puts focus back on the
    // first one, while the login name is kept.
    if (repeatPasswordBox_->text() != passwordBox_->text()) {
        platform::MsgBox(QStringLiteral("Invalid Login Name or Password.") + QStringLiteral(" ") +
                             QStringLiteral("Please try again."),
                         platform::MsgButtons::OK, platform::MsgIcon::Information);
        passwordBox_->clear();
        repeatPasswordBox_->clear();
        passwordBox_->setFocus();
        return;
    }
    // The texts are equal here, so this means both are empty: the window closes as accepted,
    // nothing is stored and CurrentLoginName is unchanged.
    if (repeatPasswordBox_->text().isEmpty()) {
        accept();
        return;
    }
    // The name is written to the shared state before the database is fetched, so it stays changed
    // even if GetDatabase fails or the store throws below.
    state_.CurrentLoginName = loginBox_->text();
    // A non-empty PendingDbPath wins; with the pending path "" and the current path "a.db", the
    // target is "a.db".
    const QString target =
        state_.PendingDbPath.isEmpty() ? state_.CurrentDbPath : state_.PendingDbPath;
    engine::Database* db = GetDatabase(state_, target);
    // With no database the window stays open, and nothing here tells the user.
    if (!db)
        return;

    try {
        StoreOnlyLogin(*db, state_.CurrentLoginName, passwordBox_->text());
    } catch (const engine::DbError& error) {
        // Nothing was stored: the window stays open.
        ShowWriteError(error, QStringLiteral("the login was not made"));
        return;
    }
    // The login is this program's own: the next look at the login rows takes it as given.
    state_.CurrentDb.noteLoginRows();
    // The caption "Change Password" is the one MainWindow::securityClick matches to open
    // ChangePasswordDialog next time.
    engine::SetDefaultUser(state_.CurrentLoginName);
    state_.setPasswordMenuCaption(QStringLiteral("Change Password"));
    accept();
}
