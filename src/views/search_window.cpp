#include "views/search_window.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/keyboard_controls.h"
#include "platform/local_time.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/typed_dates.h"
#include "platform/window_place.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/compact_item.h"
#include "views/container_keys.h"
#include "views/folder_picker.h"
#include "views/image_keys_icons.h"
#include "views/item_list.h"
#include "views/item_opener.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/search_query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimeEdit>

#include <algorithm>
#include <optional>

using platform::Twips;
using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

const char* const kWindowName = "frmOptions";
const QStringList kTypes = {QStringLiteral("All"), QStringLiteral("Electronic Files"),
                            QStringLiteral("Memo"), QStringLiteral("Internet Links")};
constexpr int kListTop = 3360;
constexpr int kListHeight = 3015;
constexpr int kTextLimit = 255;

QComboBox* typeList(QWidget* frame, const char* name, int x, int y, int w) {
    auto* combo = new QComboBox(frame);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setGeometry(TwipsRect(x, y, w, 315));
    combo->setToolTip(QStringLiteral("Set type of object to search for."));
    combo->addItems(kTypes);
    combo->setCurrentIndex(0);
    TwipsCaption(frame, "Type:", 120, y + 40, x - 160);
    return combo;
}

// A multi-line box that takes at most `limit` characters.
QPlainTextEdit* limitedText(QWidget* frame, const char* name, const char* tip, int x, int y) {
    auto* box = new QPlainTextEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(TwipsRect(x, y, 2895 + (x == 1080 ? 120 : 0), 735));
    box->setToolTip(QString::fromUtf8(tip));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A search text, not a document: Tab goes on to the next control and Enter (caught by the
    // window) runs Find Now, as in the Name box.
    box->setTabChangesFocus(true);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        if (text.size() > kTextLimit) {
            box->setPlainText(text.left(kTextLimit));
            box->moveCursor(QTextCursor::End);
        }
    });
    return box;
}

// The Search window while it is open; it is modal, so there is at most one.
QPointer<SearchWindow> openSearchWindow;

}  // namespace

