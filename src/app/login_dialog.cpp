#include "app/login_dialog.h"

#include "app/app_state.h"
#include "catalogue/open_with_login.h"
#include "catalogue/shared_connection.h"

#include <QLineEdit>
#include <QPushButton>

using platform::ControlKind;

frmLogin::frmLogin(AppState& state, QWidget* parent) : FixedForm(parent), state_(state) {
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
    TxtLogin = findChild<QLineEdit*>(QStringLiteral("TxtLogin"));
    TxtPassword = findChild<QLineEdit*>(QStringLiteral("TxtPassword"));
    CmdOk = findChild<QPushButton*>(QStringLiteral("CmdOk"));

    connect(TxtLogin, &QLineEdit::textChanged, this, &frmLogin::updateOk);
    connect(TxtPassword, &QLineEdit::textChanged, this, &frmLogin::updateOk);
    connect(TxtLogin, &QLineEdit::returnPressed, this, [this] { TxtPassword->setFocus(); });
    connect(TxtPassword, &QLineEdit::returnPressed, this, &frmLogin::CmdOk_Click);
    connect(CmdOk, &QPushButton::clicked, this, &frmLogin::CmdOk_Click);

    CmdOk->setEnabled(false);
    TxtLogin->clear();
    TxtPassword->clear();
    state_.CurrentLoginName.clear();
    state_.CurrentLoginPassword.clear();
}

void frmLogin::updateOk() {
    CmdOk->setEnabled(!TxtLogin->text().isEmpty() && !TxtPassword->text().isEmpty());
}

void frmLogin::CmdOk_Click() {
    if (!GetDatabase(state_, state_.CurrentDbPath))
        return;
    state_.CurrentLoginName = TxtLogin->text();
    state_.CurrentLoginPassword = TxtPassword->text();
    accept();
}

void ShowLoginWindow(AppState& state, const QString& caption) {
    frmLogin window(state);
    window.setWindowTitle(caption);
    window.exec();
}
