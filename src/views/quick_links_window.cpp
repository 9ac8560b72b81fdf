#include "views/quick_links_window.h"

#include "app/app_state.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/shared_connection.h"
#include "platform/fixed_form.h"
#include "platform/pointer.h"
#include "views/container_keys.h"
#include "views/image_keys_icons.h"
#include "views/item_opener.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

using platform::Twips;
using platform::TwipsRect;

namespace {

const char* const kWindowName = "addtofav";

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

void setFavourite(engine::Database& db, std::int32_t objectId, const QString& flag) {
    db.update(QStringLiteral("Object"), {{QStringLiteral("Favourite"), flag}},
              QStringLiteral("ObjectID = ?"), {objectId});
}

// The active list's selected rows other than folder rows; marks each with `mark`.
template <class Mark>
void markSelected(AppState& state, Mark mark) {
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    if (!db)
        return;
    KeyedList* list = nullptr;
    if (state.OpenWindows & open_window::Search)
        list = StatusList(open_window::Search);
    else if (state.OpenWindows & open_window::Explorer)
        list = StatusList(open_window::Explorer);
    if (!list)
        return;
    try {
        engine::Transaction transaction(*db);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            if (!row->isSelected() ||
                row->data(0, KeyedList::ImageKeyRole).toString() == image_key::Folder)
                continue;
            mark(*db, row->text(ObjectIdColumn).toInt());
        }
        transaction.commit();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
}

}  // namespace

addtofav::addtofav(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      state_(state) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("VYX QuickLinks"));
    resize(Twips(7155), Twips(4020));

    ListView1 = new KeyedList(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(TwipsRect(0, 120, 7095, 3255));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->viewport()->installEventFilter(this);
    const struct {
        const char* name;
        const char* text;
        int x;
        const char* tip;
    } buttons[] = {{"Command1", "&Open", 1320, "Press to open selected Quicklinks."},
                   {"Command2", "&Remove", 3026, "Press to remove from Quicklinks list."},
                   {"Command3", "Refresh", 4680, "Press to refresh Quinklinks list."}};
    QPushButton* made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = new QPushButton(QString::fromLatin1(buttons[i].text), this);
        made[i]->setObjectName(QString::fromLatin1(buttons[i].name));
        made[i]->setGeometry(TwipsRect(buttons[i].x, 3600, 1095, 375));
        made[i]->setToolTip(QString::fromLatin1(buttons[i].tip));
        made[i]->setAutoDefault(false);
    }
    Command1 = made[0];
    Command2 = made[1];
    Command3 = made[2];

    Fav_rt = new QMenu(this);
    Fav_rt->setObjectName(QStringLiteral("Fav_rt"));
    addFav_open = Fav_rt->addAction(QStringLiteral("Op&en"));
    addFav_open->setObjectName(QStringLiteral("addFav_open"));
    addFav_annotate = Fav_rt->addAction(QStringLiteral("&Annotate"));
    addFav_annotate->setObjectName(QStringLiteral("addFav_annotate"));
    Fav_rt->addSeparator();
    AddFav_remove = Fav_rt->addAction(QStringLiteral("Remo&ve"));
    AddFav_remove->setObjectName(QStringLiteral("AddFav_remove"));

    connect(Command1, &QPushButton::clicked, this, &addtofav::OpenSelectedQuickLinks);
    connect(Command2, &QPushButton::clicked, this, &addtofav::Remove);
    connect(Command3, &QPushButton::clicked, this, &addtofav::LoadQuickLinks);
    connect(addFav_open, &QAction::triggered, this, &addtofav::OpenSelectedQuickLinks);
    connect(addFav_annotate, &QAction::triggered, this, &addtofav::Annotate);
    connect(AddFav_remove, &QAction::triggered, this, &addtofav::Remove);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &addtofav::OpenSelectedQuickLinks);

    // Load.
    bottomMargin_ = height() - ListView1->height() - ListView1->y();
    buttonOffset_ = (bottomMargin_ - Command1->height()) / 2;
    platform::WaitPointer wait;
    AddImageKeyPictures(ImageList1);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &ImageList1);
    const struct {
        const char* title;
        int width;
    } columns[] = {{"Name ", 1500}, {"Type", 1500}, {"Description", 3000}, {"", 0}, {"", 0},
                   {"", 0},         {"ID", 0}};
    ListView1->setColumnCount(int(std::size(columns)));
    QStringList titles;
    for (const auto& column : columns)
        titles << QString::fromLatin1(column.title);
    ListView1->setHeaderLabels(titles);
    for (int i = 0; i < int(std::size(columns)); ++i) {
        ListView1->setColumnWidth(i, Twips(columns[i].width));
        ListView1->setColumnHidden(i, columns[i].width == 0);
    }
    LoadQuickLinks();
}

