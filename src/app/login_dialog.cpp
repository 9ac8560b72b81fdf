/*
 * Shows the login window for a catalogue that carries a login and hands the typed name and
 * password back through AppState. The constructor clears both state fields, so a window closed
 * without Ok leaves them empty. Ok, from the button or from Return in the password box, first
 * makes sure the current database can be had, then copies the boxes into the state and accepts.
 * ShowLoginWindow runs the window modally with a title the caller chooses.
 */
#include "app/login_dialog.h"

#include "session/app_state.h"
#include "session/open_with_login.h"
#include "session/shared_connection.h"

#include <QLineEdit>
#include <QPushButton>

using platform::ControlKind;

LoginDialog::LoginDialog(AppState& state, QWidget* parent) : FixedForm(parent), state_(state) {
    build("frmLogin", "Login", 3075, 2415,
          {
              {"Label1", ControlKind::Label, "Login Name:", 120, 240, 1455, 255, 0, false, false,
               "", 0},
              {"TxtLogin", ControlKind::TextBox, "", 120, 480, 2775, 375, 20, false, false,
               "Enter login name.", 1},
              {"Label2", ControlKind::Label, "Password:", 120, 1080, 1335, 255, 0, false, false, "",
               4},
              {"TxtPassword", ControlKind::TextBox, "", 120, 1320, 2775, 375, 14, true, false,
               "Enter password.", 2},
              {"CmdOk", ControlKind::Button, "&Ok", 960, 1920, 1215, 375, 0, false, false,
               "Press to login.", 3},
          });
    loginBox_ = findChild<QLineEdit*>(QStringLiteral("TxtLogin"));
    passwordBox_ = findChild<QLineEdit*>(QStringLiteral("TxtPassword"));
    okButton_ = findChild<QPushButton*>(QStringLiteral("CmdOk"));

    connect(loginBox_, &QLineEdit::textChanged, this, &LoginDialog::updateOk);
    connect(passwordBox_, &QLineEdit::textChanged, this, &LoginDialog::updateOk);
    connect(loginBox_, &QLineEdit::returnPressed, this, [this] { passwordBox_->setFocus(); });
    // Unlike the button, Return in the password box reaches onOkClicked whatever updateOk last
    // decided.
    connect(passwordBox_, &QLineEdit::returnPressed, this, &LoginDialog::onOkClicked);
    connect(okButton_, &QPushButton::clicked, this, &LoginDialog::onOkClicked);

    okButton_->setEnabled(false);
    loginBox_->clear();
    passwordBox_->clear();
    state_.CurrentLoginName.clear();
    state_.CurrentLoginPassword.clear();
}

// Both boxes must have text: the login "ann" with an empty password leaves Ok disabled.
void LoginDialog::updateOk() {
    okButton_->setEnabled(!loginBox_->text().isEmpty() && !passwordBox_->text().isEmpty());
}

void LoginDialog::onOkClicked() {
    // When the database cannot be had, the window stays open and both state fields stay empty.
    if (!GetDatabase(state_, state_.CurrentDbPath))
        return;
    state_.CurrentLoginName = loginBox_->text();
    state_.CurrentLoginPassword = passwordBox_->text();
    accept();
}

void ShowLoginWindow(AppState& state, const QString& caption) {
    // The window has no parent and lives on the stack, and exec blocks until it closes.
    LoginDialog window(state);
    window.setWindowTitle(caption);
    window.exec();
}
