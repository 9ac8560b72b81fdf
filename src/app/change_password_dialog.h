#pragma once

#include "platform/fixed_form.h"

class QLineEdit;
class QPushButton;
struct AppState;

// Changes the password of the current login, or removes the login when the new password is
// left empty ("Change/Remove Password").
class ChangePasswordDialog : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit ChangePasswordDialog(AppState& state, QWidget* parent = nullptr);

    void onOkClicked();

  private:
    void refused();

    AppState& state_;
    QLineEdit* loginBox_;
    QLineEdit* oldPasswordBox_;
    QLineEdit* newPasswordBox_;
    QLineEdit* repeatPasswordBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
