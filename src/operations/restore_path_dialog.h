#pragma once

#include "platform/fixed_form.h"

#include <QString>

class QComboBox;
class QPushButton;

// The small dialog that asks for the path to restore to: Ok hands the drop-down's text back in
// SelectedRestorePath, Cancel empties both.
class RestorePathDialog : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit RestorePathDialog(QWidget* parent = nullptr);

    QString SelectedRestorePath;

    QComboBox* pathBox() const { return pathBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onOkClicked();
    void onCancelClicked();

    QComboBox* pathBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
