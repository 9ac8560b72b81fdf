/*
 * A modal dialog that creates cabinets and folders in the current catalogue, or creates a new
 * catalogue file, chosen from a three-tab strip. Tab clicks and tab changes go through
 * onTabSelected. It either shows the cabinet page, shows the folder page with a default location,
 * or runs createCatalogueFile; without a catalogue path every route leads to the database tab.
 * Once done has set going_, every handler stops, and creatingFile_ with fileRuns_ keeps tab
 * selections out while a file is chosen or made. After each add, autoCabID prepares the next
 * identifier and today's date for the page in use.
 */
#include "registration/new_folder_dialog.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/login_rows.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/text_length.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/keyboard_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "registration/container_rows.h"
#include "registration/register_page.h"
#include "session/app_state.h"
#include "session/date_formats.h"
#include "session/guarded.h"
#include "session/new_catalogue.h"
#include "session/shared_connection.h"
#include "views/catalogue_file_dialog.h"
#include "views/explorer_entry.h"
#include "views/folder_picker.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <optional>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::TwipsButton;
using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

// Each tab carries one of these keys as its data, and tabs are found and dispatched by key, never
// by caption or position.
const QString kCabinetTab = QStringLiteral("Cabinet");
const QString kFolderTab = QStringLiteral("Folder");
const QString kFileTab = QStringLiteral("DB");

// The line boxes cut names at 100 characters; keywords and descriptions get 255 through
// LimitedTextBox.
constexpr int kNameLimit = 100;
constexpr int kTextLimit = 255;

// Hidden or disabled boxes are passed over, so a call made for a page that is not on show does
// nothing.
void focusIfPossible(QWidget* box) {
    if (box->isVisible() && box->isEnabled())
        box->setFocus();
}

// The text written into the date boxes, in the user's short date format.
QString shortDateText(const AppState& state, const QDate& day) {
    return day.toString(ShortDateFormatOf(state));
}

}  // namespace

// The cabinet page starts shown. With a catalogue it is enabled and given an identifier and
// today's date; without one both pages are hidden, and the first focus of the tab strip then moves
// to the database tab.
NewFolderDialog::NewFolderDialog(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state),
      catalogue_(state) {
    setObjectName(QStringLiteral("newFolder"));
    setWindowTitle(QStringLiteral("New"));
    setModal(true);
    setFixedSize(platform::Twips(6495), platform::Twips(4815));

    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    tabStrip_->setGeometry(TwipsRect(120, 120, 6255, 375));
    tabStrip_->setDrawBase(true);
    const struct {
        const char* caption;
        const QString& key;
    } tabs[] = {{"&Cabinet", kCabinetTab}, {"&Folder", kFolderTab}, {"&Database", kFileTab}};
    for (const auto& tab : tabs) {
        const int index = tabStrip_->addTab(QString::fromUtf8(tab.caption));
        tabStrip_->setTabData(index, tab.key);
    }
    // Index 0 is selected before the currentChanged connection below exists, so this selection
    // sets no page up by itself.
    tabStrip_->setCurrentIndex(0);
    // The filter reacts to the strip's focus-in, which showEvent gives it on the first show.
    tabStrip_->installEventFilter(this);
    platform::StepTabsWithCtrlTab(*tabStrip_);

    buildCabinetPage();
    buildFolderPage();

    // A click on the selected tab selects it again; another tab is handled on its change.
    connect(tabStrip_, &QTabBar::tabBarClicked, this, [this](int index) {
        // Qt reports -1 for a click outside any tab; a click on another tab is left to
        // currentChanged, so no selection runs twice.
        if (index >= 0 && index == tabStrip_->currentIndex())
            RunGuarded([&] { onTabSelected(index); });
    });
    connect(tabStrip_, &QTabBar::currentChanged, this,
            [this](int index) { RunGuarded([&] { onTabSelected(index); }); });

    // Load.
    folderPage_->setEnabled(false);
    cabinetDescription_->clear();
    // The date boxes are disabled rather than cleared: autoCabID fills them, and their text is one
    // of the conditions for Add.
    cabinetDateBox_->setEnabled(false);
    folderDateBox_->setEnabled(false);
    cabinetPage_->show();
    folderPage_->hide();
    folderPageActive_ = false;
    // Once autoCabID fills the cabinet date, textChanged rechecks Add, which then waits only for a
    // name.
    if (!state_.CurrentDbPath.isEmpty()) {
        RunGuarded([this] { autoCabID(); });
        cabinetPage_->setEnabled(true);
    } else {
        cabinetPage_->hide();
        folderPage_->hide();
    }
}

