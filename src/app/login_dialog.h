#pragma once

#include "platform/fixed_form.h"

class QLineEdit;
class QPushButton;
struct AppState;

// Asks the login name and password of a catalogue that carries a login. Hands them back in
// CurrentLoginName and CurrentLoginPassword; both stay "" when the window is closed.
class LoginDialog : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit LoginDialog(AppState& state, QWidget* parent = nullptr);

    void onOkClicked();

  private:
    void updateOk();

    AppState& state_;
    QLineEdit* loginBox_;
    QLineEdit* passwordBox_;
    QPushButton* okButton_;
};

// The login window of the program, as a LoginPrompt: shows it modally with the given caption.
void ShowLoginWindow(AppState& state, const QString& caption);
