#include "reminders/reminder_window.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_statement.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "operations/delete_item.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/keyboard_controls.h"
#include "platform/local_time.h"
#include "platform/message_box.h"
#include "platform/modal_loops.h"
#include "platform/window_place.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_rows.h"
#include "reminders/reminder_status.h"
#include "session/app_state.h"
#include "session/selected_object.h"
#include "session/shared_connection.h"
#include "views/date_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

using platform::TwipsButton;
using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

constexpr int kIdColumn = 2;

struct Setup {
    const char* caption;
    const char* subType;
    const char* colHeader2;
    const char* startLabel;
    const char* endLabel;
    const char* textLabel;
};

const Setup& setupOf(ReminderKind kind) {
    static const Setup reminders{"Reminders",       "Reminder",       "Reminder",
                                 "Start Reminding", "Stop Reminding", "Reminder"};
    static const Setup toDos{"To Do List",      "ToDo", "ToDo", "Starting Date",
                             "Completion Date", "To Do"};
    return kind == ReminderKind::Reminders ? reminders : toDos;
}

QStringList statusesOf(ReminderKind kind) {
    // The first entry is the empty status, a text of its own: chosen, it is stored as "".
    const QString empty = QStringLiteral("");
    if (kind == ReminderKind::Reminders)
        return {empty, reminder_status::Active, reminder_status::Stopped};
    return {empty, todo_status::Pending, todo_status::InProgress, todo_status::Suspended,
            todo_status::Completed};
}

QPointer<QObject>& heldIn(AppState& state, ReminderKind kind) {
    return kind == ReminderKind::Reminders ? state.ReminderWindow : state.ToDoWindow;
}

// The date a third of the list, the name the rest.
void sizeColumns(QTreeWidget& list) {
    // Before the list is first shown its viewport has no size of its own yet.
    const int width = list.isVisible() ? list.viewport()->width() : list.contentsRect().width();
    list.setColumnWidth(0, width / 3);
    list.setColumnWidth(1, width * 2 / 3);
    list.setColumnWidth(kIdColumn, 0);
}

}  // namespace