void NewFolderDialog::buildCabinetPage() {
    cabinetPage_ = new QWidget(this);
    cabinetPage_->setObjectName(QStringLiteral("cabinetPage"));
    cabinetPage_->setToolTip(QStringLiteral("Create a new cabinet."));
    cabinetPage_->setGeometry(TwipsRect(120, 600, 6255, 4095));
    // The page stays disabled until a catalogue path is known; the constructor or setUpCabinetPage
    // enables it.
    cabinetPage_->setEnabled(false);

    TwipsCaption(cabinetPage_, "Name", 120, 180, 1575);
    cabinetName_ = LineBox(cabinetPage_, "Text3", "Enter name for the cabinet.",
                           TwipsRect(1800, 120, 3975, 315));
    cabinetName_->setMaxLength(kNameLimit);
    TwipsCaption(cabinetPage_, "Date", 120, 660, 1575);
    cabinetDateBox_ =
        LineBox(cabinetPage_, "Text5", "Creation Date.", TwipsRect(1800, 600, 1815, 315));
    TwipsCaption(cabinetPage_, "Keywords", 120, 1140, 1575);
    cabinetKeywords_ =
        LimitedTextBox(cabinetPage_, "CabinetKeywords", "Assign keywords with the cabinet.",
                       TwipsRect(1800, 1080, 3975, 735), kTextLimit);
    TwipsCaption(cabinetPage_, "Description", 120, 1980, 1575);
    cabinetDescription_ =
        LimitedTextBox(cabinetPage_, "Text7", "Assign description with the cabinet",
                       TwipsRect(1800, 1920, 3975, 735), kTextLimit);
    cabinetAdd_ = TwipsButton(cabinetPage_, "Command1", "&Add", "Press to add the new cabinet.",
                              3000, 3000, 1215);
    cabinetAdd_->setEnabled(false);
    cabinetCancel_ = TwipsButton(cabinetPage_, "Command2", "&Cancel", "Press to cancel and exit.",
                                 4560, 3000, 1215);

    // The description is watched too although it is no condition: each change rechecks the same
    // two boxes.
    for (QLineEdit* box : {cabinetName_, cabinetDateBox_})
        connect(box, &QLineEdit::textChanged, this, [this] { updateCabinetAddButton(); });
    connect(cabinetDescription_, &QPlainTextEdit::textChanged, this,
            [this] { updateCabinetAddButton(); });
    connect(cabinetAdd_, &QPushButton::clicked, this, [this] { onCabinetAddClicked(); });
    connect(cabinetCancel_, &QPushButton::clicked, this, [this] { closeDialog(); });
}

