/*
 * Builds the program's main window: an MDI work area, menus from a table, a toolbar, a status bar
 * with date, time, reminder and to-do panels, and a wake-up timer. Menu items, toolbar buttons,
 * right-click items and double clicks on the status panels all end in run, and run hands the work
 * to the CommandTargets built from the shared AppState. The window publishes callbacks through
 * AppState's hooks and the explorer host, so other code can refresh the command state, set
 * captions or show progress, and the destructor withdraws them. RefreshCommandState reads a
 * snapshot, computes a mask and enables or disables each masked menu item and button.
 */
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/app_settings.h"
#include "app/change_password_dialog.h"
#include "app/command_state.h"
#include "app/commands_without_action.h"
#include "app/connect_step.h"
#include "app/create_login_dialog.h"
#include "app/menu_table.h"
#include "app/toolbar_icons.h"
#include "app/toolbar_table.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/help.h"
#include "platform/pointer.h"
#include "platform/shell_open.h"
#include "session/app_state.h"
#include "session/catalogue_files_backup.h"
#include "session/guarded.h"
#include "session/shared_connection.h"
#include "views/catalogue_file_dialog.h"
#include "views/explorer_entry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace {

// These must equal the Security item's text exactly, because securityClick chooses its window by
// comparing against them.
const QString kAddLogin = QStringLiteral("Add Login/Password");
const QString kChangePassword = QStringLiteral("Change Password");

struct StatusPanel {
    const char* key;
    int widthTwips;
};
constexpr std::array kStatusPanels = {StatusPanel{"Date", 1651}, StatusPanel{"Time", 1651},
                                      StatusPanel{"Reminder", 4953}, StatusPanel{"ToDo", 4953}};

// The windows that closing the main window closes, in this order, after the reminder windows
// and the explorer. A window that is not open is passed over.
constexpr std::array kWindowsClosedAtExit = {
    "Register",   "frmOptions", "SelectFolder",   "newFolder", "addtofav",     "Properties",
    "frmSplashA", "delete",     "FrmCreateLogin", "frmLogin",  "FrmChangePwd", "SelFileList"};

// The Help menu's web pages by the index of their item.
const char* webPage(int index) {
    // The index comes from the item's "index" property: 1 gives the feedback page, and 3 or more
    // gives nullptr, so the WebPage command opens nothing.
    switch (index) {
        case 0:
            return app_settings::kFaqsPage;
        case 1:
            return app_settings::kFeedbackPage;
        case 2:
            return app_settings::kSupportPage;
        default:
            return nullptr;
    }
}

// Names are compared exactly; hidden windows and the excepted one are skipped, and every other
// visible window with that name is closed.
void closeWindowsNamed(const QString& name, const QWidget* except) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != except && window->objectName() == name && window->isVisible())
            window->close();
    }
}