ReminderWindow::ReminderWindow(AppState& state, ReminderKind kind, QWidget* parent)
    // A dialog-type window: window managers keep it above the main window it belongs to, so a
    // click into the main window does not bury it where only the task switcher finds it again.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      kind_(kind) {
    const Setup& setup = setupOf(kind);
    setObjectName(QStringLiteral("frmReminder"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(setup.caption));
    subType_ = QString::fromLatin1(setup.subType);
    colHeader1_ = QStringLiteral("StartDate");
    colHeader2_ = QString::fromLatin1(setup.colHeader2);
    statuses_ = statusesOf(kind);
    setFixedSize(platform::Twips(7200), platform::Twips(5400));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ReminderList"));
    list_->setGeometry(TwipsRect(120, 120, 6960, 2160));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(3);
    list_->setHeaderLabels({colHeader1_, colHeader2_, QStringLiteral("ID")});
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    sizeColumns(*list_);  // also while nothing is listed

    TwipsCaption(this, QString::fromLatin1(setup.startLabel), 120, 2430, 1560, "lbStartDate");
    startBox_ = new QLineEdit(this);
    startBox_->setObjectName(QStringLiteral("txtStartDate"));
    startBox_->setGeometry(TwipsRect(1800, 2400, 2040, 315));
    startBox_->setToolTip(QStringLiteral("Start date of selected reminder/to-do."));
    startBox_->setReadOnly(true);
    startBox_->setEnabled(false);

    TwipsCaption(this, QString::fromLatin1(setup.endLabel), 120, 2850, 1560, "lbEndDate");
    endBox_ = new QLineEdit(this);
    endBox_->setObjectName(QStringLiteral("txtEndDate"));
    endBox_->setGeometry(TwipsRect(1800, 2820, 2040, 315));
    endBox_->setToolTip(QStringLiteral("End date of selected reminder/to-do."));
    endBox_->setEnabled(false);

    TwipsCaption(this, QStringLiteral("Status"), 4080, 2430, 840, "lbStatus");
    statusBox_ = new QComboBox(this);
    statusBox_->setObjectName(QStringLiteral("cbStatus"));
    statusBox_->setGeometry(TwipsRect(4920, 2400, 2160, 315));
    statusBox_->setToolTip(QStringLiteral("Current status, select to set new status."));
    statusBox_->setEditable(false);

    TwipsCaption(this, QString::fromLatin1(setup.textLabel), 120, 3270, 1560, "LbReminder");
    textBox_ = new QPlainTextEdit(this);
    textBox_->setObjectName(QStringLiteral("Reminder"));
    textBox_->setGeometry(TwipsRect(1800, 3240, 5280, 1320));
    textBox_->setToolTip(QStringLiteral("Description of selected reminder/to-do."));
    textBox_->setReadOnly(true);
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* properties = TwipsButton(this, "cmdProperties", "&Properties",
                                   "Press to view properties.", 120, 4800, 1335);
    auto* remove = TwipsButton(this, "cmdDelete", "&Delete",
                               "Press to delete selected reminder/to-do.", 1920, 4800, 1335);
    auto* refresh =
        TwipsButton(this, "cmdRefresh", "&Refresh", "Press to refresh list.", 3720, 4800, 1335);
    cancelButton_ =
        TwipsButton(this, "cmdCancel", "&Cancel", "Press to cancel and exit.", 5745, 4800, 1335);

    connect(list_, &QTreeWidget::itemClicked, this, &ReminderWindow::onRowClicked);
    // A row chosen by keys is shown as a clicked one is, so that the status box always writes
    // to the item whose details stand beside it.
    auto* keys = new platform::KeyboardChoice(*list_);
    keys->chosen = [this] { onRowClicked(selectedRow()); };
    keys->focusTaken = [this] {
        if (const QTreeWidgetItem* row = selectedRow(); row && rowId(row) != shownId_)
            onRowClicked(selectedRow());
    };
    // The user's choice only, once it settles: the selections DisplayReminder makes write
    // nothing, and neither does a status passed on the way with the arrow keys.
    statusChoice_ = new platform::SettledChoice(*statusBox_);
    statusChoice_->chosen = [this](int index) { onStatusChosen(index); };
    connect(properties, &QPushButton::clicked, this, &ReminderWindow::onPropertiesClicked);
    connect(remove, &QPushButton::clicked, this, &ReminderWindow::onDeleteClicked);
    connect(refresh, &QPushButton::clicked, this, &ReminderWindow::onRefreshClicked);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        close();
        if (main && main->isVisible()) {
            main->raise();
            main->activateWindow();
        }
    });

    state_.catalogueChanged.listen([this] { onCatalogueChanged(); }, this);
    // Only the window the state holds as open answers: one closing gives its rows up anyway.
    state_.reminderAdded.listen(
        [this](const QString& type) {
            if (type == subType_ && OpenReminderWindow(state_, kind_) == this)
                LoadReminderList();
        },
        this);
    state_.reminderSaved.listen(
        [this](const QString& type, std::int32_t masterId) {
            if (type != subType_ || OpenReminderWindow(state_, kind_) != this)
                return;
            const QList<QTreeWidgetItem*> selected = list_->selectedItems();
            if (selected.isEmpty())
                return;
            if (rowId(selected.front()) == masterId)
                DisplayReminder(masterId);
            else
                update();
        },
        this);
    state_.itemDeleted.listen(
        [this](std::int32_t objectId) {
            if (OpenReminderWindow(state_, kind_) != this)
                return;
            if (const int index = rowOf(objectId))
                RemoveReminder(index);
        },
        this);
}

std::int32_t ReminderWindow::rowId(const QTreeWidgetItem* row) {
    return row ? row->text(kIdColumn).toInt() : 0;
}

int ReminderWindow::rowOf(std::int32_t id) const {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (rowId(list_->topLevelItem(i)) == id)
            return i + 1;
    }
    return 0;
}