// The parent is shown in a label and set only through setLocation, from the picker or from
// setUpFolderPage; the date box is read-only and filled by autoCabID.
void NewFolderDialog::buildFolderPage() {
    folderPage_ = new QWidget(this);
    folderPage_->setObjectName(QStringLiteral("folderPage"));
    folderPage_->setToolTip(QStringLiteral("Create a new folder."));
    folderPage_->setGeometry(TwipsRect(120, 600, 6255, 4095));

    TwipsCaption(folderPage_, "Location:", 120, 120, 1575);
    location_ = new QLabel(folderPage_);
    location_->setObjectName(QStringLiteral("Label20"));
    location_->setGeometry(TwipsRect(1800, 120, 3975, 255));
    pickLocation_ = TwipsButton(folderPage_, "Command3", "Select Folder...",
                                "Press to select parent cabinet/folder.", 1800, 480, 1815);
    TwipsCaption(folderPage_, "Name", 120, 1020, 1575);
    folderName_ = LineBox(folderPage_, "Text8", "Enter name for the folder.",
                          TwipsRect(1800, 960, 3975, 315));
    folderName_->setMaxLength(kNameLimit);
    TwipsCaption(folderPage_, "Date", 120, 1440, 1575);
    folderDateBox_ =
        LineBox(folderPage_, "Text10", "Creation date.", TwipsRect(1800, 1380, 1815, 315));
    folderDateBox_->setReadOnly(true);
    TwipsCaption(folderPage_, "Keywords", 120, 1860, 1575);
    folderKeywords_ =
        LimitedTextBox(folderPage_, "FolderKeywords", "Assign keywords with the folder.",
                       TwipsRect(1800, 1800, 3975, 735), kTextLimit);
    TwipsCaption(folderPage_, "Description", 120, 2640, 1575);
    folderDescription_ =
        LimitedTextBox(folderPage_, "Text13", "Title/description assigned to folder.",
                       TwipsRect(1800, 2580, 3975, 735), kTextLimit);
    folderAdd_ = TwipsButton(folderPage_, "Command4", "&Add", "Press to add the new folder.", 3000,
                             3480, 1215);
    folderAdd_->setEnabled(false);
    folderCancel_ = TwipsButton(folderPage_, "Command5", "&Cancel", "Press to cancel and exit.",
                                4560, 3480, 1215);

    for (QLineEdit* box : {folderName_, folderDateBox_})
        connect(box, &QLineEdit::textChanged, this, [this] { updateFolderAddButton(); });
    connect(folderDescription_, &QPlainTextEdit::textChanged, this,
            [this] { updateFolderAddButton(); });
    connect(pickLocation_, &QPushButton::clicked, this, [this] { onPickLocationClicked(); });
    connect(folderAdd_, &QPushButton::clicked, this, [this] { onFolderAddClicked(); });
    connect(folderCancel_, &QPushButton::clicked, this, [this] { closeDialog(); });
}

void NewFolderDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show focuses the tab strip. Through the event filter, that focus either moves
    // on to the cabinet name or, without a catalogue, opens the database tab.
    if (firstShow_) {
        firstShow_ = false;
        tabStrip_->setFocus(Qt::OtherFocusReason);
    }
}

