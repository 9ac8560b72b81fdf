#include "views/quick_links_window.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/favourite_rows.h"
#include "catalogue/favourite_write.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/keyboard_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/image_keys_icons.h"
#include "views/item_list.h"
#include "views/item_opener.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"

#include <QKeyEvent>

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

using platform::Twips;
using platform::TwipsRect;

namespace {

const char* const kWindowName = "addtofav";

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// Rows kept in the list carry the engine's row number they were listed with.
constexpr int kRowNumberRole = Qt::UserRole + 7;

// Tells the user of the rows another program changed since they were read, in one box.
void tellChanged(const std::vector<RowAsRead>& changed) {
    if (changed.empty())
        return;
    QStringList texts;
    for (const RowAsRead& row : changed)
        texts << ChangedByAnotherProgramText(row.container + row.name);
    platform::MsgBox(texts.join(QLatin1Char('\n')), platform::MsgButtons::OK,
                     platform::MsgIcon::Information);
}

// The active list's selected rows other than folder rows, each given to `read` for the row to
// mark (nullopt for none), marked as read, in one transaction that checks them still so.
template <class Read>
void markSelected(AppState& state, Read read) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    ItemList* list = nullptr;
    if (state.OpenWindows & open_window::Search)
        list = StatusList(open_window::Search);
    else if (state.OpenWindows & open_window::Explorer)
        list = StatusList(open_window::Explorer);
    if (!list)
        return;
    std::vector<RowAsRead> changed;
    try {
        std::vector<RowAsRead> rows;
        for (const int row : list->selectedRows()) {
            if (list->imageKey(row) == image_key::Folder)
                continue;
            if (const std::optional<RowAsRead> found = read(*db, list->objectId(row)))
                rows.push_back(*found);
        }
        changed = WriteFavourite(*db, rows, kFlagYes);
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the items were not added to QuickLinks"));
        return;
    }
    tellChanged(changed);
}

}  // namespace

QuickLinksWindow::QuickLinksWindow(AppState& state, QWidget* parent)
    // A dialog-type window, as the Search and reminder windows are: window managers keep it
    // above the main window it belongs to, so a click into the main window does not bury it.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      state_(state),
      catalogue_(state) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("VYX QuickLinks"));
    resize(Twips(7155), Twips(4020));

    list_ = new KeyedList(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setGeometry(TwipsRect(0, 120, 7095, 3255));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    // A row chosen by keys enables Open and Remove as a click does; the Menu key and Shift+F10
    // give the right-click menu at the focused row.
    auto* keys = new platform::KeyboardChoice(*list_);
    keys->chosen = [this] { onListClicked(); };
    keys->focusTaken = keys->chosen;
    keys->menuAsked = [this](const QPoint& global) {
        onListClicked();
        menu_->popup(global);
    };
    const struct {
        const char* name;
        const char* text;
        int x;
        const char* tip;
    } buttons[] = {{"Command1", "&Open", 1320, "Press to open selected Quicklinks."},
                   {"Command2", "&Remove", 3026, "Press to remove from Quicklinks list."},
                   {"Command3", "Refresh", 4680, "Press to refresh Quinklinks list."}};
    QPushButton* made[3];
    for (int i = 0; i < 3; ++i)
        made[i] =
            platform::TwipsButton(this, buttons[i].name, QString::fromLatin1(buttons[i].text),
                                  QString::fromLatin1(buttons[i].tip), buttons[i].x, 3600, 1095);
    openButton_ = made[0];
    removeButton_ = made[1];
    refreshButton_ = made[2];

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("Fav_rt"));
    openAction_ = menu_->addAction(QStringLiteral("Op&en"));
    openAction_->setObjectName(QStringLiteral("addFav_open"));
    annotateAction_ = menu_->addAction(QStringLiteral("&Annotate"));
    annotateAction_->setObjectName(QStringLiteral("addFav_annotate"));
    menu_->addSeparator();
    removeAction_ = menu_->addAction(QStringLiteral("Remo&ve"));
    removeAction_->setObjectName(QStringLiteral("AddFav_remove"));

    connect(openButton_, &QPushButton::clicked, this, &QuickLinksWindow::OpenSelectedQuickLinks);
    connect(removeButton_, &QPushButton::clicked, this, &QuickLinksWindow::removeSelected);
    connect(refreshButton_, &QPushButton::clicked, this, &QuickLinksWindow::LoadQuickLinks);
    connect(openAction_, &QAction::triggered, this, &QuickLinksWindow::OpenSelectedQuickLinks);
    connect(annotateAction_, &QAction::triggered, this, &QuickLinksWindow::annotateSelected);
    connect(removeAction_, &QAction::triggered, this, &QuickLinksWindow::removeSelected);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            &QuickLinksWindow::OpenSelectedQuickLinks);

    // Load.
    bottomMargin_ = height() - list_->height() - list_->y();
    buttonOffset_ = (bottomMargin_ - openButton_->height()) / 2;
    platform::WaitPointer wait;
    AddImageKeyPictures(images_);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &images_);
    const platform::ListColumn columns[] = {{"Name ", 1500}, {"Type", 1500}, {"Description", 3000},
                                            {"", 0},         {"", 0},        {"", 0},
                                            {"ID", 0}};
    list_->setColumnCount(int(std::size(columns)));
    platform::SetUpListColumns(*list_, columns);
    // The rows are one catalogue's: in any other their identifiers name other rows, or none.
    // Once another catalogue is current, or none, the window goes, as it does when the New
    // dialog connects to a file it made.
    state_.catalogueChanged.listen([this] { onCatalogueChanged(); }, this);
    LoadQuickLinks();
    // The window opens on its first row, current and selected, as though it had been clicked:
    // Enter, Open and Remove act on it at once, by the keyboard as by the mouse.
    if (QTreeWidgetItem* first = list_->topLevelItem(0)) {
        list_->setCurrentItem(first);
        onListClicked();
    }
}

