#pragma once

#include "platform/fixed_form.h"

class QCheckBox;
class QLabel;
class QPushButton;
struct AppState;

// The delete confirmation: Yes deletes the collected selection (with the registered files when
// the box is ticked), No deletes nothing.
class DeleteConfirmDialog : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit DeleteConfirmDialog(AppState& state, QWidget* parent = nullptr);

    QCheckBox* deleteFilesBox() const { return deleteFilesBox_; }
    QPushButton* yesButton() const { return yesButton_; }
    QPushButton* noButton() const { return noButton_; }

    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onYesClicked();

    AppState& state_;
    QCheckBox* deleteFilesBox_;
    QLabel* questionLabel_;
    QPushButton* yesButton_;
    QPushButton* noButton_;
    bool deleting_ = false;
};

// Shows the delete confirmation modally on the collected selection.
void ShowDeleteConfirmation(AppState& state);

// Brings the main window back to the front, as the dialogs of the item operations do when
// they close.
void RaiseMainWindow();
