#include "views/explorer_window.h"

#include "app/app_state.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/shared_connection.h"
#include "catalogue/stored_path.h"
#include "platform/error_text.h"
#include "platform/fixed_form.h"
#include "platform/pointer.h"
#include "views/container_keys.h"
#include "views/date_text.h"
#include "views/explorer_rows.h"
#include "views/image_keys_icons.h"
#include "views/item_opener.h"
#include "views/item_rows.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/tree_nodes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

using platform::Twips;

namespace {

bool leftForAnotherWindow(const QFocusEvent* event) {
    return event->reason() == Qt::PopupFocusReason ||
           event->reason() == Qt::ActiveWindowFocusReason;
}

constexpr int kNodeKeyRole = Qt::UserRole;
constexpr int kNodeImageRole = Qt::UserRole + 1;
constexpr int kNodeTagRole = Qt::UserRole + 2;
const char* const kWindowName = "Form1";

QString keyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kNodeKeyRole).toString() : QString();
}

// True when the window was deleted or is going: a handler that let events run, showed a box or
// asked for the database (which closes the explorer when the file has gone) stops there.
bool stopped(const QPointer<Form1>& form) {
    return !form || form->isGoing();
}

// Tree nodes sort by their text without regard to letter case, as the catalogue orders names.
class Node : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

const struct {
    const char* title;
    int width;  // twips
} kColumns[] = {{"Name", 2000},        {"Status", 1000}, {"Date", 1500}, {"Type", 1250},
                {"Description", 6000}, {"", 0},          {"ID", 0}};

}  // namespace

Form1::Form1(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("Scrivory"));
    resize(Twips(11400), Twips(7560));

    Label1 = new QLabel(QStringLiteral("All Cabinets"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(platform::TwipsRect(120, 120, 1695, 255));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(platform::TwipsRect(2400, 120, 3855, 255));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setGeometry(platform::TwipsRect(0, 360, 2055, 3735));
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setDragDropMode(QAbstractItemView::NoDragDrop);
    TreeView1->setAcceptDrops(false);

    ImgSplitter = new QWidget(this);
    ImgSplitter->setObjectName(QStringLiteral("ImgSplitter"));
    ImgSplitter->setGeometry(platform::TwipsRect(2040, 120, 135, 3615));
    ImgSplitter->setCursor(Qt::SplitHCursor);
    ImgSplitter->setToolTip(QStringLiteral("Resize the controls"));

    List1 = new KeyedList(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(platform::TwipsRect(2160, 360, 4215, 3735));
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Picsplitter = new QWidget(this);
    Picsplitter->setObjectName(QStringLiteral("Picsplitter"));
    Picsplitter->setGeometry(platform::TwipsRect(6240, 120, 135, 3735));
    Picsplitter->setAutoFillBackground(true);
    Picsplitter->setBackgroundRole(QPalette::Dark);
    Picsplitter->hide();

    AddImageKeyPictures(ImageList1);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &ImageList1);

    for (QObject* watched :
         {static_cast<QObject*>(TreeView1), static_cast<QObject*>(TreeView1->viewport()),
          static_cast<QObject*>(List1), static_cast<QObject*>(List1->viewport()),
          static_cast<QObject*>(ImgSplitter)})
        watched->installEventFilter(this);
    // These handlers list, ask for the database or show boxes, any of which may close the
    // window; they run from the event loop, not inside the control's own handling of the event.
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        QMetaObject::invokeMethod(
            this, [this, key = keyOf(item)] { TreeView1_Collapse(key); }, Qt::QueuedConnection);
    });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        QMetaObject::invokeMethod(
            this, [this, key = keyOf(item)] { TreeView1_Expand(key); }, Qt::QueuedConnection);
    });
    connect(List1, &QTreeWidget::itemDoubleClicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { List1_DblClick(); }, Qt::QueuedConnection);
    });
    connect(List1->header(), &QHeaderView::sectionClicked, this, &Form1::List1_ColumnClick,
            Qt::QueuedConnection);

    // Load: the explorer is open from here on.
    state_.OpenWindows |= open_window::Explorer;
    WindowActive = true;
    TreeView1->setSortingEnabled(true);
    TreeView1->sortByColumn(0, Qt::AscendingOrder);
    List1->setColumnCount(int(std::size(kColumns)));
    QStringList titles;
    for (const auto& column : kColumns)
        titles << QString::fromLatin1(column.title);
    List1->setHeaderLabels(titles);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        List1->setColumnWidth(i, Twips(kColumns[i].width));
        List1->setColumnHidden(i, kColumns[i].width == 0);
    }
    RegisterStatusList(open_window::Explorer, List1, {1, 4, 2});

    if (!state_.CurrentDbPath.isEmpty()) {
        if (!buildTree(true))
            return;
        state_.refreshCommandState();
        if (TreeView1->topLevelItemCount() > 0)
            Label2->setText(TreeView1->topLevelItem(0)->text(0) + QLatin1Char('\\'));
    }
}