SearchWindow::SearchWindow(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state),
      catalogue_(state) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("Search"));
    openSearchWindow = this;
    setAttribute(Qt::WA_DeleteOnClose, false);

    selectFolderButton_ = new QPushButton(QStringLiteral("&Select Folder"), this);
    selectFolderButton_->setObjectName(QStringLiteral("Command1"));
    selectFolderButton_->setGeometry(TwipsRect(360, 180, 1335, 375));
    searchLocationLabel_ = new QLabel(this);
    searchLocationLabel_->setObjectName(QStringLiteral("SearchLoc"));
    searchLocationLabel_->setGeometry(TwipsRect(1920, 240, 5415, 255));

    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    tabStrip_->setGeometry(TwipsRect(240, 600, 6735, 400));
    for (const char* tab : {"&Name", "&Date", "&Keyword", "De&scription"})
        tabStrip_->addTab(QString::fromLatin1(tab));

    const struct {
        const char* title;
        const char* tip;
    } frames[4] = {
        {"By Name", "Enter full name, partial name with wild card caharacter."},
        {"By registration dates.", "Enter start and end date to search by registration dates."},
        {"By keywords", ""},
        {"By description", "Enter full or partial title/description with wild card caharacter."},
    };
    for (int i = 0; i < 4; ++i) {
        pages_[i] = new QGroupBox(QString::fromLatin1(frames[i].title), this);
        pages_[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        pages_[i]->setGeometry(TwipsRect(480, 1080, 4815, 1815));
        if (*frames[i].tip)
            pages_[i]->setToolTip(QString::fromUtf8(frames[i].tip));
        pages_[i]->hide();
    }
    typeBoxes_[0] = typeList(pages_[0], "Combo1", 1080, 240, 3015);
    nameBox_ = new QLineEdit(pages_[0]);
    nameBox_->setObjectName(QStringLiteral("Text1"));
    nameBox_->setGeometry(TwipsRect(1080, 1080, 3015, 285));
    nameBox_->setToolTip(
        QStringLiteral("Enter text in name to search for. Use \"*\" for wild character search."));
    TwipsCaption(pages_[0], "Name:", 120, 1100, 900);

    typeBoxes_[1] = typeList(pages_[1], "Combo2", 840, 360, 3375);
    TwipsCaption(pages_[1], "From", 120, 880, 700);
    fromDateBox_ = new QDateEdit(pages_[1]);
    fromDateBox_->setObjectName(QStringLiteral("DTPickerFromDate"));
    fromDateBox_->setGeometry(TwipsRect(840, 840, 1575, 315));
    fromDateBox_->setToolTip(QStringLiteral("Start date."));
    fromTimeBox_ = new QTimeEdit(pages_[1]);
    fromTimeBox_->setObjectName(QStringLiteral("DTPickerFromTime"));
    fromTimeBox_->setGeometry(TwipsRect(2640, 840, 1695, 315));
    TwipsCaption(pages_[1], "To", 120, 1360, 700);
    toDateBox_ = new QDateEdit(pages_[1]);
    toDateBox_->setObjectName(QStringLiteral("DTPickerToDate"));
    toDateBox_->setGeometry(TwipsRect(840, 1320, 1575, 315));
    toDateBox_->setToolTip(QStringLiteral("End date."));
    toTimeBox_ = new QTimeEdit(pages_[1]);
    toTimeBox_->setObjectName(QStringLiteral("DTPickerToTime"));
    toTimeBox_->setGeometry(TwipsRect(2640, 1320, 1695, 315));
    for (QDateEdit* date : {fromDateBox_, toDateBox_}) {
        date->setCalendarPopup(true);
        platform::TakeDatesTypedWhole(*date);
    }
    for (QTimeEdit* time : {fromTimeBox_, toTimeBox_})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    typeBoxes_[2] = typeList(pages_[2], "Combo3", 1200, 360, 2895);
    TwipsCaption(pages_[2], "Keywords", 120, 980, 1000);
    keywordsBox_ = limitedText(
        pages_[2], "Text2",
        "Enter text in keyword to search for. Use \"*\" for wild character search.", 1200, 960);
    typeBoxes_[3] = typeList(pages_[3], "Combo4", 1080, 360, 3015);
    TwipsCaption(pages_[3], "Description", 120, 980, 950);
    descriptionBox_ = limitedText(
        pages_[3], "Text3",
        "Enter text in title/description to search for. Use \"*\" for wild character search.", 1080,
        960);

    findNowButton_ = new QPushButton(QStringLiteral("&Find Now"), this);
    findNowButton_->setObjectName(QStringLiteral("Command2"));
    findNowButton_->setGeometry(TwipsRect(5520, 1440, 1335, 375));
    clearButton_ = new QPushButton(QStringLiteral("&Clear"), this);
    clearButton_->setObjectName(QStringLiteral("Command3"));
    clearButton_->setGeometry(TwipsRect(5520, 2160, 1335, 375));
    for (QPushButton* button : {selectFolderButton_, findNowButton_, clearButton_})
        button->setAutoDefault(false);

    list_ = new ItemList(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setGeometry(TwipsRect(240, kListTop, 6975, kListHeight));
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    keywordsBox_->installEventFilter(this);
    descriptionBox_->installEventFilter(this);
    // The Menu key and Shift+F10 give the right-click menu at the focused result.
    auto* listKeys = new platform::KeyboardChoice(*list_);
    listKeys->menuAsked = [this](const QPoint& global) { onListRightPressed(global); };

    AddImageKeyPictures(images_);
    list_->setPictures(&images_);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &images_);

    connect(tabStrip_, &QTabBar::currentChanged, this, [this](int tab) {
        showFrame(tab);
        if (tab == 1)
            resetDates();
    });
    connect(selectFolderButton_, &QPushButton::clicked, this, &SearchWindow::onSelectFolderClicked);
    connect(findNowButton_, &QPushButton::clicked, this, &SearchWindow::onFindNowClicked);
    connect(clearButton_, &QPushButton::clicked, this, &SearchWindow::onClearClicked);
    connect(list_, &ItemList::rowDoubleClicked, this, &SearchWindow::openSelectedResults);
    connect(list_->header(), &QHeaderView::sectionClicked, this,
            &SearchWindow::onListColumnClicked);

    // Load.
    state_.OpenWindows |= open_window::Search;
    RegisterStatusList(open_window::Search, list_, {1, 3, -1});
    showFrame(tabStrip_->currentIndex());
    fullHeight_ = Twips(6480);
    setFixedSize(Twips(7410), fullHeight_ - Twips(kListTop));
    // What is typed first is the name to search for.
    nameBox_->setFocus(Qt::OtherFocusReason);
}

namespace {

// `path` with `oldKey` in front replaced by `newKey`, as the catalogue matches a path beneath a
// container (a literal prefix, the letters A to Z without regard to case); none when `path` does
// not begin with `oldKey`.
std::optional<QString> movedPath(const QString& path, const QString& oldKey,
                                 const QString& newKey) {
    if (oldKey.isEmpty() || path.size() < oldKey.size() ||
        engine::CollationFolded(path.left(oldKey.size())) != engine::CollationFolded(oldKey))
        return std::nullopt;
    return newKey + path.mid(oldKey.size());
}

}  // namespace

