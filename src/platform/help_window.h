#pragma once

#include <QDialog>

class QTextBrowser;

namespace platform {

// The program's own window of the user guide, for a desktop that has no program to show it:
// the guide built into the program, with its links between sections.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

// Shows the help window beside `owner` without waiting, one at a time: a second request brings
// the open one to the front. Returns the window.
HelpWindow* ShowHelpWindow(QWidget* owner);

}  // namespace platform
