#include "views/search_window.h"

#include "app/app_state.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/shared_connection.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "views/container_keys.h"
#include "views/image_keys_icons.h"
#include "views/item_opener.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/search_query.h"
#include "views/folder_picker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimeEdit>

using platform::Twips;
using platform::TwipsRect;

namespace {

const char* const kWindowName = "frmOptions";
const QStringList kTypes = {QStringLiteral("All"), QStringLiteral("Electronic Files"),
                            QStringLiteral("Memo"), QStringLiteral("Internet Links")};
constexpr int kListTop = 3360;
constexpr int kListHeight = 3015;
constexpr int kTextLimit = 255;

QLabel* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(TwipsRect(x, y, w, 255));
    return l;
}

QComboBox* typeList(QWidget* frame, const char* name, int x, int y, int w) {
    auto* combo = new QComboBox(frame);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setGeometry(TwipsRect(x, y, w, 315));
    combo->setToolTip(QStringLiteral("Set type of object to search for."));
    combo->addItems(kTypes);
    combo->setCurrentIndex(0);
    label(frame, "Type:", 120, y + 40, x - 160);
    return combo;
}

// A multi-line box that takes at most `limit` characters.
QPlainTextEdit* limitedText(QWidget* frame, const char* name, const char* tip, int x, int y) {
    auto* box = new QPlainTextEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(TwipsRect(x, y, 2895 + (x == 1080 ? 120 : 0), 735));
    box->setToolTip(QString::fromUtf8(tip));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        if (text.size() > kTextLimit) {
            box->setPlainText(text.left(kTextLimit));
            box->moveCursor(QTextCursor::End);
        }
    });
    return box;
}

}  // namespace

