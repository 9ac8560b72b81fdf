/*
 * Declares the modal window that adds a login and password to a catalogue, working on the AppState
 * it is given.
 */
#pragma once

#include "platform/fixed_form.h"

class QLineEdit;
class QPushButton;
struct AppState;

// Gives the catalogue a login name and password ("Login/Password").
class CreateLoginDialog : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit CreateLoginDialog(AppState& state, QWidget* parent = nullptr);

    void onOkClicked();

  private:
    // The state is held by reference, so it must outlive the dialog.
    AppState& state_;
    QLineEdit* loginBox_;
    QLineEdit* passwordBox_;
    QLineEdit* repeatPasswordBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