// The pointer is reset even when the object is gone or is not a widget, so applyMask stops holding
// that window's View item disabled.
void closeReminderWindow(QPointer<QObject>& window) {
    if (auto* widget = qobject_cast<QWidget*>(window.data()))
        widget->close();
    window = nullptr;
}

}  // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), targets_(DefaultCommandTargets(state)) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Tarvel VYX"));

    workArea_ = new QMdiArea(this);
    workArea_->setObjectName(QStringLiteral("Workspace"));
    workArea_->setBackground(QColor(128, 128, 128));
    setCentralWidget(workArea_);

    // Every menu click comes back through onMenu with its table entry and its QAction.
    menus_ = BuildMenus(*this, MainMenuTable(),
                        [this](const MenuEntry& entry, QAction* item) { onMenu(entry, item); });
    buildToolbar();
    buildStatusBar();
    // These controls start disabled, and applyMask keeps them so through CarriesNoAction.
    for (const MaskedControl& control : CommandsWithoutAction()) {
        if (QAction* action = maskedControl(control))
            action->setEnabled(false);
    }

    wakeupTimer_ = new QTimer(this);
    wakeupTimer_->setObjectName(QStringLiteral("WakeupTimer"));
    wakeupTimer_->setInterval(app_settings::kWakeupIntervalMs);
    connect(wakeupTimer_, &QTimer::timeout, this,
            [this] { RunGuarded([this] { targets_.wakeupTick(*wakeupTimer_, *statusBar_); }); });
    wakeupTimer_->start();

    // The dispatchers pass no QAction, so Recent and WebPage do nothing when they come from a
    // toolbar button or a right-click item.
    steps_.run = [this](Command command) { RunGuarded([&] { run(command, nullptr); }); };
    steps_.processEvents = [] { platform::ProcessPendingEvents(); };
    // The folder stays an empty QString unless explorerCurrentFolder assigns it.
    steps_.currentFolder = [this] {
        QString folder;
        RunGuarded([&] { folder = targets_.explorerCurrentFolder(); });
        return folder;
    };
    steps_.refreshCommandState = [this] { RefreshCommandState(); };
    // The folder argument is ignored: relistExplorer re-lists whatever folder the explorer holds.
    steps_.relistExplorerFolder = [this](const QString&) {
        RunGuarded([this] { targets_.relistExplorer(); });
    };

    // The hooks are set last because showProgress, refreshReminders and others use statusBar_ and
    // wakeupTimer_, which must already exist.
    setHooks();
}

MainWindow::~MainWindow() {
    // The explorer and the state outlive nothing of this window's: no call may come back here.
    SetExplorerHost(nullptr, nullptr);
    // Replacing the hooks with an empty AppHooks drops every lambda that captured this window.
    state_.hooks = AppHooks{};
}

void MainWindow::setHooks() {
    SetExplorerHost(workArea_, &state_);
    AppHooks& hooks = state_.hooks;
    hooks.refreshCommandState = [this] { RefreshCommandState(); };
    hooks.setMainCaption = [this](const QString& caption) { setWindowTitle(caption); };
    // When menuItem finds no such item, the caption change is dropped.
    hooks.setPasswordMenuCaption = [this](const QString& caption) {
        if (QAction* item = menuItem(QStringLiteral("mnupassword")))
            item->setText(caption);
    };
    hooks.showProperties = [this] { RunGuarded([this] { targets_.showProperties(); }); };
    hooks.showAnnotations = [this] { RunGuarded([this] { targets_.showAnnotations(); }); };
    hooks.deleteSelection = [this](bool fromList) {
        RunGuarded([&] { targets_.deleteKey(fromList); });
    };
    hooks.popupRightMenu = [this](const QPoint& global) {
        if (QMenu* menu = popupMenu(QStringLiteral("right1")))
            menu->exec(global);
    };
    hooks.layoutStatusPanels = [this](int width) { layoutStatusPanels(width); };
    // The text is kept in progressNote_ so the messageChanged handler can restore it; an empty
    // text clears both the note and the message.
    hooks.showProgress = [this](const QString& text) {
        progressNote_ = text;
        if (text.isEmpty())
            statusBar_->clearMessage();
        else
            statusBar_->showMessage(text);
    };
    hooks.refreshReminders = [this] {
        RunGuarded([this] { targets_.refreshReminders(*wakeupTimer_); });
    };
    hooks.connectCatalogue = [this](const QString& path) {
        RunGuarded([&] { ::Connect(state_, targets_, path, false); });
    };
    hooks.catalogueReadyToShow = [this] {
        RunGuarded([this] { ShowPreparedCatalogue(state_, targets_); });
    };
    // Both hooks run the same code, so a catalogue that has just been prepared is shown at once.
    hooks.cataloguePrepared = hooks.catalogueReadyToShow;
}