Form1::~Form1() {
    Unload();
}

void Form1::Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    ++listing_;  // a listing still running ends without filling the list
    // The program is told first that the explorer is gone, then recomputes.
    ExplorerUnloading(this);
    UnregisterStatusList(open_window::Explorer, List1);
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &ImageList1);
    TreeView1->clear();
    List1->clearRows();
    state_.OpenWindows &= std::int16_t(~open_window::Explorer);
    state_.refreshCommandState();
}

void Form1::closeEvent(QCloseEvent* event) {
    Unload();
    QWidget::closeEvent(event);
}

QString Form1::currentFolder() const {
    return Label2->text();
}
void Form1::setCurrentFolder(const QString& key) {
    Label2->setText(key);
}

QTreeWidgetItem* Form1::node(const QString& key) const {
    if (key.isEmpty())
        return nullptr;
    QTreeWidgetItemIterator it(TreeView1);
    for (; *it; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* Form1::addContainerNode(const QString& parentKey, const QString& key,
                                         const QString& text) {
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = node(parentKey);
        if (!parent)
            return nullptr;
    }
    auto* item = parent ? new Node(parent) : new Node(TreeView1);
    item->setText(0, text);
    item->setData(0, kNodeKeyRole, key);
    item->setData(0, kNodeTagRole, parent ? QStringLiteral("Folder") : QStringLiteral("Cabinet"));
    setImage(item, parent ? image_key::Folder : image_key::Cabinet);
    return item;
}

bool Form1::listContainer(const QString& key) {
    if (unloaded_)
        return false;
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    if (key == Label2->text()) {
        treeclick(item);
        return true;
    }
    TreeView1->setCurrentItem(item);
    item->setSelected(true);
    const Listing listing = listAsCurrent(item);
    if (listing == Listing::Overtaken || listing == Listing::Gone)
        return true;  // the later listing, or nothing, decides
    Sorted = false;
    List1->header()->setSortIndicatorShown(false);
    return true;
}

QString Form1::imageOf(QTreeWidgetItem* item) const {
    return item ? item->data(0, kNodeImageRole).toString() : QString();
}

void Form1::setImage(QTreeWidgetItem* item, const QString& imageKey) {
    if (!item)
        return;
    item->setData(0, kNodeImageRole, imageKey);
    item->setIcon(0, ImageList1.icon(imageKey));
}

bool Form1::buildTree(bool letEventsRun) {
    if (state_.CurrentDbPath.isEmpty())
        return false;
    const QPointer<Form1> self(this);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (stopped(self) || !db)
        return false;
    std::vector<TreeNodeRow> rows;
    try {
        rows = ReadTreeNodes(*db);
    } catch (const engine::DbError& error) {
        // The tree stays empty, but not silently: an empty tree would pass for an empty
        // catalogue.
        ShowDbError(error);
        return !stopped(self);
    }
    if (letEventsRun && !rows.empty()) {
        platform::ProcessPendingEvents();
        if (stopped(self))
            return false;
    }
    TreeView1->setSortingEnabled(false);
    QHash<QString, QTreeWidgetItem*> byKey;
    for (const TreeNodeRow& row : rows) {
        QTreeWidgetItem* parent = row.cabinet ? nullptr : byKey.value(row.parentKey);
        if (!row.cabinet && !parent)
            continue;
        auto* item = parent ? new Node(parent) : new Node(TreeView1);
        item->setText(0, row.text);
        item->setData(0, kNodeKeyRole, row.key);
        item->setData(0, kNodeTagRole,
                      row.cabinet ? QStringLiteral("Cabinet") : QStringLiteral("Folder"));
        setImage(item, row.cabinet ? image_key::Cabinet : image_key::Folder);
        byKey.insert(row.key, item);
    }
    TreeView1->setSortingEnabled(true);
    TreeView1->sortByColumn(0, Qt::AscendingOrder);
    return true;
}

void Form1::Clear() {
    ++listing_;
    List1->clearRows();
    TreeView1->clear();
}

void Form1::InitDisplay() {
    if (unloaded_)
        return;
    Clear();
    if (state_.CurrentDbPath.isEmpty()) {
        state_.refreshCommandState();
        return;
    }
    const QPointer<Form1> self(this);
    if (!buildTree(false) || stopped(self))
        return;
    if (QTreeWidgetItem* first = TreeView1->topLevelItem(0)) {
        if (!selectAndList(first))
            return;
    }
    if (state_.hooks.refreshReminders)
        state_.hooks.refreshReminders();
    if (stopped(self))
        return;
    state_.refreshCommandState();
}

void Form1::ListCurrentFolder() {
    if (unloaded_)
        return;
    QTreeWidgetItem* current = node(Label2->text());
    if (!current)
        current = TreeView1->topLevelItem(0);
    if (!current)
        return;
    const QPointer<Form1> self(this);
    if (!selectAndList(current) || stopped(self))
        return;
    state_.refreshCommandState();
}

bool Form1::selectAndList(QTreeWidgetItem* item) {
    const QString key = keyOf(item);
    const Listing listing = listAsCurrent(item);
    if (listing == Listing::Gone)
        return false;
    if (listing == Listing::Overtaken)
        return true;  // the later listing chose the node
    if (QTreeWidgetItem* listed = node(key)) {
        TreeView1->setCurrentItem(listed);
        listed->setSelected(true);
    }
    state_.TreeHasFocus = true;
    return true;
}

Form1::Listing Form1::listAsCurrent(QTreeWidgetItem* item) {
    const QString key = keyOf(item);
    const Listing listing = treeclick(item);
    // An overtaken listing leaves the current folder and the pictures to the one that
    // overtook it, so that the label, the list and the open-folder picture name one node.
    if (listing == Listing::Overtaken || listing == Listing::Gone)
        return listing;
    previousNodeFix(key);
    // Events ran while listing: the node is found again by its key.
    if (QTreeWidgetItem* listed = node(key); listed && imageOf(listed) != image_key::Cabinet)
        setImage(listed, image_key::OpenFolder);
    Label2->setText(key);
    return listing;
}

Form1::Listing Form1::treeclick(QTreeWidgetItem* item) {
    if (unloaded_)
        return Listing::Gone;
    if (!item)
        return Listing::Failed;
    // Read before events run: the node may be gone afterwards.
    const QString key = keyOf(item);
    const int listing = ++listing_;
    List1->clearRows();
    platform::WaitPointer wait;
    const QPointer<Form1> self(this);
    platform::ProcessPendingEvents();
    if (stopped(self))
        return Listing::Gone;
    // Another listing began while events ran: that one fills the list.
    if (listing != listing_)
        return Listing::Overtaken;

    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (stopped(self))
        return Listing::Gone;
    if (!db)
        return Listing::Failed;
    if (SortDescending)
        Sorted = false;
    std::vector<ItemRow> rows;
    try {
        const QString catalogue = state_.CurrentDbPath;
        rows = ReadContainerRows(*db, key, SortDescending, [&catalogue](const QString& stored) {
            return !ExistingFilePath(ResolveItemPath(catalogue, stored)).isEmpty();
        });
    } catch (const engine::DbError& error) {
        // The list stays empty, and says why: it would pass for an empty container.
        ShowDbError(error);
        return stopped(self) ? Listing::Gone : Listing::Failed;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const ItemRow& row : rows)
        items << MakeExplorerRow(row, ImageList1);
    List1->addRows(items);
    if (Sorted)
        List1->sortItems(SortKey, SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    List1->header()->setSortIndicatorShown(Sorted);
    return Listing::Done;
}

void Form1::previousNodeFix(const QString& selectedPath) {
    QTreeWidgetItem* previous = node(Label2->text());
    if (!previous || imageOf(previous) == image_key::Cabinet)
        return;
    if (selectedPath == Label2->text())
        setImage(previous, image_key::OpenFolder);
    else if (imageOf(previous) == image_key::OpenFolder)
        setImage(previous, image_key::Folder);
}

void Form1::NodeClick() {
    if (unloaded_)
        return;
    state_.TreeHasFocus = true;
    QTreeWidgetItem* selected = TreeView1->currentItem();
    const QString selectedPath = keyOf(selected);
    if (selected && selectedPath != Label2->text()) {
        const Listing listing = listAsCurrent(selected);
        if (listing == Listing::Overtaken || listing == Listing::Gone)
            return;  // the later listing, or nothing, decides
        Sorted = false;
        List1->header()->setSortIndicatorShown(false);
    } else {
        previousNodeFix(selectedPath);
    }
    state_.refreshCommandState();
}

void Form1::Node_refresh(const QString&) {
    if (unloaded_)
        return;
    List1->clearRows();
    if (TreeView1->topLevelItemCount() == 0)
        return;
    if (!TreeView1->currentItem())
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    treeclick(TreeView1->currentItem());
}

void Form1::TreeView1_Release(Qt::MouseButton button, bool onNode, const QPoint& global) {
    if (unloaded_)
        return;
    // The right-click menu is for a node that is selected (highlighted) when the button comes
    // up, not for the empty area beside or below the nodes.
    QTreeWidgetItem* selected = TreeView1->currentItem();
    const bool menu = onNode && selected && selected->isSelected();
    const QPointer<Form1> self(this);
    TreeView1_Click();
    if (stopped(self))
        return;
    if (button == Qt::RightButton) {
        if (menu && state_.hooks.popupRightMenu)
            state_.hooks.popupRightMenu(global);
    } else {
        NodeClick();
    }
}

void Form1::TreeView1_Click() {
    if (QTreeWidgetItem* selected = TreeView1->currentItem())
        selected->setSelected(true);
    state_.TreeHasFocus = true;
    state_.refreshCommandState();
}

void Form1::TreeView1_Collapse(const QString& collapsedKey) {
    if (unloaded_)
        return;
    QTreeWidgetItem* collapsed = node(collapsedKey);
    if (!collapsed)
        return;
    const QString selectedPath = keyOf(TreeView1->currentItem());
    if (Label2->text() != selectedPath) {
        List1->clearRows();
        const Listing listing = treeclick(collapsed);
        if (listing == Listing::Overtaken || listing == Listing::Gone)
            return;
        collapsed = node(collapsedKey);
    }
    previousNodeFix(selectedPath);
    if (collapsed && imageOf(collapsed) != image_key::Cabinet)
        setImage(collapsed,
                 collapsedKey == selectedPath ? image_key::OpenFolder : image_key::Folder);
    Label2->setText(selectedPath);
}

void Form1::TreeView1_Expand(const QString& expandedKey) {
    if (unloaded_)
        return;
    QTreeWidgetItem* expanded = node(expandedKey);
    QTreeWidgetItem* selected = TreeView1->currentItem();
    if (state_.TreeHasFocus && selected && expanded && expanded->text(0) == selected->text(0))
        state_.refreshCommandState();
}

void Form1::TreeView1_LostFocus() {
    if (unloaded_)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != TreeView1 && isAncestorOf(focus) && TreeView1->currentItem())
        TreeView1->currentItem()->setSelected(false);
}

void Form1::List1_Click(bool onRow) {
    if (unloaded_)
        return;
    state_.TreeHasFocus = false;
    if (!onRow && List1->currentItem())
        List1->currentItem()->setSelected(false);
    state_.refreshCommandState();
}

void Form1::List1_MouseDown(Qt::MouseButton button, const QPoint& global) {
    if (unloaded_)
        return;
    if (QTreeWidgetItem* selected = TreeView1->currentItem())
        selected->setSelected(false);
    state_.TreeHasFocus = false;
    const QPointer<Form1> self(this);
    state_.refreshCommandState();
    if (stopped(self))
        return;
    if (button == Qt::RightButton && state_.hooks.popupRightMenu)
        state_.hooks.popupRightMenu(global);
}

void Form1::List1_LostFocus(bool toAnotherWindow) {
    if (unloaded_)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!toAnotherWindow && focus && focus != List1 && isAncestorOf(focus))
        List1->clearSelection();
    state_.refreshCommandState();
}

