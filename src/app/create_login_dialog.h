#pragma once

#include "platform/fixed_form.h"

class QLineEdit;
class QPushButton;
struct AppState;

// Gives the catalogue a login name and password ("Login/Password").
class FrmCreateLogin : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit FrmCreateLogin(AppState& state, QWidget* parent = nullptr);

    void CmdOk_Click();

  private:
    AppState& state_;
    QLineEdit* TxtLogin;
    QLineEdit* txtPassword;
    QLineEdit* TxtRePassword;
    QPushButton* CmdOk;
    QPushButton* CmdCancel;
};