frmOptions::frmOptions(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("Search"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    Command1 = new QPushButton(QStringLiteral("&Select Folder"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(360, 180, 1335, 375));
    SearchLoc = new QLabel(this);
    SearchLoc->setObjectName(QStringLiteral("SearchLoc"));
    SearchLoc->setGeometry(TwipsRect(1920, 240, 5415, 255));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(TwipsRect(240, 600, 6735, 400));
    for (const char* tab : {"&Name", "&Date", "&Keyword", "De&scription"})
        TabStrip1->addTab(QString::fromLatin1(tab));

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
        Frame1[i] = new QGroupBox(QString::fromLatin1(frames[i].title), this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        Frame1[i]->setGeometry(TwipsRect(480, 1080, 4815, 1815));
        if (*frames[i].tip)
            Frame1[i]->setToolTip(QString::fromUtf8(frames[i].tip));
        Frame1[i]->hide();
    }
    Combo[0] = typeList(Frame1[0], "Combo1", 1080, 240, 3015);
    Text1 = new QLineEdit(Frame1[0]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(1080, 1080, 3015, 285));
    Text1->setToolTip(
        QStringLiteral("Enter text in name to search for. Use \"*\" for wild character search."));
    label(Frame1[0], "Name:", 120, 1100, 900);

    Combo[1] = typeList(Frame1[1], "Combo2", 840, 360, 3375);
    label(Frame1[1], "From", 120, 880, 700);
    DTPickerFromDate = new QDateEdit(Frame1[1]);
    DTPickerFromDate->setObjectName(QStringLiteral("DTPickerFromDate"));
    DTPickerFromDate->setGeometry(TwipsRect(840, 840, 1575, 315));
    DTPickerFromDate->setToolTip(QStringLiteral("Start date."));
    DTPickerFromTime = new QTimeEdit(Frame1[1]);
    DTPickerFromTime->setObjectName(QStringLiteral("DTPickerFromTime"));
    DTPickerFromTime->setGeometry(TwipsRect(2640, 840, 1695, 315));
    label(Frame1[1], "To", 120, 1360, 700);
    DTPickerToDate = new QDateEdit(Frame1[1]);
    DTPickerToDate->setObjectName(QStringLiteral("DTPickerToDate"));
    DTPickerToDate->setGeometry(TwipsRect(840, 1320, 1575, 315));
    DTPickerToDate->setToolTip(QStringLiteral("End date."));
    DTPickerToTime = new QTimeEdit(Frame1[1]);
    DTPickerToTime->setObjectName(QStringLiteral("DTPickerToTime"));
    DTPickerToTime->setGeometry(TwipsRect(2640, 1320, 1695, 315));
    for (QDateEdit* date : {DTPickerFromDate, DTPickerToDate})
        date->setCalendarPopup(true);
    for (QTimeEdit* time : {DTPickerFromTime, DTPickerToTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    Combo[2] = typeList(Frame1[2], "Combo3", 1200, 360, 2895);
    label(Frame1[2], "Keywords", 120, 980, 1000);
    Text2 = limitedText(Frame1[2], "Text2",
                        "Enter text in keyword to search for. Use \"*\" for wild character search.",
                        1200, 960);
    Combo[3] = typeList(Frame1[3], "Combo4", 1080, 360, 3015);
    label(Frame1[3], "Description", 120, 980, 950);
    Text3 = limitedText(
        Frame1[3], "Text3",
        "Enter text in title/description to search for. Use \"*\" for wild character search.", 1080,
        960);

    Command2 = new QPushButton(QStringLiteral("&Find Now"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(5520, 1440, 1335, 375));
    Command3 = new QPushButton(QStringLiteral("&Clear"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(TwipsRect(5520, 2160, 1335, 375));
    for (QPushButton* button : {Command1, Command2, Command3})
        button->setAutoDefault(false);

    List1 = new KeyedList(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(TwipsRect(240, kListTop, 6975, kListHeight));
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->viewport()->installEventFilter(this);

    AddImageKeyPictures(ImageList3);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &ImageList3);

    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int tab) {
        showFrame(tab);
        if (tab == 1)
            resetDates();
    });
    connect(Command1, &QPushButton::clicked, this, &frmOptions::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOptions::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmOptions::Command3_Click);
    connect(List1, &QTreeWidget::itemDoubleClicked, this, [this] {
        platform::WaitPointer wait;
        OpenSelectedObjects(state_, *List1, ObjectIdColumn);
    });
    connect(List1->header(), &QHeaderView::sectionClicked, this, &frmOptions::List1_ColumnClick);

    // Load.
    state_.OpenWindows |= open_window::Search;
    RegisterStatusList(open_window::Search, List1, {1, 3, -1});
    showFrame(TabStrip1->currentIndex());
    fullHeight_ = Twips(6480);
    setFixedSize(Twips(7410), fullHeight_ - Twips(kListTop));
}

frmOptions::~frmOptions() {
    // Unload: the commands fall back to the explorer's lists.
    UnregisterStatusList(open_window::Search, List1);
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &ImageList3);
    state_.OpenWindows &= std::int16_t(~open_window::Search);
    state_.refreshCommandState();
}

void frmOptions::showFrame(int tab) {
    for (int i = 0; i < 4; ++i)
        Frame1[i]->setVisible(i == tab);
}

void frmOptions::resetDates() {
    const QDateTime now = platform::Now();
    DTPickerFromDate->setDate(now.date());
    DTPickerFromTime->setTime(now.time());
    DTPickerToDate->setDate(now.date().addDays(1));
    DTPickerToTime->setTime(now.time());
}

void frmOptions::listview() {
    List1->clearRows();
    const struct {
        const char* title;
        int width;
    } columns[] = {{"Name", 1500}, {"Status", 800}, {"Location", 1000}, {"Description", 4000},
                   {"", 0},        {"", 0},         {"ID", 0}};
    List1->setColumnCount(int(std::size(columns)));
    QStringList titles;
    for (const auto& column : columns)
        titles << QString::fromLatin1(column.title);
    List1->setHeaderLabels(titles);
    for (int i = 0; i < int(std::size(columns)); ++i) {
        List1->setColumnWidth(i, Twips(columns[i].width));
        List1->setColumnHidden(i, columns[i].width == 0);
    }
}

void frmOptions::Command1_Click() {
    // The picker reads the whole tree while it loads and lets its errors through; the click
    // then ends with the limit as it was.
    try {
        PickFolder(state_);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return;
    }
    SearchLoc->setText(state_.PickedFolderPath);
}

void frmOptions::Command2_Click() {
    platform::WaitPointer wait;
    Command2->setEnabled(false);
    Command1->setEnabled(false);
    const int tab = TabStrip1->currentIndex();
    showFrame(tab);
    listview();
    try {
        switch (tab) {
            case 0:
                if (!Text1->text().isEmpty())
                    findObject(QStringLiteral("objectname"), Text1->text(),
                               Combo[0]->currentText());
                break;
            case 1:
                findObjectByDate(QDateTime(DTPickerFromDate->date(), DTPickerFromTime->time()),
                                 QDateTime(DTPickerToDate->date(), DTPickerToTime->time()),
                                 Combo[1]->currentText());
                break;
            case 2:
                if (!Text2->toPlainText().isEmpty())
                    findObject(QStringLiteral("keywords"), Text2->toPlainText(),
                               Combo[2]->currentText());
                break;
            case 3:
                if (!Text3->toPlainText().isEmpty())
                    findObject(QStringLiteral("Description"), Text3->toPlainText(),
                               Combo[3]->currentText());
                break;
            default:
                break;
        }
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    Command2->setEnabled(true);
    Command1->setEnabled(true);
}

namespace {

// Lists the masters found; the window opens up whenever the query returned rows.
void display(AppState& state, KeyedList& list, const platform::ImageList& pictures,
             const SearchResult& result) {
    QList<QTreeWidgetItem*> rows;
    QSet<QString> keys;
    for (const SearchHit& hit : result.hits) {
        const QString key = ListRowKey(hit.objectId);
        if (list.row(key) || keys.contains(key))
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
        QTreeWidgetItem* row = KeyedList::makeRow(key, picture);
        row->setIcon(0, pictures.icon(picture));
        row->setText(0, hit.name);
        row->setText(2, hit.container);
        row->setText(3, hit.description);
        row->setText(ObjectIdColumn, QString::number(hit.objectId));
        rows << row;
    }
    list.addRows(rows);
    // The status of each row, read as the item-status routine reads it.
    for (const SearchHit& hit : result.hits)
        GetObjectStatus(state, hit.objectId, state.OpenWindows);
}

}  // namespace

void frmOptions::findObject(const QString& searchBy, const QString& searchFor,
                            const QString& filterBy) {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    showResult(SearchByText(*db, searchBy, searchFor, filterBy, SearchLoc->text()));
}

void frmOptions::showResult(const SearchResult& result) {
    // The window opens up whenever the query returned rows, also when none was a master of
    // the wanted type.
    if (result.queried == 0)
        return;
    display(state_, *List1, ImageList3, result);
    if (sorted_)
        List1->sortItems(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    setFixedSize(width(), fullHeight_);
    List1->show();
}

void frmOptions::findObjectByDate(const QDateTime& from, const QDateTime& to,
                                  const QString& filterBy) {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        showResult(SearchByDate(*db, from, to, filterBy, SearchLoc->text()));
    } catch (const engine::DbError& error) {
        platform::MsgBox(QString::number(error.number()) + QLatin1Char(':') + error.description());
    }
}

void frmOptions::Command3_Click() {
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    findNowOnEscape_ = true;
    setFixedSize(width(), fullHeight_ - Twips(kListHeight));
    List1->clearRows();
    List1->hide();
    SearchLoc->clear();
    resetDates();
}

void frmOptions::List1_ColumnClick(int column) {
    if (column == sortColumn_ && sorted_)
        descending_ = !descending_;
    sortColumn_ = column;
    sorted_ = true;
    List1->sortItems(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    List1->header()->setSortIndicatorShown(true);
    List1->header()->setSortIndicator(sortColumn_,
                                      descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint global = mouse->globalPosition().toPoint();
            QMetaObject::invokeMethod(
                this,
                [this, global] {
                    state_.TreeHasFocus = false;
                    state_.refreshCommandState();
                    if (state_.hooks.popupRightMenu)
                        state_.hooks.popupRightMenu(global);
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
    // No cancel button until Clear makes Find Now the one; Enter presses no default button.
    if (event->key() == Qt::Key_Escape) {
        if (findNowOnEscape_)
            Command2->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowSearchWindow(AppState& state, QWidget* owner) {
    frmOptions window(state, owner);
    window.exec();
}