QTreeWidgetItem* ReminderWindow::selectedRow() const {
    const QList<QTreeWidgetItem*> rows = list_->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

void ReminderWindow::selectRow(int index) {
    QTreeWidgetItem* row = list_->topLevelItem(index - 1);
    if (!row)
        return;
    list_->setCurrentItem(row);
    row->setSelected(true);
    DisplayReminder(rowId(row));
}

void ReminderWindow::clearBoxes() {
    shownId_ = 0;
    shownRow_ = RowAsRead();
    startBox_->clear();
    endBox_->clear();
    textBox_->clear();
    shownStart_ = QDateTime();
    shownEnd_ = QDateTime();
}

void ReminderWindow::LoadReminderList() {
    // Until the reminders' indexes of a large file just opened are in, this query would read
    // the whole table in the window's thread: the list waits for them, as the ticker does.
    if (!state_.CurrentDbPath.isEmpty() && ReminderIndexesBeingBuilt(state_)) {
        if (!waitingForIndexes_) {
            waitingForIndexes_ = true;
            QTimer::singleShot(kIndexWaitStepMs, this, [this] {
                waitingForIndexes_ = false;
                if (!closing_ && !state_.CurrentDbPath.isEmpty())
                    LoadReminderList();
            });
        }
        return;
    }
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    const bool reminders = kind_ == ReminderKind::Reminders;
    try {
        const QDateTime now = platform::Now();
        // The texts pick the rows that may be current; the moments the clocks come to their
        // dates decide, as the status update decides.
        // Each row is read once, straight from the statement, and decided once: a list of
        // thousands of rows would otherwise spend more on converting and deciding than the
        // engine spends on reading. So the dates are decided and kept as the readings they are
        // (a date-time made of each looks up the time zone), and the status is compared as the
        // engine hands it over.
        struct ListedRow {
            std::int32_t id;
            QString name;
            ListDate start;
            ListDate end;
            bool toActivate;
            qint64 rowNumber;
        };
        std::vector<ListedRow> listedRows;
        bool anyCurrent = false;
        bool inEndOrder = true;
        const platform::ReadingsAgainst readings(now);
        const QByteArray active = reminder_status::Active.toUtf8();
        const QByteArray stopped = reminder_status::Stopped.toUtf8();
        const auto visit = [&](const engine::Statement& row) {
            const engine::StoredReading start = engine::StoredClockReadingOf(row.utf8(4));
            if (!start.isValid() || !readings.passed(start.date, start.time))
                return;
            const engine::StoredReading end = engine::StoredClockReadingOf(row.utf8(5));
            if (reminders && (!end.isValid() || !readings.toCome(end.date, end.time)))
                return;
            anyCurrent = true;
            // Masters only; an identifier that is no 32-bit whole number would stand for
            // another row.
            const std::optional<std::int32_t> held = HeldIdentifier(row.column(0));
            if (!held || HeldIdentifier(row.column(1)) != held)
                return;
            const QByteArrayView status = row.utf8(3);
            const ListDate endDate = ListDateOf(end.date, end.time);
            inEndOrder = inEndOrder && (listedRows.empty() || listedRows.back().end <= endDate);
            listedRows.push_back(
                {*held, row.text(2), ListDateOf(start.date, start.time), endDate,
                 reminders && !status.isNull() && status != stopped && status != active,
                 row.integer(6)});
        };
        if (reminders)
            ForEachCurrentReminderRow(*db, subType_, now, visit);
        else
            ForEachCurrentToDoRow(*db, subType_, now, todo_status::Completed, visit);
        // The rows come in the order of their ends' texts, which is their order as readings
        // unless another tool stored some in another form.
        if (!inEndOrder) {
            std::stable_sort(listedRows.begin(), listedRows.end(),
                             [](const ListedRow& a, const ListedRow& b) { return a.end < b.end; });
        }
        list_->clear();
        if (anyCurrent) {
            list_->setHeaderLabels({colHeader1_, colHeader2_, QStringLiteral("ID")});
            sizeColumns(*list_);
            std::vector<std::pair<std::int32_t, qint64>> toActivate;  // identifier, row number
            QList<QTreeWidgetItem*> items;
            items.reserve(qsizetype(listedRows.size()));
            // Rows in the order of their ends often share a start: its text is made once and
            // shared.
            ListDate shownStart = kNoListDate;
            QString startText;
            // Each item starts as a copy of one that has all three columns, whose texts it shares
            // until it sets its own: an item filled column by column grows its lists each time.
            QTreeWidgetItem columns;
            for (int column = 0; column <= kIdColumn; ++column)
                columns.setText(column, QString());
            for (const ListedRow& row : listedRows) {
                if (row.start != shownStart || items.isEmpty()) {
                    shownStart = row.start;
                    startText = DateText(row.start);
                }
                auto* item = new QTreeWidgetItem(columns);
                item->setText(0, startText);
                item->setText(1, row.name);
                item->setText(kIdColumn, QString::number(row.id));
                items << item;
                if (row.toActivate)
                    toActivate.emplace_back(row.id, row.rowNumber);
            }
            // Added at once: one by one, the view would lay itself out for each.
            list_->addTopLevelItems(items);
            // Each written only while it is still the row listed.
            std::vector<RowAsRead> activated;
            for (const auto& [id, rowNumber] : toActivate) {
                const std::optional<RowAsRead> read = ReadRowAsRead(*db, id);
                if (read && read->rowNumber == rowNumber)
                    activated.push_back(*read);
            }
            // The list is complete before anything else runs. A write may show a box, during
            // which the window can go.
            QPointer<ReminderWindow> self(this);
            AppState& state = state_;
            for (const RowAsRead& row : activated)
                SetObjectStatus(state, row, reminder_status::Active, false, false);
            if (!self || closing_)
                return;
        }
        if (list_->topLevelItemCount() > 0)
            selectRow(1);
        else
            DisplayReminder(0);
    } catch (const engine::DbError& error) {
        if (!RouteDamage(error))
            platform::MsgBox(
                QString::number(error.number()) + QStringLiteral(":") + error.description(),
                platform::MsgButtons::OK, platform::MsgIcon::None);
    }
}

void ReminderWindow::DisplayReminder(std::int32_t ObjID) {
    // A status stepped to for the item shown so far is not written to the next one.
    statusChoice_->discard();
    clearBoxes();
    if (ObjID == 0)
        return;
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        const engine::RowSet row = ReadShownReminderRow(*db, ObjID);
        if (row.recordCount() == 0)
            return;
        shownId_ = ObjID;
        shownRow_ = RowAsReadAt(row.rows().front(), kShownReminderRowAsRead);
        shownStart_ =
            platform::DueMoment(engine::StoredClockReading(row[QStringLiteral("ObjDate1")]));
        shownEnd_ =
            platform::DueMoment(engine::StoredClockReading(row[QStringLiteral("ObjDate2")]));
        startBox_->setText(DateText(row[QStringLiteral("ObjDate1")]));
        endBox_->setText(DateText(row[QStringLiteral("ObjDate2")]));
        textBox_->setPlainText(row[QStringLiteral("Description")].toString());
        if (statuses_.isEmpty())
            return;
        statusBox_->clear();
        statusBox_->addItems(statuses_);
        statusBox_->setCurrentIndex(0);
        const QVariant status = row[QStringLiteral("FilePath")];
        if (!status.isNull()) {
            const int found = statusBox_->findText(status.toString(),
                                                   Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (found >= 0)
                statusBox_->setCurrentIndex(found);
        }
    } catch (const engine::DbError&) {
        // What could be read is shown.
    }
}

void ReminderWindow::RemoveReminder(int index) {
    delete list_->takeTopLevelItem(index - 1);
    const int count = list_->topLevelItemCount();
    if (count == 0) {
        DisplayReminder(0);
        return;
    }
    selectRow(std::min(index, count));
}

void ReminderWindow::onRowClicked(QTreeWidgetItem* row) {
    if (row && row->isSelected())
        DisplayReminder(rowId(row));
}

void ReminderWindow::onStatusChosen(int index) {
    const QTreeWidgetItem* row = selectedRow();
    if (!row || index < 0 || shownId_ == 0 || closing_)
        return;
    // The status box belongs to the item shown: a row selected whose details are not shown yet
    // gets nothing of it.
    const std::int32_t id = shownId_;
    if (rowId(row) != id)
        return;
    const RowAsRead shown = shownRow_;
    QPointer<ReminderWindow> self(this);
    // A status that could not be written is not left on show: the stored one is shown again.
    if (!ChooseObjectStatus(state_, shown, statusBox_->itemText(index)) && self && !closing_)
        DisplayReminder(id);
}

void ReminderWindow::onPropertiesClicked() {
    const QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    // The row chosen now is the one acted on, whatever is selected once the dialog closes.
    const std::int32_t id = rowId(row);
    state_.SelectedObjectIDs = {id};
    QPointer<ReminderWindow> self(this);
    // Through the main window, which owns the dialog and guards its handlers.
    state_.showProperties();
    if (!self || closing_)
        return;
    DisplayReminder(id);
    const int index = rowOf(id);
    if (index == 0)
        return;
    const QDateTime now = platform::Now();
    // An item that is gone has no dates and leaves the list.
    const bool current =
        shownStart_.isValid() && shownEnd_.isValid() && shownStart_ <= now && shownEnd_ >= now;
    if (current)
        list_->topLevelItem(index - 1)->setText(0, startBox_->text());
    else
        RemoveReminder(index);
}

void ReminderWindow::onRefreshClicked() {
    // The statuses are brought up to date first, so that the list shows them.
    QPointer<ReminderWindow> self(this);
    UpdateReminderStatus(state_, subType_);
    if (!self || closing_)
        return;
    LoadReminderList();
}

void ReminderWindow::onDeleteClicked() {
    const QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    // Taken before the question: events run while it is asked, and may change the selection.
    // The row deleted is the one whose details are on show.
    if (rowId(row) != shownId_)
        DisplayReminder(rowId(row));
    if (shownId_ == 0 || rowId(row) != shownId_)
        return;
    const RowAsRead chosen = shownRow_;
    QPointer<ReminderWindow> self(this);
    const platform::MsgAnswer answer =
        platform::MsgBox(QStringLiteral("Permanently delete the Reminder?"),
                         platform::MsgButtons::OKCancel, platform::MsgIcon::Information);
    if (!self || closing_ || answer != platform::MsgAnswer::OK)
        return;
    // The item goes from every list that shows it, this window's included.
    DeleteItem(state_, SelectedObject(chosen.id, chosen.type, chosen.container, chosen.name,
                                      chosen.rowNumber));
}

void ReminderWindow::onCatalogueChanged() {
    // Nothing of the catalogue that was current may stay on show or be acted on.
    list_->clear();
    clearBoxes();
    statusBox_->clear();
    if (reloadQueued_ || closing_)
        return;
    reloadQueued_ = true;
    // The notice comes while the connection is being switched; the new catalogue is listed once
    // that is done.
    QTimer::singleShot(0, this, [this] {
        reloadQueued_ = false;
        if (closing_)
            return;
        if (!state_.CurrentDbPath.isEmpty()) {
            LoadReminderList();
            return;
        }
        // A lost catalogue is found in the middle of things: under the Properties dialog or a
        // box that this window opened, or under long work. The window stays, empty, until they
        // are over, and then goes, unless a catalogue is current again by then.
        AppState* state = &state_;
        platform::WhenNoModalLoop(
            this,
            [this] {
                if (closing_)
                    return;
                if (!state_.CurrentDbPath.isEmpty()) {
                    LoadReminderList();
                    return;
                }
                close();  // deleted later, from the event loop
                // The command states were set while the window was still open; its View item
                // follows them again.
                state_.refreshCommandState();
            },
            [state] { return state->operationInProgress(); });
    });
}

bool ReminderWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && !closing_ && !selectedRow() &&
        list_->topLevelItemCount() > 0)
        selectRow(1);
    return handled;
}

void ReminderWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReminderWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    QPointer<QObject>& held = heldIn(state_, kind_);
    if (held == this)
        held = nullptr;
    if (menuItem_)
        menuItem_->setEnabled(true);
    event->accept();
}

ReminderWindow* OpenReminderWindow(const AppState& state, ReminderKind kind) {
    return qobject_cast<ReminderWindow*>(
        (kind == ReminderKind::Reminders ? state.ReminderWindow : state.ToDoWindow).data());
}

void OpenOrShowReminderWindow(AppState& state, ReminderKind kind, QAction* item, QWidget* parent) {
    if (OpenReminderWindow(state, kind))
        return;
    QPointer<ReminderWindow> window = new ReminderWindow(state, kind, parent);
    heldIn(state, kind) = window.data();
    window->setMenuItem(item);
    if (item)
        item->setEnabled(false);
    UpdateReminderStatus(state, window->subType());
    if (!window)
        return;
    window->LoadReminderList();
    if (!window)
        return;
    // Inside the main window's work area, clear of its menu bar and toolbar: the reminders at
    // the left, the to-dos at the right, so that both can be open side by side.
    if (parent)
        platform::PlaceInside(*window, *parent,
                              kind == ReminderKind::Reminders ? Qt::AlignLeft : Qt::AlignRight);
    window->show();
}