void QuickLinksWindow::onCatalogueChanged() {
    if (catalogue_.isCurrent())
        return;
    list_->clearRows();
    openButton_->setEnabled(false);
    removeButton_->setEnabled(false);
    // The notice may come inside one of this window's own handlers (its file found gone, say).
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

QuickLinksWindow::~QuickLinksWindow() {
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &images_);
}

void QuickLinksWindow::LoadQuickLinks() {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    // The rows shown from now on are this catalogue's.
    catalogue_.follow();
    list_->clearRows();
    try {
        const engine::RowSet rows = ReadQuickLinkRows(*db);
        QList<QTreeWidgetItem*> items;
        for (const auto& row : rows.rows()) {
            const QString type = text(row[1]);
            QString picture;
            QString typeText;
            if (type == object_type::InternetLinks) {
                picture = image_key::Internet;
                typeText = object_type::InternetLinks;
            } else if (type == object_type::ElectronicFiles) {
                picture = platform::GetFileIconKey(text(row[5]), QString::fromLatin1(kWindowName));
                typeText = text(row[3]);
            } else if (type == object_type::Memo) {
                picture = image_key::Memo;
                typeText = text(row[3]).isEmpty() ? object_type::Memo : text(row[3]);
            } else {
                continue;  // a cabinet or folder is no QuickLink
            }
            // An identifier that is no 32-bit whole number would stand for another row.
            const std::optional<std::int32_t> id = HeldIdentifier(row[0]);
            if (!id)
                continue;
            QTreeWidgetItem* item = KeyedList::makeRow(ListRowKey(*id), picture);
            item->setIcon(0, images_.icon(picture));
            item->setText(0, text(row[2]));
            item->setText(1, typeText);
            item->setText(2, text(row[4]));
            item->setText(ObjectIdColumn, QString::number(*id));
            item->setData(ObjectIdColumn, kRowNumberRole, row[6].toLongLong());
            items << item;
        }
        list_->addRows(items);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    openButton_->setEnabled(false);
    removeButton_->setEnabled(false);
}

void QuickLinksWindow::OpenSelectedQuickLinks() {
    if (!catalogue_.stillOpen(QStringLiteral("The QuickLinks cannot be opened")))
        return;
    OpenSelectedObjects(state_, *list_, ObjectIdColumn);
}

void QuickLinksWindow::removeSelected() {
    if (!catalogue_.stillOpen(QStringLiteral("The QuickLinks cannot be removed")))
        return;
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    // Each row as it is now, if it is still the one listed; the write checks it still so.
    std::vector<RowAsRead> rows;
    std::vector<RowAsRead> changed;
    std::vector<RowAsRead> written;
    try {
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list_->topLevelItem(i);
            if (!row->isSelected())
                continue;
            const std::int32_t id = row->text(ObjectIdColumn).toInt();
            const qint64 listed = row->data(ObjectIdColumn, kRowNumberRole).toLongLong();
            const std::optional<RowAsRead> read = ReadRowAsRead(*db, id);
            if (read && read->rowNumber == listed)
                rows.push_back(*read);
            else
                changed.push_back({id, listed, QString(), row->text(0), QString()});
        }
        const std::vector<RowAsRead> left = WriteFavourite(*db, rows, QString(""));
        for (const RowAsRead& row : rows) {
            const bool kept = std::any_of(left.begin(), left.end(), [&](const RowAsRead& other) {
                return other.rowNumber == row.rowNumber;
            });
            (kept ? changed : written).push_back(row);
        }
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the items were not removed from QuickLinks"));
        return;
    }
    for (const RowAsRead& row : written)
        list_->removeRow(ListRowKey(row.id));
    tellChanged(changed);
}