void Form1::List1_DblClick() {
    if (unloaded_)
        return;
    platform::WaitPointer wait;
    const QPointer<Form1> self(this);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (stopped(self) || !db)
        return;
    QTreeWidgetItem* current = List1->currentItem();
    if (List1->topLevelItemCount() > 0 && current) {
        if (IsContainerImage(current->data(0, KeyedList::ImageKeyRole).toString())) {
            try {
                const engine::RowSet folder = db->openRecordset(
                    QStringLiteral(
                        "SELECT ObjectContainer, ObjectName FROM Object WHERE ObjectID = ?"),
                    {current->text(ObjectIdColumn).toInt()});
                const QString key = folder[QStringLiteral("ObjectContainer")].toString() +
                                    folder[QStringLiteral("ObjectName")].toString() +
                                    QLatin1Char('\\');
                const auto noNode = [] {
                    return engine::DbError(
                        91, QStringLiteral("Object variable or With block variable not set"),
                        QStringLiteral("VYX"));
                };
                QTreeWidgetItem* target = node(key);
                if (!target)
                    throw noNode();
                const Listing listing = treeclick(target);
                if (listing == Listing::Overtaken || listing == Listing::Gone)
                    return;
                Label2->setText(key);
                target = node(key);  // events ran while listing
                if (!target)
                    throw noNode();
                if (QTreeWidgetItem* parent = target->parent()) {
                    parent->setExpanded(true);
                    if (imageOf(parent) == image_key::OpenFolder)
                        setImage(parent, image_key::Folder);
                }
                target->setExpanded(true);
                setImage(target, image_key::OpenFolder);
                TreeView1->setCurrentItem(target);
            } catch (const engine::DbError& error) {
                platform::RestoreDefaultPointer();
                platform::ShowErrorBox(
                    {error.number(), std::nullopt, error.description(), error.source()});
            }
        } else {
            OpenSelectedObjects(state_, *List1, ObjectIdColumn);
        }
    }
    if (stopped(self))
        return;
    state_.refreshCommandState();
}