void RenameSearchLocations(const QString& oldKey, const QString& newKey) {
    SearchWindow* window = openSearchWindow.data();
    if (!window)
        return;
    constexpr int kLocationColumn = 2;
    for (int row = 0; row < window->list_->rowCount(); ++row) {
        if (const auto moved = movedPath(window->list_->text(row, kLocationColumn), oldKey, newKey))
            window->list_->setText(row, kLocationColumn, *moved);
    }
    if (const auto moved = movedPath(window->searchLocation_, oldKey, newKey))
        window->setSearchLocation(*moved);
}

SearchWindow::~SearchWindow() {
    // Unload: the commands fall back to the explorer's lists.
    UnregisterStatusList(open_window::Search, list_);
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &images_);
    state_.OpenWindows &= std::int16_t(~open_window::Search);
    state_.refreshCommandState();
}

void SearchWindow::showFrame(int tab) {
    for (int i = 0; i < 4; ++i)
        pages_[i]->setVisible(i == tab);
}

void SearchWindow::resetDates() {
    const QDateTime now = platform::Now();
    fromDateBox_->setDate(now.date());
    fromTimeBox_->setTime(now.time());
    toDateBox_->setDate(now.date().addDays(1));
    toTimeBox_->setTime(now.time());
}

void SearchWindow::resetList() {
    list_->clearRows();
    if (!columnWidths_.empty()) {
        // The columns are as the first search set them; only their widths are set again.
        for (int i = 0; i < int(columnWidths_.size()); ++i)
            list_->setColumnWidth(i, columnWidths_[size_t(i)]);
        return;
    }
    const platform::ListColumn columns[] = {
        {"Name", 1500}, {"Status", 800}, {"Location", 1000}, {"Description", 4000},
        {"", 0},        {"", 0},         {"ID", 0}};
    platform::SetUpListColumns(*list_, columns);
    // Wide enough for a name, a status and a location of the usual length.
    FitColumnToSamples(*list_, 0, {QStringLiteral("Annual report 2026 draft")});
    FitColumnToSamples(*list_, 1, {QStringLiteral("In Progress")});
    FitColumnToSamples(*list_, 2, {QStringLiteral("Documents\\2026\\Receipts\\")});
    for (int i = 0; i < int(std::size(columns)); ++i)
        columnWidths_.push_back(list_->columnWidth(i));
}

void SearchWindow::onSelectFolderClicked() {
    if (!catalogue_.stillOpen(QStringLiteral("No folder can be picked")))
        return;
    // The picker reads the whole tree while it loads and lets its errors through; the click
    // then ends with the limit as it was.
    try {
        PickFolder(state_);
    } catch (const engine::DbError& error) {
        ShowReadFailure(state_, error);
        return;
    }
    setSearchLocation(state_.PickedFolderPath);
}

void SearchWindow::setSearchLocation(const QString& containerKey) {
    searchLocation_ = containerKey;
    searchLocationLabel_->setText(ShownText(containerKey));
}

void SearchWindow::onFindNowClicked() {
    if (!catalogue_.stillOpen(QStringLiteral("The search cannot be made")))
        return;
    platform::WaitPointer wait;
    findNowButton_->setEnabled(false);
    selectFolderButton_->setEnabled(false);
    const int tab = tabStrip_->currentIndex();
    showFrame(tab);
    resetList();
    // Damage met by the search is asked about once, as its repair, and the repaired file is
    // searched again (from an empty list).
    ReadRepairingDamage(state_, [&](engine::Database&) {
        list_->clearRows();
        switch (tab) {
            case 0:
                if (!nameBox_->text().isEmpty())
                    findObject(QStringLiteral("objectname"), nameBox_->text(),
                               typeBoxes_[0]->currentText());
                break;
            case 1:
                // The ends as typed: both in the hour the clocks skip, they still take in the
                // dates stored between them.
                findObjectByDate(platform::ClockReading(fromDateBox_->date(), fromTimeBox_->time()),
                                 platform::ClockReading(toDateBox_->date(), toTimeBox_->time()),
                                 typeBoxes_[1]->currentText());
                break;
            case 2:
                if (!keywordsBox_->toPlainText().isEmpty())
                    findObject(QStringLiteral("keywords"), keywordsBox_->toPlainText(),
                               typeBoxes_[2]->currentText());
                break;
            case 3:
                if (!descriptionBox_->toPlainText().isEmpty())
                    findObject(QStringLiteral("Description"), descriptionBox_->toPlainText(),
                               typeBoxes_[3]->currentText());
                break;
            default:
                break;
        }
    });
    findNowButton_->setEnabled(true);
    selectFolderButton_->setEnabled(true);
}

