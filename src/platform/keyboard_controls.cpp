/*
 * Adds keyboard behaviour to Qt widgets, mostly through objects parented to what they serve, so
 * that they go with it. KeyboardChoice turns a keyboard move in an item view into one chosen call
 * after the key is handled. It gives the view a current row when keys bring the focus, and asks
 * for its menu by key. SettledChoice holds a combo box index reached by stepping until Enter or
 * leaving the box. The free functions add tab stepping, mnemonic clicks, arrows among options and
 * an application-wide Alt filter.
 */
#include "platform/keyboard_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTextEdit>

namespace platform {

namespace {

// True for focus by Tab, Shift+Tab, a mnemonic or a program call; a click, a window activation or
// a popup gives false.
bool focusByKeysOrProgram(const QFocusEvent* event) {
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
    }
}

bool isShiftF10(const QKeyEvent* key) {
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
}

}  // namespace

// The viewport is filtered too, as the view's context-menu events arrive there. A change of
// selection or current row counts as a move only while a key press is pending.
KeyboardChoice::KeyboardChoice(QAbstractItemView& view) : QObject(&view), view_(view) {
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
    const auto noteMove = [this] {
        if (pressing_)
            moved_ = true;
    };
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, noteMove);
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this, noteMove);
}

bool KeyboardChoice::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (watched != &view_)
                break;
            // Eaten, so the view does not handle it too; the menu follows from the event loop.
            if (isShiftF10(static_cast<QKeyEvent*>(event))) {
                QMetaObject::invokeMethod(
                    this, [this] { askMenu(); }, Qt::QueuedConnection);
                return true;
            }
            // Not eaten: the view handles the press after this filter, and any move it makes sets
            // moved_ before the queued afterKey reads it.
            if (!pressing_) {
                pressing_ = true;
                moved_ = false;
                QMetaObject::invokeMethod(
                    this, [this] { afterKey(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::FocusIn:
            if (watched == &view_ && focusByKeysOrProgram(static_cast<QFocusEvent*>(event)))
                QMetaObject::invokeMethod(
                    this, [this] { afterFocus(); }, Qt::QueuedConnection);
            break;
        case QEvent::ContextMenu:
            // A menu asked for by the mouse comes from the window's own button handling.
            if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
                QMetaObject::invokeMethod(
                    this, [this] { askMenu(); }, Qt::QueuedConnection);
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// chosen fires only when the pending key changed the selection or the current row, so Up on an
// already selected first row stays silent.
void KeyboardChoice::afterKey() {
    pressing_ = false;
    if (!moved_)
        return;
    moved_ = false;
    if (chosen)
        chosen();
}

void KeyboardChoice::afterFocus() {
    if (!view_.hasFocus())
        return;  // the focus moved on before the view was told
    QItemSelectionModel* selection = view_.selectionModel();
    QAbstractItemModel* model = view_.model();
    // Only a view with nothing selected is given a row: its current index, else the first row
    // under the root; focusTaken is called either way.
    if (model && selection && !selection->hasSelection()) {
        QModelIndex focused = view_.currentIndex();
        if (!focused.isValid())
            focused = model->index(0, 0, view_.rootIndex());
        // As the view's own move to a row: a range chosen next with Shift starts there.
        if (focused.isValid())
            view_.setCurrentIndex(focused);
    }
    if (focusTaken)
        focusTaken();
}

void KeyboardChoice::askMenu() {
    QWidget* area = view_.viewport();
    // The menu goes to the viewport's corner when no row is current. A row with left 0, top 20 and
    // height 20 gives (20, 29), as QRect's centre rounds down.
    QPoint at(0, 0);
    const QModelIndex focused = view_.currentIndex();
    if (focused.isValid()) {
        view_.scrollTo(focused);
        const QRect row = view_.visualRect(focused);
        // Just inside the row's name, below its middle, so that the row stays in sight.
        at = QPoint(row.left() + row.height(), row.center().y());
    }
    if (menuAsked)
        menuAsked(area->mapToGlobal(at));
}

// An index activated while a key steps the closed box is only held; one from the popup or a click
// goes to chosen at once.
SettledChoice::SettledChoice(QComboBox& box) : QObject(&box), box_(box) {
    box.installEventFilter(this);
    connect(&box, &QComboBox::activated, this, [this](int index) {
        if (stepping_) {
            pending_ = index;
            return;
        }
        pending_ = -1;
        if (chosen)
            chosen(index);
    });
}

bool SettledChoice::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &box_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is eaten only when it settles a held index.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (pending_ >= 0) {
                take();
                return true;
            }
        } else if (key == Qt::Key_Escape) {
            pending_ = -1;
        } else if (!stepping_) {
            // A step on the closed box is noted, not taken; the box handles the key next.
            stepping_ = true;
            // Cleared once the box has handled this key, so only activations from that key are
            // held.
            QMetaObject::invokeMethod(
                this, [this] { stepping_ = false; }, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Leaving the box settles the held index, unless the focus goes to the box's own popup.
        take();
    }
    return QObject::eventFilter(watched, event);
}

// pending_ is cleared before chosen runs, so chosen cannot take the same index twice.
void SettledChoice::take() {
    if (pending_ < 0)
        return;
    const int index = pending_;
    pending_ = -1;
    if (chosen)
        chosen(index);
}

// Each shortcut walks from the current tab, wrapping round and skipping disabled tabs. With 4
// tabs, tab 0 current and tab 3 disabled, Ctrl+Shift+Tab tries (0 - 1 + 4) % 4 = 3, skips it and
// lands on 2.
void StepTabsWithCtrlTab(QTabBar& bar) {
    const auto step = [&bar](int by) {
        const int count = bar.count();
        if (!bar.isEnabled() || count < 2)
            return;
        int index = bar.currentIndex();
        for (int tried = 0; tried < count; ++tried) {
            index = (index + by + count) % count;
            if (bar.isTabEnabled(index)) {
                bar.setCurrentIndex(index);
                return;
            }
        }
    };
    const struct {
        QKeySequence keys;
        int by;
    } steps[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}};
    for (const auto& s : steps) {
        auto* shortcut = new QShortcut(s.keys, &bar);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &bar, [step, by = s.by] { step(by); });
    }
}

namespace {

// A Shortcut event that is not ambiguous, on an enabled button, becomes an immediate click and is
// eaten; anything else goes on to Qt.
class MnemonicClick : public QObject {
  public:
    explicit MnemonicClick(QAbstractButton& button) : QObject(&button), button_(button) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Shortcut ||
            static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button_.isEnabled())
            return false;
        button_.click();
        return true;
    }

  private:
    QAbstractButton& button_;
};

}  // namespace