void Form1::List1_ColumnClick(int column) {
    if (unloaded_)
        return;
    if (column == SortKey && Sorted)
        SortDescending = !SortDescending;
    SortKey = column;
    if (column == 0) {
        SortDescending = !SortDescending;
        if (treeclick(TreeView1->currentItem()) == Listing::Gone)
            return;
        Sorted = false;
    } else {
        Sorted = true;
        List1->sortItems(SortKey, SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    List1->header()->setSortIndicatorShown(Sorted);
    List1->header()->setSortIndicator(SortKey,
                                      SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

ExplorerSnapshot Form1::snapshot() const {
    ExplorerSnapshot snap;
    snap.loaded = true;
    snap.hasRows = List1->topLevelItemCount() > 0;
    for (QTreeWidgetItem* row : List1->selectedItems()) {
        ++snap.selectedRows;
        if (IsContainerImage(row->data(0, KeyedList::ImageKeyRole).toString()))
            snap.selectionHasFolder = true;
        else
            snap.selectionHasItem = true;
    }
    QTreeWidgetItem* selected = TreeView1->currentItem();
    snap.nodeSelected = selected && selected->isSelected();
    snap.nodeIsCabinet = selected && imageOf(selected) == image_key::Cabinet;
    if (QTreeWidgetItem* current = List1->currentItem())
        snap.currentRowId = current->text(ObjectIdColumn).toInt();
    return snap;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (unloaded_)
        return QWidget::eventFilter(watched, event);
    if (watched == ImgSplitter) {
        splitterEvent(event);
        return false;
    }
    if (watched == TreeView1->viewport() && type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onNode = TreeView1->itemAt(mouse->position().toPoint()) != nullptr;
        // Let the tree take the click first, so that the node under the pointer is selected.
        QMetaObject::invokeMethod(
            this,
            [this, button = mouse->button(), onNode, global = mouse->globalPosition().toPoint()] {
                TreeView1_Release(button, onNode, global);
            },
            Qt::QueuedConnection);
    } else if (watched == TreeView1 && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            state_.SelectionList.clear();
            if (state_.hooks.deleteSelection)
                state_.hooks.deleteSelection(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // As a click on the node: it becomes the current folder.
            QMetaObject::invokeMethod(
                this, [this] { TreeView1_Release(Qt::LeftButton, true, QPoint()); },
                Qt::QueuedConnection);
            return true;
        }
    } else if (watched == TreeView1 && type == QEvent::FocusOut) {
        // Focus that goes to a popup (the right-click menu) or another window leaves the
        // explorer's selection as it is.
        if (!leftForAnotherWindow(static_cast<QFocusEvent*>(event)))
            QMetaObject::invokeMethod(
                this, [this] { TreeView1_LostFocus(); }, Qt::QueuedConnection);
    } else if (watched == List1->viewport() && type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        const QPoint global = mouse->globalPosition().toPoint();
        QMetaObject::invokeMethod(
            this, [this, button, global] { List1_MouseDown(button, global); },
            Qt::QueuedConnection);
    } else if (watched == List1->viewport() && type == QEvent::MouseButtonRelease) {
        const bool onRow =
            List1->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != nullptr;
        QMetaObject::invokeMethod(
            this, [this, onRow] { List1_Click(onRow); }, Qt::QueuedConnection);
    } else if (watched == List1 && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            state_.SelectionList.clear();
            if (state_.hooks.deleteSelection)
                state_.hooks.deleteSelection(true);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QMetaObject::invokeMethod(
                this, [this] { List1_DblClick(); }, Qt::QueuedConnection);
            return true;
        }
    } else if (watched == List1 && type == QEvent::FocusOut) {
        const bool elsewhere = leftForAnotherWindow(static_cast<QFocusEvent*>(event));
        QMetaObject::invokeMethod(
            this, [this, elsewhere] { List1_LostFocus(elsewhere); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::splitterEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            Picsplitter->setGeometry(ImgSplitter->x(), ImgSplitter->y(), ImgSplitter->width() / 2,
                                     ImgSplitter->height() - Twips(20));
            Picsplitter->show();
            Picsplitter->raise();
            SplitterMoving = true;
            break;
        case QEvent::MouseMove:
            if (SplitterMoving) {
                const int p =
                    ImgSplitter->x() + int(static_cast<QMouseEvent*>(event)->position().x());
                const int low = Twips(500);
                const int high = width() - Twips(500);
                Picsplitter->move(p < low ? low : (p > high ? high : p), Picsplitter->y());
            }
            break;
        case QEvent::MouseButtonRelease:
            if (SplitterMoving) {
                SizeControls(Picsplitter->x());
                Picsplitter->hide();
                SplitterMoving = false;
            }
            break;
        default:
            break;
    }
}

void Form1::SizeControls(int position) {
    int p = position;
    if (p < Twips(1500))
        p = Twips(1500);
    if (p > width() - Twips(1500))
        p = width() - Twips(1500);
    TreeView1->resize(p, TreeView1->height());
    ImgSplitter->move(p, ImgSplitter->y());
    List1->setGeometry(p + Twips(40), TreeView1->y(), width() - (p + ImgSplitter->width()),
                       TreeView1->height());
    Label1->resize(p, Label1->height());
    Label2->setGeometry(List1->x(), Label2->y(), List1->width() - Twips(40), Label2->height());
    ImgSplitter->resize(ImgSplitter->width(), TreeView1->height());
    ImgSplitter->lower();
}

void Form1::layout() {
    ImgSplitter->resize(Twips(135), ImgSplitter->height());
    TreeView1->resize(TreeView1->width(), height() - TreeView1->y());
    List1->setGeometry(List1->x(), List1->y(),
                       width() - (TreeView1->width() + ImgSplitter->width()),
                       height() - List1->y());
    ImgSplitter->resize(ImgSplitter->width(), height());
    Picsplitter->resize(Picsplitter->width(), height());
    Label2->resize(List1->width() - Twips(40), Label2->height());
    ImgSplitter->lower();
    if (state_.hooks.layoutStatusPanels)
        state_.hooks.layoutStatusPanels(window()->width());
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized() || !WindowActive)
        return;
    layout();
}
