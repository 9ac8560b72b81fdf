#include "registration/register_dialog.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "platform/fixed_form.h"
#include "platform/keyboard_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "registration/default_location.h"
#include "registration/files_page.h"
#include "registration/links_page.h"
#include "registration/memo_page.h"
#include "session/app_state.h"
#include "session/guarded.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"
#include "views/folder_picker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

using platform::TwipsRect;
using namespace register_layout;

namespace {

// The main window, which takes the foreground back when a dialog closes.
QWidget* mainWindowOf(QWidget* owner) {
    if (owner)
        return owner->window();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("FrmMain"))
            return top;
    }
    return nullptr;
}

}  // namespace

RegisterDialog::RegisterDialog(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state),
      catalogue_(state) {
    setObjectName(QStringLiteral("Register"));
    setWindowTitle(QStringLiteral("Register"));
    setFixedSize(platform::Twips(kPageLeft * 2 + kPageWidth),
                 platform::Twips(kPageTop + kPageHeight + 120));

    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    tabStrip_->setGeometry(TwipsRect(kPageLeft, 120, kPageWidth, 420));
    for (const char* tab : {"&Memo", "&Electronic Files", "&Internet Links"})
        tabStrip_->addTab(QString::fromLatin1(tab));
    platform::StepTabsWithCtrlTab(*tabStrip_);

    memoPage_ = new MemoPage(state_, this);
    filesPage_ = new FilesPage(state_, this);
    linksPage_ = new LinksPage(state_, this);
    tabPages_ = {memoPage_, filesPage_, linksPage_};
    promptOrder_ = {filesPage_, linksPage_, memoPage_};
    for (RegisterPage* page : tabPages_) {
        page->hide();
        connect(page, &RegisterPage::selectLocationRequested, this,
                [this] { RunGuarded([this] { SelectLocation(); }); });
        connect(page, &RegisterPage::closeRequested, this, &RegisterDialog::reject);
        page->setAddGuard(
            [this] { return catalogue_.stillOpen(QStringLiteral("Nothing can be registered")); });
    }
    connect(tabStrip_, &QTabBar::currentChanged, this,
            [this](int index) { RunGuarded([this, index] { onTabSelected(index); }); });
    // While files are being registered the page stays as it is and the dialog stays open.
    connect(filesPage_, &FilesPage::registeringChanged, tabStrip_,
            [this](bool registering) { tabStrip_->setEnabled(!registering); });

    // Load. Without a catalogue the dialog stays as it is until it is closed.
    if (!GetDatabase(state_, state_.CurrentDbPath))
        return;
    platform::ProcessPendingEvents();
    showOnly(memoPage_);
    GetDefaultLocation(QString());
    filesPage_->setLocation(defaultLocation_);
}

RegisterDialog::~RegisterDialog() = default;

void RegisterDialog::setVisible(bool visible) {
    if (visible && !activated_) {
        activated_ = true;
        // The first showing sets the memo page up as a click on its tab does; its places are
        // read from the catalogue meanwhile. It is done before the window shows, so that the
        // window starts with the focus where the set-up puts it.
        platform::WaitPointer wait;
        if (tabStrip_->currentIndex() == 0)
            onTabSelected(0);
        else
            tabStrip_->setCurrentIndex(0);
    }
    QDialog::setVisible(visible);
}

void RegisterDialog::showOnly(RegisterPage* shown) {
    for (RegisterPage* page : tabPages_)
        page->setVisible(page == shown);
}

void RegisterDialog::onTabSelected(int index) {
    if (index < 0 || index >= int(tabPages_.size()))
        return;
    ConfirmPendingEntry();
    if (!GetDatabase(state_, state_.CurrentDbPath))
        return;
    RegisterPage* page = tabPages_[size_t(index)];
    showOnly(page);
    page->prepare(defaultLocation_);
}

void RegisterDialog::GetDefaultLocation(const QString& fallback) {
    if (!(state_.OpenWindows & open_window::Explorer))
        return;
    defaultLocation_ = DefaultLocationOf(CurrentExplorerPlace(), defaultLocation_, fallback);
}

void RegisterDialog::SelectLocation() {
    // The picked path is shared with every window that shows the picker. It starts as this
    // dialog's location, so OK leaves the pick, Cancel leaves "", and the close box leaves the
    // location as it was, never another window's pick.
    state_.PickedFolderPath = defaultLocation_;
    try {
        FolderPicker picker(state_);
        picker.exec();
    } catch (const engine::DbError& error) {
        // The tree could not be read: nothing was picked and the location stays.
        ShowDbError(error);
        return;
    }
    const QString picked = state_.PickedFolderPath;
    platform::ProcessPendingEvents();
    defaultLocation_ = picked;
    for (RegisterPage* page : tabPages_)
        page->setLocation(defaultLocation_);
}

void RegisterDialog::askAbout(RegisterPage& page) {
    const platform::MsgAnswer answer =
        platform::MsgBox(page.pageName() + QStringLiteral(" Not Registered.") +
                             QStringLiteral("\r\n") + QStringLiteral("Press \"OK\" to register."),
                         platform::MsgButtons::OKCancel, platform::MsgIcon::None);
    if (answer == platform::MsgAnswer::OK)
        page.runAdd();
    else
        page.addButton()->setEnabled(false);
}

void RegisterDialog::ConfirmPendingEntry() {
    for (RegisterPage* page : promptOrder_) {
        if (page->isPending()) {
            askAbout(*page);
            return;
        }
    }
}

void RegisterDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A focused button that Enter presses itself (an auto-default one, as in Qt's dialogs)
    // keeps it.
    const auto* focusedButton = qobject_cast<QPushButton*>(focusWidget());
    if (enter && !(focusedButton && focusedButton->autoDefault())) {
        for (RegisterPage* page : promptOrder_) {
            QPushButton* add = page->addButton();
            if (page->isVisibleTo(this) && add && add->isEnabled()) {
                add->click();
                break;
            }
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RegisterDialog::reject() {
    if (closing_ || filesPage_->isRegistering())
        return;
    closing_ = true;
    // Each page is asked about once: an entry whose Add is refused is not asked about again.
    for (RegisterPage* page : promptOrder_) {
        if (page->isPending())
            askAbout(*page);
    }
    if (QWidget* main = mainWindowOf(parentWidget()); main && main->isVisible()) {
        main->raise();
        main->activateWindow();
    }
    QDialog::reject();
}

void RegisterDialog::MarkFavourite(std::int32_t objectId) {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        SetFavourite(*db, objectId);
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the item was not added to QuickLinks"));
    }
}

void RegisterDialog::Efiles_clearVal() {
    filesPage_->clearEntry();
}

void RegisterDialog::Ifiles_clearVal() {
    linksPage_->clearEntry();
}

void RegisterDialog::EFiles_comboval() {
    if (state_.OpenWindows & open_window::Explorer)
        filesPage_->setPath(ExplorerCurrentFolder());
}