addtofav::~addtofav() {
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &ImageList1);
}

void addtofav::LoadQuickLinks() {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    ListView1->clearRows();
    try {
        const engine::RowSet rows = db->openRecordset(
            QStringLiteral("SELECT ObjectID, ObjectType, ObjectName, Type, Description, FilePath "
                           "FROM Object WHERE Favourite = 'Yes' COLLATE BINARY"));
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
            QTreeWidgetItem* item = KeyedList::makeRow(ListRowKey(row[0].toInt()), picture);
            item->setIcon(0, ImageList1.icon(picture));
            item->setText(0, text(row[2]));
            item->setText(1, typeText);
            item->setText(2, text(row[4]));
            item->setText(ObjectIdColumn, QString::number(row[0].toInt()));
            items << item;
        }
        ListView1->addRows(items);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    Command1->setEnabled(false);
    Command2->setEnabled(false);
}

void addtofav::OpenSelectedQuickLinks() {
    OpenSelectedObjects(state_, *ListView1, ObjectIdColumn);
}

void addtofav::Remove() {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    QStringList removed;
    try {
        engine::Transaction transaction(*db);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = ListView1->topLevelItem(i);
            if (!row->isSelected())
                continue;
            setFavourite(*db, row->text(ObjectIdColumn).toInt(), QString(""));
            removed << row->data(0, KeyedList::KeyRole).toString();
        }
        transaction.commit();
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return;
    }
    for (const QString& key : removed)
        ListView1->removeRow(key);
}

void addtofav::Annotate() {
    state_.SelectedObjectIDs.clear();
    if (!GetDatabase(state_, state_.CurrentDbPath))
        return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        if (ListView1->topLevelItem(i)->isSelected())
            state_.SelectedObjectIDs.push_back(
                ListView1->topLevelItem(i)->text(ObjectIdColumn).toInt());
    }
    if (state_.hooks.showAnnotations)
        state_.hooks.showAnnotations();
}

void addtofav::ListView1_Click() {
    QTreeWidgetItem* current = ListView1->currentItem();
    const bool enabled = ListView1->topLevelItemCount() > 0 && current && current->isSelected();
    for (QAction* action : {addFav_open, AddFav_remove, addFav_annotate})
        action->setEnabled(enabled);
    Command1->setEnabled(enabled);
    Command2->setEnabled(enabled);
}

bool addtofav::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport() && (event->type() == QEvent::MouseButtonRelease ||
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
                    ListView1_Click();
                    if (right)
                        Fav_rt->popup(global);
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void addtofav::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ListView1->resize(width() - Twips(100), height() - bottomMargin_);
    const int top = height() - bottomMargin_ + buttonOffset_ + buttonOffset_ / 2;
    const int spare = (width() - (Command1->width() + Command2->width() + Command3->width())) / 3;
    Command1->move(spare / 3, top);
    Command2->move(width() / 3 + spare / 3, top);
    Command3->move(2 * width() / 3 + spare / 3, top);
}

void Add_fav_Click(AppState& state) {
    markSelected(state,
                 [](engine::Database& db, std::int32_t id) { setFavourite(db, id, kFlagYes); });
}

void AddToFavourites_click(AppState& state) {
    markSelected(state, [](engine::Database& db, std::int32_t id) {
        const engine::RowSet row = db.openRecordset(
            QStringLiteral("SELECT MasterID FROM Object WHERE ObjectID = ?"), {id});
        if (row.recordCount() > 0 && !row.value(0).isNull())
            setFavourite(db, row.value(0).toInt(), kFlagYes);
    });
}

void ShowQuickLinks(AppState& state, QWidget* owner, bool modal) {
    static QPointer<addtofav> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (modal) {
        addtofav window(state, owner);
        open = &window;
        window.exec();
        return;
    }
    auto* window = new addtofav(state, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    open = window;
    window->show();
}
