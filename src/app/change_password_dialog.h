#pragma once

#include "platform/fixed_form.h"

class QLineEdit;
class QPushButton;
struct AppState;

// Changes the password of the current login, or removes the login when the new password is
// left empty ("Change/Remove Password").
class FrmChangePwd : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit FrmChangePwd(AppState& state, QWidget* parent = nullptr);

    void CmdOk_Click();

  private:
    void refused();

    AppState& state_;
    QLineEdit* txtlogin;
    QLineEdit* TxtOldPwd;
    QLineEdit* TxtNewPwd;
    QLineEdit* txtRePwd;
    QPushButton* CmdOk;
    QPushButton* CmdCancel;
};