namespace {

// Lists the masters found; the window opens up whenever the query returned rows.
void display(AppState& state, ItemList& list, const SearchResult& result) {
    std::vector<ListRow> rows;
    rows.reserve(result.hits.size());
    QSet<QString> keys;
    keys.reserve(qsizetype(result.hits.size()));
    for (const SearchHit& hit : result.hits) {
        // The status as the item-status routine gives it, from the fields the search read
        // with the row; the explorer's row of the item is brought up to date with it, and the
        // new row takes it before it joins the list.
        const QString status = ShowObjectStatus(
            state,
            {hit.objectId, hit.objectType, hit.name, hit.status, hit.published, hit.restored,
             hit.storedFilePath, hit.description, hit.type, hit.objDate1},
            std::int16_t(state.OpenWindows & open_window::Explorer));
        const QString key = ListRowKey(hit.objectId);
        if (list.row(key) >= 0 || keys.contains(key))
            continue;
        keys.insert(key);
        QString picture;
        if (hit.objectType == object_type::ElectronicFiles)
            picture = platform::GetFileIconKey(hit.filePath, QStringLiteral("frmOptions"));
        else if (hit.objectType == object_type::Memo)
            picture = image_key::Memo;
        else if (hit.objectType == object_type::InternetLinks)
            picture = image_key::Internet;
        else if (hit.objectType == object_type::Folder)
            picture = image_key::Folder;
        else if (hit.objectType == object_type::Cabinet)
            picture = image_key::Cabinet;
        ListRow row;
        row.objectId = hit.objectId;
        row.setImageKey(picture);
        // A container path another program made megabytes long shows its start, as the other
        // cells do.
        row.setTexts({hit.name, status, ShownText(hit.container), hit.description});
        rows.push_back(std::move(row));
    }
    list.addRows(std::move(rows));
}

}  // namespace

void SearchWindow::findObject(const QString& searchBy, const QString& searchFor,
                              const QString& filterBy) {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    showResult(SearchByText(*db, searchBy, searchFor, filterBy, searchLocation_));
}

void SearchWindow::showResult(const SearchResult& result) {
    // The window opens up whenever the query returned rows, also when none was a master of
    // the wanted type.
    if (result.queried == 0)
        return;
    display(state_, *list_, result);
    if (sorted_)
        list_->sortRows(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    setFixedSize(width(), fullHeight_);
    list_->show();
    // With a large font or scale the opened window may reach below the screen: it moves up,
    // and where the screen is too low for it the list gives up height, so that the whole
    // window can be seen.
    if (isVisible())
        platform::FitOnScreen(*this, list_);
}

void SearchWindow::findObjectByDate(const QDateTime& from, const QDateTime& to,
                                    const QString& filterBy) {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        showResult(SearchByDate(*db, from, to, filterBy, searchLocation_));
    } catch (const engine::DbError& error) {
        if (IsDamageMet(state_, error))
            throw;  // asked about as its repair by the search
        platform::MsgBox(QString::number(error.number()) + QLatin1Char(':') + error.description());
    }
}

void SearchWindow::onClearClicked() {
    selectFolderButton_->setEnabled(true);
    findNowButton_->setEnabled(true);
    findNowOnEscape_ = true;
    setFixedSize(width(), fullHeight_ - Twips(kListHeight));
    list_->clearRows();
    list_->hide();
    setSearchLocation(QString());
    resetDates();
}

void SearchWindow::onListColumnClicked(int column) {
    if (column == sortColumn_ && sorted_)
        descending_ = !descending_;
    sortColumn_ = column;
    sorted_ = true;
    list_->sortRows(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setSortIndicator(sortColumn_,
                                      descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void SearchWindow::openSelectedResults() {
    platform::WaitPointer wait;
    OpenSelectedObjects(state_, *list_);
}

void SearchWindow::onListRightPressed(const QPoint& global) {
    state_.TreeHasFocus = false;
    state_.refreshCommandState();
    if (state_.hooks.popupRightMenu)
        state_.hooks.popupRightMenu(global);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint global = mouse->globalPosition().toPoint();
            QMetaObject::invokeMethod(
                this, [this, global] { onListRightPressed(global); }, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == list_) {
            // Enter on a result is its double click.
            QMetaObject::invokeMethod(
                this, [this] { openSelectedResults(); }, Qt::QueuedConnection);
            return true;
        }
        if (enter && (watched == keywordsBox_ || watched == descriptionBox_)) {
            if (findNowButton_->isEnabled())
                findNowButton_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// A focused button that Enter presses itself, as Qt's dialogs do with auto-default buttons.
bool pressesItself(QWidget* focused) {
    const auto* button = qobject_cast<QPushButton*>(focused);
    return button && button->autoDefault();
}

}  // namespace

void SearchWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window as its close box does, until Clear makes Find Now the cancel
    // button; Enter presses Find Now, the button the window is for.
    if (event->key() == Qt::Key_Escape && findNowOnEscape_) {
        findNowButton_->click();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !pressesItself(focusWidget())) {
        if (findNowButton_->isEnabled())
            findNowButton_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowSearchWindow(AppState& state, QWidget* owner) {
    SearchWindow window(state, owner);
    window.exec();
}
