#pragma once

#include "platform/fixed_form.h"

class QLabel;
class QPushButton;

// The About box: the product's logo, its name and version, and a legal notice.
class AboutBox : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);

    // "VYX Ver.1.33.33": the product name and the program's version.
    static QString versionText();

  protected:
    // Enter presses OK, Escape closes the box.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* versionLabel_;
    QLabel* noticeLabel_;
    QPushButton* okButton_;
};