void QuickLinksWindow::annotateSelected() {
    if (!catalogue_.stillOpen(QStringLiteral("The QuickLinks cannot be annotated")))
        return;
    state_.SelectedObjectIDs.clear();
    if (!GetDatabase(state_, state_.CurrentDbPath))
        return;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (list_->topLevelItem(i)->isSelected())
            state_.SelectedObjectIDs.push_back(
                list_->topLevelItem(i)->text(ObjectIdColumn).toInt());
    }
    if (state_.hooks.showAnnotations)
        state_.hooks.showAnnotations();
}

void QuickLinksWindow::onListClicked() {
    QTreeWidgetItem* current = list_->currentItem();
    const bool enabled = list_->topLevelItemCount() > 0 && current && current->isSelected();
    for (QAction* action : {openAction_, removeAction_, annotateAction_})
        action->setEnabled(enabled);
    openButton_->setEnabled(enabled);
    removeButton_->setEnabled(enabled);
}

bool QuickLinksWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && (event->type() == QEvent::MouseButtonRelease ||
                                         event->type() == QEvent::MouseButtonPress)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool right = mouse->button() == Qt::RightButton;
        const bool press = event->type() == QEvent::MouseButtonPress;
        // A left click counts once the list took it; the right button acts on its press.
        if ((right && press) || (!right && !press)) {
            const QPoint global = mouse->globalPosition().toPoint();
            QMetaObject::invokeMethod(
                this,
                [this, right, global] {
                    onListClicked();
                    if (right)
                        menu_->popup(global);
                },
                Qt::QueuedConnection);
        }
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on a row is its double click.
            QMetaObject::invokeMethod(
                this, [this] { OpenSelectedQuickLinks(); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QuickLinksWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    list_->resize(width() - Twips(100), height() - bottomMargin_);
    const int top = height() - bottomMargin_ + buttonOffset_ + buttonOffset_ / 2;
    const int spare =
        (width() - (openButton_->width() + removeButton_->width() + refreshButton_->width())) / 3;
    openButton_->move(spare / 3, top);
    removeButton_->move(width() / 3 + spare / 3, top);
    refreshButton_->move(2 * width() / 3 + spare / 3, top);
}

void AddRowsToQuickLinks(AppState& state) {
    markSelected(state,
                 [](engine::Database& db, std::int32_t id) { return ReadRowAsRead(db, id); });
}

void AddMastersToQuickLinks(AppState& state) {
    markSelected(state, [](engine::Database& db, std::int32_t id) { return MasterAsRead(db, id); });
}

void ShowQuickLinks(AppState& state, QWidget* owner, bool modal) {
    static QPointer<QuickLinksWindow> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (modal) {
        QuickLinksWindow window(state, owner);
        open = &window;
        window.exec();
        return;
    }
    auto* window = new QuickLinksWindow(state, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    open = window;
    window->show();
}