void MainWindow::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar2"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Hiding the toggle action keeps the toolbar from being switched off through the window's
    // context menu.
    toolbar_->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    for (const ToolbarButton& button : ToolbarTable()) {
        const QString key = QString::fromLatin1(button.key);
        // An empty key in the table marks a separator.
        if (key.isEmpty()) {
            toolbar_->addSeparator();
            continue;
        }
        auto* action =
            new QAction(ToolbarIcon(QString::fromLatin1(button.themeIcon), key), key, toolbar_);
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(button.toolTip));
        toolbar_->addAction(action);
        if (QWidget* widget = toolbar_->widgetForAction(action))
            widget->setObjectName(key);
        // The key is captured by value, so each button's lambda keeps its own copy after the loop
        // moves on.
        connect(action, &QAction::triggered, this, [this, key] { onToolbarButtonClicked(key); });
        buttons_.insert(key, action);
    }
}

void MainWindow::buildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    setStatusBar(statusBar_);
    // A menu's status tips take the message's place while the pointer is on its items, and
    // clear it as it leaves: the note of work under way comes back then.
    connect(statusBar_, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty() && !progressNote_.isEmpty())
            statusBar_->showMessage(progressNote_);
    });
    for (const StatusPanel& panel : kStatusPanels) {
        auto* label = new QLabel(statusBar_);
        label->setObjectName(QString::fromLatin1(panel.key));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setFixedWidth(platform::Twips(panel.widthTwips));
        label->installEventFilter(this);
        const bool ticker = QLatin1String(panel.key) == QLatin1String("Reminder") ||
                            QLatin1String(panel.key) == QLatin1String("ToDo");
        statusBar_->addWidget(label, ticker ? 1 : 0);
    }
    // The "Date" and "Time" panels show the clock; the others are written by the ticker.
    panelClock_ = new QTimer(this);
    panelClock_->setInterval(1000);
    connect(panelClock_, &QTimer::timeout, this, &MainWindow::showClock);
    panelClock_->start();
    // This first call fills the date and time at once instead of one second later.
    showClock();
}

