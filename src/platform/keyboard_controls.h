#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QButtonGroup;
class QComboBox;
class QTabBar;

namespace platform {

// What the user does to a list or tree with the keyboard, reported as the mouse action it stands
// for, so that a keyboard user reaches every command a mouse user does:
// - a row chosen by keys (arrows, page keys, Home, End, Space, typed letters) is reported once
//   the view has moved to it, as a click on it;
// - the focus that comes by Tab, Shift+Tab, a shortcut or the program selects the row under the
//   focus frame (the first row when none has it) when no row is selected, so that what the user
//   sees marked is what the commands act on; it is reported apart, since the focus alone is
//   no click for some windows;
// - the Menu key and Shift+F10 ask for the right-click menu at the focused row.
// The reports come from the event loop, after the view has handled the key: they may list,
// show boxes or close the window.
class KeyboardChoice : public QObject {
  public:
    explicit KeyboardChoice(QAbstractItemView& view);

    std::function<void()> chosen;      // rows chosen by keys
    std::function<void()> focusTaken;  // the focus came by keys or from the program
    std::function<void(const QPoint& global)> menuAsked;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void afterKey();
    void afterFocus();
    void askMenu();

    QAbstractItemView& view_;
    bool pressing_ = false;  // a key is being handled by the view
    bool moved_ = false;     // ... and it changed the current or the selected rows
};

// A drop-down list whose choice counts once it settles: a status stepped through with the arrow
// keys on the closed box is taken when the box loses the focus or on Enter, not at every step;
// a choice in the opened list (by mouse or keys) counts at once. Escape drops a choice not yet
// taken.
class SettledChoice : public QObject {
  public:
    explicit SettledChoice(QComboBox& box);

    std::function<void(int index)> chosen;
    // Forgets a choice not yet taken (the box is about to show another item).
    void discard() { pending_ = -1; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void take();

    QComboBox& box_;
    bool stepping_ = false;
    int pending_ = -1;
};

// Ctrl+Tab and Ctrl+Shift+Tab choose the next and the previous page of the tab strip, as Qt's tab
// widgets do; the strip's own handling of a changed tab follows.
void StepTabsWithCtrlTab(QTabBar& bar);

// The button's mnemonic (Alt and its underlined letter) clicks it at once. Qt shows the button
// pressed for a tenth of a second first and clicks it only then, which a button that opens a
// window adds to the time the user waits for that window; a mouse click has no such wait. A
// letter that more than one control claims still moves the focus between them.
void ClickAtOnceByMnemonic(QAbstractButton& button);

// The options of a group are one stop for Tab and Shift+Tab, the chosen one, and the arrow keys
// move between them as a click does, choosing the option they reach: Down and Right the next,
// Up and Left the one before, round from the last to the first. Qt's own way lets Tab land on an
// option that is not the chosen one (where Space then chooses it unseen), moves the arrows by the
// options' places on the screen (Down in a row goes nowhere) and chooses nothing from there.
void ChooseOptionsWithArrows(QButtonGroup& options);

// Program-wide keyboard rules, set once with the application: an Alt key whose mnemonic no
// enabled control claims (the Add button while it is disabled) types nothing into a text box.
void UseKeyboardRules();

}  // namespace platform
