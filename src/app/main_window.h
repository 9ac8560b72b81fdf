#pragma once

#include "app/command.h"
#include "app/command_mask.h"
#include "app/command_targets.h"
#include "app/dispatch.h"
#include "app/menu_builder.h"

#include <QHash>
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMenu;
class QPixmap;
class QStatusBar;
class QTimer;
class QToolBar;
struct AppState;
struct MenuEntry;

// The program's main window: a frame holding the explorer window, with the menu bar, the
// toolbar, the status bar, the wake-up timer and the hidden popup menus.
// Each command goes to the window or operation that carries it out.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the catalogue file `path`, or asks for one, and sets up the window for it.
    void Connect(const QString& path);

    void openDoc();
    void compressDoc() {}
    void decompressDoc() {}
    void addToFavourites();
    void migrate() {}
    void archive() {}
    void restore() {}
    void publish() {}
    void cut();
    void copy();
    void paste();
    void deleteItems();
    void showRegister();
    void properties(bool annotateOnly);
    void collectSelection(bool validateObjectEmpty);
    // Puts a picture on item pMenuItemNum of menu pMenuNum of the menu bar; true when it was
    // put there. pForm is not used: the main window is always the one changed.
    bool AddMenuImage(QWidget* pForm, int pMenuNum, int pMenuItemNum, const QPixmap& pImageHandle);

    // Recomputes the command states and applies them.
    void RefreshCommandState();
    // Enables or disables every control under the mask from its bit.
    void ApplyCommandMask(CommandMask mask);

    // The toolbar's button click, by key, and the right-click item click, by index.
    void onToolbarButtonClicked(const QString& key);
    void onRightClickItemClicked(int index);

    // The controls, for the windows that use them and for tests.
    QAction* menuItem(const QString& name, int index = -1) const {
        return menus_.find(name, index);
    }
    QMenu* popupMenu(const QString& name) const { return menus_.menu(name); }
    QAction* toolbarButton(const QString& key) const { return buttons_.value(key); }
    const QList<QAction*>& menuActions() const { return menus_.all(); }
    QLabel* statusPanel(const QString& key) const;

    // What the commands reach; tests replace entries.
    CommandTargets& targets() { return targets_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildToolbar();
    void buildStatusBar();
    void setHooks();
    void onMenu(const MenuEntry& entry, QAction* item);
    void run(Command command, QAction* item);
    void securityClick();
    void refreshClick();
    void menuRefreshStep();
    void applyMask(CommandMask mask, int printerCount);
    QAction* maskedControl(const MaskedControl& control) const;
    void layoutStatusPanels(int width);
    void showClock();

    AppState& state_;
    CommandTargets targets_;
    DispatchSteps steps_;
    MenuActions menus_;
    QHash<QString, QAction*> buttons_;
    QToolBar* toolbar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QString progressNote_;  // the note of long work under way, shown again after a status tip
    QTimer* wakeupTimer_ = nullptr;
    QMdiArea* workArea_ = nullptr;
    QTimer* panelClock_ = nullptr;
};