QLabel* MainWindow::statusPanel(const QString& key) const {
    // Only direct children are searched, matched by the object names set in buildStatusBar.
    return statusBar_->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

void MainWindow::showClock() {
    const QDateTime now = platform::Now();
    const QLocale locale = QLocale::system();
    statusPanel(QStringLiteral("Date"))->setText(locale.toString(now.date(), QLocale::ShortFormat));
    statusPanel(QStringLiteral("Time"))->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void MainWindow::layoutStatusPanels(int width) {
    const int used =
        statusPanel(QStringLiteral("Date"))->width() + statusPanel(QStringLiteral("Time"))->width();
    // Example: a width of 901 with Date and Time using 200 gives 350 each; a width below 200 gives
    // 0.
    const int each = qMax(0, (width - used) / 2);
    for (const char* key : {"Reminder", "ToDo"}) {
        // At most that wide: the bar's own margins may leave a little less room.
        QLabel* panel = statusPanel(QString::fromLatin1(key));
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(each);
        panel->setText(QString::fromLatin1(key));
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The reminder windows read the catalogue, which waits while it is being prepared, as their
    // menu items do.
    if (event->type() == QEvent::MouseButtonDblClick && !CatalogueBeingPrepared(state_)) {
        const QString key = watched->objectName();
        if (key == QLatin1String("Reminder"))
            RunGuarded([this] { run(Command::Reminders, nullptr); });
        else if (key == QLatin1String("ToDo"))
            RunGuarded([this] { run(Command::ToDoList, nullptr); });
    }
    // The event is always passed on, so the filter never consumes it.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onMenu(const MenuEntry& entry, QAction* item) {
    // Items of the right1 popup go through the right-click dispatcher by index, which adds the
    // refresh step; other menus run their command directly with no refresh here.
    if (QLatin1String(entry.parent) == QLatin1String("right1")) {
        onRightClickItemClicked(entry.index);
        return;
    }
    RunGuarded([&] { run(entry.command, item); });
}

void MainWindow::onToolbarButtonClicked(const QString& key) {
    RunGuarded([&] { DispatchToolbarButton(state_, key, steps_); });
}

void MainWindow::onRightClickItemClicked(int index) {
    RunGuarded([&] { DispatchRightClick(state_, index, steps_); });
}

// Commands from every source end here; item is the QAction that triggered the command, or null.
void MainWindow::run(Command command, QAction* item) {
    switch (command) {
        case Command::None:
            break;
        case Command::NewFolder:
            targets_.showNewFolder(nullptr);
            break;
        case Command::OpenDatabase:
            Connect(QString());
            break;
        case Command::RegisterOwned:
            targets_.showRegister(this);
            break;
        case Command::RegisterUnowned:
            showRegister();
            break;
        case Command::Cut:
            cut();
            break;
        case Command::Copy:
            copy();
            break;
        case Command::Paste:
            paste();
            break;
        case Command::Delete:
            deleteItems();
            break;
        case Command::Search:
            targets_.showSearch(this);
            break;
        case Command::Properties:
            properties(false);
            break;
        case Command::Annotate:
            properties(true);
            break;
        case Command::MenuProperties:
            properties(false);
            menuRefreshStep();
            break;
        case Command::MenuAnnotate:
            properties(true);
            menuRefreshStep();
            break;
        case Command::AddFav:
            targets_.addFav();
            break;
        case Command::AddToFavourites:
            addToFavourites();
            break;
        case Command::OpenDoc:
            openDoc();
            break;
        case Command::Refresh:
            refreshClick();
            break;
        case Command::Explorer:
            RunQuietly([this] { targets_.showExplorer(); });
            break;
        case Command::QuickLinks:
            targets_.showQuickLinks(this, false);
            break;
        case Command::QuickLinksModal:
            targets_.showQuickLinks(this, true);
            break;
        case Command::Reminders:
        case Command::ToDoList: {
            // Index 1 is Reminders and 2 is To Do, the same positions in mnuReminder that
            // applyMask checks.
            const int index = command == Command::Reminders ? 1 : 2;
            if (QAction* reminderItem = menuItem(QStringLiteral("mnuReminder"), index))
                targets_.reminderWindow(index, *reminderItem);
            break;
        }
        case Command::Backup:
            BackupCatalogue(state_, GetdbName(state_, CatalogueFileCall::BackupDatabase));
            break;
        case Command::Help:
            platform::ShowHelp(state_.ProgramFolder, 0, 0, this);
            break;
        case Command::About: {
            AboutBox about;
            about.exec();
            break;
        }
        case Command::WebPage:
            // Without an item, or with an index that has no page, nothing opens.
            if (const char* page = item ? webPage(item->property("index").toInt()) : nullptr)
                platform::ShellOpenFile(QString::fromLatin1(page), state_.RefreshNeeded);
            break;
        case Command::Security:
            securityClick();
            break;
        case Command::Exit:
            // close() goes through closeEvent, which refuses while the program is starting up.
            close();
            break;
        case Command::Recent:
            // A Recent item's text is used as the catalogue path.
            if (item)
                Connect(item->text());
            break;
    }
}

void MainWindow::Connect(const QString& path) {
    // The scope prefix reaches the free function Connect, which this member's name would otherwise
    // hide.
    RunGuarded([&] { ::Connect(state_, targets_, path); });
}

void MainWindow::openDoc() {
    targets_.openDoc();
}
void MainWindow::addToFavourites() {
    targets_.addToFavourites();
}
void MainWindow::cut() {
    targets_.cut();
}
void MainWindow::copy() {
    targets_.copy();
}
void MainWindow::paste() {
    targets_.paste();
}
void MainWindow::deleteItems() {
    targets_.deleteItems();
}
void MainWindow::showRegister() {
    targets_.showRegister(nullptr);
}
void MainWindow::properties(bool annotateOnly) {
    targets_.properties(annotateOnly);
}
void MainWindow::collectSelection(bool validateObjectEmpty) {
    targets_.collectSelection(validateObjectEmpty);
}

// The two numbers are zero-based positions, first in the menu bar and then within that menu,
// counting separators; the result is false when either is out of range or the top-level action has
// no menu.
bool MainWindow::AddMenuImage(QWidget*, int pMenuNum, int pMenuItemNum,
                              const QPixmap& pImageHandle) {
    bool done = false;
    RunQuietly([&] {
        const QList<QAction*> menus = menuBar()->actions();
        if (pMenuNum < 0 || pMenuNum >= menus.size() || !menus[pMenuNum]->menu())
            return;
        const QList<QAction*> items = menus[pMenuNum]->menu()->actions();
        if (pMenuItemNum < 0 || pMenuItemNum >= items.size())
            return;
        items[pMenuItemNum]->setIcon(QIcon(pImageHandle));
        // done is set only after the icon is applied, so any early return leaves the result false.
        done = true;
    });
    return done;
}

void MainWindow::securityClick() {
    // The current caption picks the window: "Add Login/Password" opens the create window, "Change
    // Password" opens the change window, and any other caption opens nothing.
    const QString caption = menuItem(QStringLiteral("mnupassword"))->text();
    if (caption == kAddLogin) {
        CreateLoginDialog window(state_, this);
        window.exec();
    } else if (caption == kChangePassword) {
        ChangePasswordDialog window(state_, this);
        window.exec();
    }
}

void MainWindow::refreshClick() {
    // Nothing happens while the explorer is not open.
    if (!(state_.OpenWindows & open_window::Explorer))
        return;
    // Another program may have changed the file: the tree is read again with the list.
    targets_.refreshExplorer();
    RefreshCommandState();
}

void MainWindow::menuRefreshStep() {
    // This is the same condition refreshStep uses, but it only recomputes and does not re-list.
    if (state_.RefreshNeeded && (state_.OpenWindows & open_window::Explorer))
        RefreshCommandState();
}

void MainWindow::RefreshCommandState() {
    RunGuarded([this] {
        // One snapshot supplies both the mask and the printer count, so they come from the same
        // reading.
        const CommandSnapshot snapshot = ReadCommandSnapshot(state_, targets_);
        applyMask(ComputeCommandMask(snapshot), snapshot.printerCount);
        // This runs after applyMask, so it overrides whatever the mask gave mnurefresh.
        if (snapshot.catalogueHasRows)
            menuItem(QStringLiteral("mnurefresh"))->setEnabled(true);
    });
}

void MainWindow::ApplyCommandMask(CommandMask mask) {
    // The printer count is read fresh from targets_ on each call.
    applyMask(mask, targets_.printerCount());
}

void MainWindow::applyMask(CommandMask mask, int printerCount) {
    for (const MaskedControl& control : MaskedControls()) {
        if (QAction* action = maskedControl(control))
            action->setEnabled(MaskEnables(control, mask, printerCount) &&
                               !CarriesNoAction(control));
    }
    // A reminder window's View item stays disabled while that window is open.
    if (QAction* item = menuItem(QStringLiteral("mnuReminder"), 1); item && state_.ReminderWindow)
        item->setEnabled(false);
    // The To Do item at index 2 follows the same rule while the to-do window is open.
    if (QAction* item = menuItem(QStringLiteral("mnuReminder"), 2); item && state_.ToDoWindow)
        item->setEnabled(false);
}

QAction* MainWindow::maskedControl(const MaskedControl& control) const {
    switch (control.kind) {
        case MaskedControl::MenuItem:
        case MaskedControl::RightClickItem:
            return menuItem(QString::fromLatin1(control.name), control.index);
        case MaskedControl::ToolbarButton:
            return toolbarButton(QString::fromLatin1(control.name));
    }
    // This is reached only for a kind that matches none of the cases.
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // During start-up the close is ignored, so both Exit and the title-bar close do nothing until
    // start-up ends.
    if (state_.StartingUp) {
        event->ignore();
        return;
    }
    RunGuarded([this] {
        closeReminderWindow(state_.ReminderWindow);
        closeReminderWindow(state_.ToDoWindow);
    });
    RunGuarded([this] { state_.closeExplorer(); });
    for (const char* name : kWindowsClosedAtExit)
        RunGuarded([&] { closeWindowsNamed(QString::fromLatin1(name), this); });
    // The database is closed only after all the windows above have been asked to close.
    state_.CurrentDb.close();
    event->accept();
}