void ClickAtOnceByMnemonic(QAbstractButton& button) {
    button.installEventFilter(new MnemonicClick(button));
}

namespace {

// Only the buttons in the group when it is made get the filter, so the group must be complete
// first.
class OptionArrows : public QObject {
  public:
    explicit OptionArrows(QButtonGroup& options) : QObject(&options), options_(options) {
        for (QAbstractButton* option : options.buttons())
            option->installEventFilter(this);
        connect(&options, &QButtonGroup::buttonToggled, this, [this] { markTabStop(); });
        markTabStop();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        int step = 0;
        switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Right:
                step = 1;
                break;
            case Qt::Key_Up:
            case Qt::Key_Left:
                step = -1;
                break;
            default:
                return false;
        }
        const QList<QAbstractButton*> buttons = options_.buttons();
        const int from = int(buttons.indexOf(static_cast<QAbstractButton*>(watched)));
        if (from < 0)
            return false;
        const int count = int(buttons.size());
        // Walks from the current option, wrapping round, to the first enabled one shown in the
        // window, which takes the focus and is clicked. With A, B, C and B disabled, Down on A
        // reaches C. The arrow is eaten even when nothing takes it.
        for (int tried = 1; tried < count; ++tried) {
            QAbstractButton* next = buttons[(from + step * tried + count) % count];
            if (next->isEnabled() && next->isVisibleTo(next->window())) {
                next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                next->click();
                break;
            }
        }
        return true;
    }

  private:
    // Only the chosen option (the first while none is) takes the focus by Tab; the others
    // still take it by a click.
    void markTabStop() {
        const QList<QAbstractButton*> buttons = options_.buttons();
        QAbstractButton* stop = options_.checkedButton();
        if (!stop && !buttons.isEmpty())
            stop = buttons.front();
        for (QAbstractButton* option : buttons)
            option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup& options_;
};

}  // namespace

void ChooseOptionsWithArrows(QButtonGroup& options) {
    new OptionArrows(options);
}

namespace {

// Keeps an Alt key that no enabled mnemonic took out of the text boxes, which would type its
// letter: a mnemonic of a disabled button does nothing.
class UnclaimedMnemonics : public QObject {
  protected:
    // Sees every event of the application. It eats only Alt, without Ctrl or Meta, with printable
    // text, and only when aimed at a line edit, text edit or spin box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)) ||
            key->text().isEmpty() || !key->text().front().isPrint())
            return false;
        const bool textBox =
            qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched) ||
            qobject_cast<QTextEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched);
        return textBox;
    }
};

}  // namespace

void UseKeyboardRules() {
    static UnclaimedMnemonics* rules = nullptr;
    // Installed at most once, parented to the application; a call before the application exists
    // does nothing.
    if (rules || !qApp)
        return;
    rules = new UnclaimedMnemonics;
    rules->setParent(qApp);
    qApp->installEventFilter(rules);
}

}  // namespace platform