bool NewFolderDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only focus-in on the tab strip is handled here, and the event still goes on to the base
    // filter; it is never swallowed.
    if (watched == tabStrip_ && event->type() == QEvent::FocusIn) {
        // Not inside the focus change itself: what follows may open the file dialog.
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded([this] { onTabStripFocused(); }); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void NewFolderDialog::keyPressEvent(QKeyEvent* event) {
    // Enter presses the Add of the visible page when that button is enabled, and it is accepted
    // even when it presses nothing, so QDialog's own Enter handling never runs.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A focused button that Enter presses itself (an auto-default one, as in Qt's dialogs)
    // keeps it.
    const auto* focusedButton = qobject_cast<QPushButton*>(focusWidget());
    if (enter && !(focusedButton && focusedButton->autoDefault())) {
        // The folder Add is chosen whenever the folder page is showing, otherwise the cabinet Add;
        // if that one is hidden too, Enter does nothing.
        QPushButton* add = folderAdd_->isVisibleTo(this) ? folderAdd_ : cabinetAdd_;
        if (add->isVisibleTo(this) && add->isEnabled())
            add->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// going_ is set before QDialog closes and is never cleared, so every handler that checks it does
// nothing afterwards, including those reached from event loops still running beneath the close.
void NewFolderDialog::done(int result) {
    going_ = true;
    QDialog::done(result);
}

void NewFolderDialog::closeDialog() {
    // A close request made while closing is dropped instead of going to reject again.
    if (!going_)
        reject();
}

// Fetches the identifier the next row would take and writes today's date into the date box of the
// active page, the folder page when folderPageActive_ is set. Without a catalogue path or
// connection nothing happens, and a failed fetch keeps the previous identifier.
void NewFolderDialog::autoCabID() {
    if (state_.CurrentDbPath.isEmpty())
        return;
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        nextObjectId_ = NextObjectID(*db);
    } catch (const engine::DbError&) {
        // No identifier is left: the add says so when it is tried.
    }
    // The QDate kept here, not the box text, goes into the new row; the text only shows it in the
    // user's short format.
    const QDate today = platform::Now().date();
    if (folderPageActive_) {
        folderDate_ = today;
        folderDateBox_->setText(shortDateText(state_, today));
    } else {
        cabinetDate_ = today;
        cabinetDateBox_->setText(shortDateText(state_, today));
    }
}

// Add needs a name and a date; the date box is empty only between a clear and the next autoCabID.
void NewFolderDialog::updateCabinetAddButton() {
    cabinetAdd_->setEnabled(!cabinetName_->text().isEmpty() && !cabinetDateBox_->text().isEmpty());
}

// The folder Add also needs a location key, so setLocation with an empty key disables it.
void NewFolderDialog::updateFolderAddButton() {
    folderAdd_->setEnabled(!locationKey_.isEmpty() && !folderDateBox_->text().isEmpty() &&
                           !folderName_->text().isEmpty());
}

void NewFolderDialog::setLocation(const QString& key) {
    locationKey_ = key;
    // The label shows the key through ShownText, while locationKey_ keeps the key itself for the
    // row checks.
    location_->setText(ShownText(key));
    updateFolderAddButton();
}

// Tabs.

void NewFolderDialog::selectTab(const QString& key) {
    // When the wanted tab is already current, setCurrentIndex would emit nothing, so the selection
    // is run directly; an unknown key selects nothing.
    for (int index = 0; index < tabStrip_->count(); ++index) {
        if (tabStrip_->tabData(index).toString() != key)
            continue;
        if (index == tabStrip_->currentIndex())
            onTabSelected(index);
        else
            tabStrip_->setCurrentIndex(index);  // its change runs the selection
        return;
    }
}

void NewFolderDialog::onTabStripFocused() {
    // The focus-in is queued, so by the time it runs the dialog may be closing or a file run may
    // have begun; either one stops it.
    if (going_ || creatingFile_)
        return;
    if (tabStrip_->tabData(tabStrip_->currentIndex()).toString() == kCabinetTab &&
        cabinetPage_->isVisible())
        focusIfPossible(cabinetName_);
    if (state_.CurrentDbPath.isEmpty())
        selectTab(kFileTab);
}

void NewFolderDialog::onTabSelected(int index) {
    // Without a connection for the current path, the tab change leaves the pages as they are.
    if (going_ || creatingFile_ || index < 0)
        return;
    bool hasRows = false;
    if (!state_.CurrentDbPath.isEmpty()) {
        engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
        if (!db)
            return;
        // Whether the catalogue holds any Object rows decides whether the folder page is shown at
        // all.
        hasRows = HasObjectRows(*db);
        // This is reset only when a catalogue is open; setUpFolderPage sets it again for the
        // folder tab.
        folderPageActive_ = false;
    }
    const QString key = tabStrip_->tabData(index).toString();
    if (key == kCabinetTab)
        setUpCabinetPage();
    else if (key == kFolderTab)
        setUpFolderPage(hasRows);
    else if (key == kFileTab)
        createCatalogueFile();
}

void NewFolderDialog::setUpCabinetPage() {
    // Without a catalogue path the database tab is selected instead, and its change starts
    // createCatalogueFile.
    if (state_.CurrentDbPath.isEmpty()) {
        selectTab(kFileTab);
        return;
    }
    folderPageActive_ = false;
    cabinetPage_->show();
    cabinetPage_->setEnabled(true);
    folderPage_->hide();
    autoCabID();
    focusIfPossible(cabinetName_);
}

void NewFolderDialog::setUpFolderPage(bool catalogueHasRows) {
    if (state_.CurrentDbPath.isEmpty()) {
        selectTab(kFileTab);
        return;
    }
    folderPageActive_ = true;
    // In a catalogue with no rows the folder page is hidden and the cabinet page stays as it was,
    // though folderPageActive_ is now set; addCabinet resets it before preparing its identifier.
    if (!catalogueHasRows) {
        folderPage_->hide();
        return;
    }
    folderPage_->show();
    folderPage_->setEnabled(true);
    cabinetPage_->hide();
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    // The default location is the explorer's current folder when the explorer is open and has one,
    // otherwise the last cabinet; in a catalogue without cabinets the location stays as it was.
    if (HasCabinets(*db)) {
        const QString current =
            (state_.OpenWindows & open_window::Explorer) ? ExplorerCurrentFolder() : QString();
        setLocation(current.isEmpty() ? LastCabinetKey(*db) : current);
    }
    // With folderPageActive_ set, the date goes into the folder's date box.
    autoCabID();
    focusIfPossible(folderName_);
}

// Creating a catalogue file.

void NewFolderDialog::createCatalogueFile() {
    // A second selection while the file dialog of the first is open changes nothing: the
    // first run goes on with what the user chooses there.
    if (++fileRuns_ > 1)
        return;
    cabinetPage_->hide();
    folderPage_->hide();
    // The busy pointer is held in an optional so that it can be dropped before any message box
    // appears.
    std::optional<platform::WaitPointer> wait(std::in_place);
    // This is cleared first, so no earlier choice counts as the pending file while the file dialog
    // is open.
    state_.PendingDbPath.clear();

    QString chosen;
    {
        // The file dialog lives only in this block, and its path is copied out before it is
        // destroyed; an empty path means nothing was chosen.
        CatalogueFileDialog dialog(state_);
        dialog.DlgCallType = CatalogueFileCall::CreateDatabase;
        RunGuarded([&] { dialog.showModal(); });
        chosen = dialog.NewDbPath;
    }
    // Pending events run while fileRuns_ is still above 0, so tab selections queued during the
    // file dialog are dropped instead of starting a second run.
    platform::ProcessPendingEvents();
    fileRuns_ = 0;
    // The dialog may have closed while the file dialog was open; then nothing more happens.
    if (going_)
        return;
    state_.PendingDbPath = chosen;
    if (chosen.isEmpty()) {
        wait.reset();
        closeDialog();
        return;
    }

    // From here until the answer to the connect question has been acted on, nothing else may
    // take the catalogue, and the tabs are held still: events run while the file is made. The
    // catalogue in use is left as it is until the user answers Yes: the new file is made and
    // given its first login row on connections of its own.
    OperationInProgress busy(state_);
    // Set in the constructor and undone in the destructor, so every return below enables the tab
    // strip again and clears creatingFile_.
    struct Creating {
        NewFolderDialog& dialog;
        explicit Creating(NewFolderDialog& d) : dialog(d) {
            dialog.creatingFile_ = true;
            dialog.tabStrip_->setEnabled(false);
        }
        ~Creating() {
            dialog.creatingFile_ = false;
            dialog.tabStrip_->setEnabled(true);
        }
    } creating(*this);
    const QString previous = state_.CurrentDbPath;
    // CreateCatalogueAside reports here whether the catalogue in use was let go during the
    // attempt; when it was and the file was not made, the previous path is connected again.
    bool released = false;
    bool created = false;
    RunGuarded([&] { created = CreateCatalogueAside(state_, chosen, released); });
    platform::ProcessPendingEvents();
    wait.reset();
    // The new file gets its first login row through a connection opened on it directly, before any
    // question is asked.
    if (created && !going_) {
        RunGuarded([&] {
            const auto made = engine::Database::open(chosen, DatabasePassword());
            AddAdminLoginRow(*made);
        });
    }
    if (!created || going_) {
        // A file that was not made is never opened in its place; the one it was to replace is
        // still there and is taken up again.
        state_.PendingDbPath.clear();
        if (released && !previous.isEmpty())
            connectCatalogue(previous);
        closeDialog();
        return;
    }

    const platform::MsgAnswer answer =
        MsgBox(QStringLiteral("Do you want to connect with this database?"), MsgButtons::YesNo,
               MsgIcon::Question, platform::kProgramTitle);
    // A No, or a close during the question, leaves the new file unconnected and closes the dialog.
    if (answer != platform::MsgAnswer::Yes || going_) {
        // The new file is no longer the one a new login would go to.
        state_.PendingDbPath.clear();
        closeDialog();
        return;
    }

    connectCatalogue(chosen);
    // Success is read from the current path: the dialog goes on only when that path is now the
    // chosen file.
    if (going_ || state_.CurrentDbPath != chosen)
        return;  // the connect told why it could not open the file
    // The dialog belongs to the new catalogue now: its cabinets go there.
    catalogue_.follow();
    state_.PendingDbPath = chosen;
    // Both are undone here, before Creating's destructor runs, because onTabSelected returns at
    // once while creatingFile_ is set, and selectTab would then do nothing.
    creatingFile_ = false;
    tabStrip_->setEnabled(true);
    // Selecting the cabinet tab runs setUpCabinetPage, which gives the new catalogue's first
    // cabinet an identifier and today's date.
    selectTab(kCabinetTab);
    cabinetPage_->show();
}

void NewFolderDialog::connectCatalogue(const QString& path) {
    if (state_.hooks.connectCatalogue) {
        // As File > Open Database connects, the explorer, the reminders and the Security item
        // included; this dialog stays open for the first cabinet.
        state_.hooks.connectCatalogue(path);
        return;
    }
    // Without a hook installed, ConnectWithoutMainWindow makes the connection instead.
    ConnectWithoutMainWindow(state_, path);
}

// Adding cabinets and folders.

void NewFolderDialog::refuseCabinet(const QString& text) {
    // Add is disabled and the name cleared, so a new name must be typed before the next try; this
    // box shows a critical icon, the folder's box none.
    cabinetAdd_->setEnabled(false);
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, platform::kProgramTitle);
    cabinetName_->clear();
    focusIfPossible(cabinetName_);
}

void NewFolderDialog::refuseFolder(const QString& text) {
    folderAdd_->setEnabled(false);
    MsgBox(text, MsgButtons::OK, MsgIcon::None, platform::kProgramTitle);
    folderName_->clear();
    focusIfPossible(folderName_);
}

void NewFolderDialog::onCabinetAddClicked() {
    // A database error from the add goes first to RouteDamage, then to ShowDiskFull, and only when
    // neither takes it to a plain box with the error's description and source.
    if (going_ || !catalogue_.stillOpen(QStringLiteral("The cabinet cannot be added")))
        return;
    RunGuarded([this] {
        try {
            addCabinet();
        } catch (const engine::DbError& error) {
            // The cabinet add's own box: without number and line, and the add ends.
            if (!RouteDamage(error) &&
                !ShowDiskFull(error, QStringLiteral("the cabinet was not added")))
                MsgBox(platform::ErrorText{std::nullopt, std::nullopt, error.description(),
                                           error.source()}
                           .text(),
                       MsgButtons::OK, MsgIcon::None, platform::kProgramTitle);
        }
    });
}

void NewFolderDialog::addCabinet() {
    // The add is made from the cabinet page, so the identifier prepared next is the cabinet
    // page's, even after the folder tab was chosen in a catalogue without cabinets.
    folderPageActive_ = false;
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    const QString name = cabinetName_->text();
    // The name is checked with an empty parent, the cabinet level, before the catalogue is asked
    // whether the name is taken.
    if (const QString refusal = NewContainerNameRefusal(QString(), name); !refusal.isEmpty()) {
        refuseCabinet(refusal);
        return;
    }
    const QString key = ChildContainerKey(QString(), name);
    if (CabinetNameTaken(*db, name)) {
        refuseCabinet(ContainerNameTakenText(name));
        return;
    }
    // autoCabID sets cabinetDate_ to today just before the entry is built, so a dialog left open
    // past midnight registers the day of the add; the connection is then looked up again.
    autoCabID();
    db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    const ContainerEntry entry{name, cabinetDescription_->toPlainText(),
                               cabinetKeywords_->toPlainText(), state_.CurrentLoginName,
                               cabinetDate_};
    // An error thrown here reaches onCabinetAddClicked, and the fields keep what was typed.
    AddCabinetRow(*db, entry);

    if (state_.OpenWindows & open_window::Explorer) {
        // The new cabinet becomes the current folder and is listed (empty), so that what the
        // explorer lists is what its current folder says.
        AddExplorerNode(QString(), key, name);
        ListExplorerContainer(key);
        state_.TreeHasFocus = false;
    }
    // The command state is refreshed once the row exists, before the going_ check, so this happens
    // even if the dialog closed meanwhile.
    state_.refreshCommandState();
    if (going_)
        return;

    // Clearing the date box disables Add until autoCabID refills it below, and with the name empty
    // Add stays off until a new name is typed.
    cabinetName_->clear();
    cabinetDateBox_->clear();
    cabinetDescription_->clear();
    cabinetKeywords_->clear();
    autoCabID();
    focusIfPossible(cabinetName_);
    // The dialog is brought back to the front after the explorer updates.
    raise();
    activateWindow();
}

void NewFolderDialog::onFolderAddClicked() {
    if (going_ || !catalogue_.stillOpen(QStringLiteral("The folder cannot be added")))
        return;
    // Unlike the cabinet add, addFolder handles database errors itself, around the write.
    RunGuarded([this] { addFolder(); });
}

void NewFolderDialog::addFolder() {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    const QString name = folderName_->text();
    const QString location = locationKey_;
    // The name is checked against the rules for the chosen location before the location's own row
    // is looked for.
    if (const QString refusal = NewContainerNameRefusal(location, name); !refusal.isEmpty()) {
        refuseFolder(refusal);
        return;
    }
    const QString key = ChildContainerKey(location, name);
    // The typed entry stays when the location is gone; only another location can take it.
    const auto refuseLocation = [&] {
        folderAdd_->setEnabled(false);
        MsgBox(ContainerGoneText(location), MsgButtons::OK, MsgIcon::None, platform::kProgramTitle);
        ExplorerContainerGone();
        setLocation(QString());
    };
    // The location is checked here, before the name test, and again inside AddFolderRow, which
    // returns 0 when the row vanished in between.
    if (!ContainerRowExists(*db, location)) {
        refuseLocation();
        return;
    }
    if (FolderNameTaken(*db, location, name)) {
        refuseFolder(ContainerNameTakenText(name));
        return;
    }
    const ContainerEntry entry{name, folderDescription_->toPlainText(),
                               folderKeywords_->toPlainText(), state_.CurrentLoginName,
                               folderDate_};
    // added stays false when the write fails or the location vanished, and then the explorer and
    // the fields are left alone.
    bool added = false;
    bool locationGone = false;
    RunGuarded(
        [&] {
            // Another program may delete the location until the row is written: it is looked
            // at again inside the write.
            try {
                locationGone = AddFolderRow(*db, location, entry) == 0;
                added = !locationGone;
            } catch (const engine::DbError& error) {
                ShowWriteError(error, QStringLiteral("the folder was not added"), 2);
            }
        },
        2);
    if (locationGone)
        refuseLocation();
    if (!added)
        return;  // no node for a row that is not there, and the entry stays for another try

    if (state_.OpenWindows & open_window::Explorer) {
        // A node that cannot be added under the location shows an error box, and the location is
        // still listed again.
        if (!AddExplorerNode(location, key, name))
            platform::ShowErrorBox(
                {35601, 3, QStringLiteral("Element not found"), QStringLiteral("VYX")});
        state_.TreeHasFocus = false;
        // The parent location is listed, not the new folder, so the new folder shows among its
        // siblings.
        ListExplorerContainer(location);
    }
    state_.refreshCommandState();
    if (going_)
        return;

    // The location stays for the next folder; Add is turned off explicitly, and autoCabID puts
    // today's date back.
    folderName_->clear();
    folderDateBox_->clear();
    folderDescription_->clear();
    folderKeywords_->clear();
    folderAdd_->setEnabled(false);
    autoCabID();
    focusIfPossible(folderName_);
}

void NewFolderDialog::onPickLocationClicked() {
    if (going_)
        return;
    // What the picker leaves is read right after it closes; its close box leaves the location
    // as it was rather than whatever another window picked last.
    state_.PickedFolderPath = locationKey_;
    QString picked;
    // Whatever PickFolder returns replaces the location through setLocation, which rechecks Add.
    RunGuarded([&] { picked = PickFolder(state_, this); });
    if (going_)
        return;
    setLocation(picked);
}
