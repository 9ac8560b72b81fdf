#include "views/explorer_window.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/container_keys.h"
#include "catalogue/container_lookup.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "catalogue/stored_path.h"
#include "catalogue/text_length.h"
#include "catalogue/tree_nodes.h"
#include "platform/error_text.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/keyboard_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/compact_item.h"
#include "views/container_keys.h"
#include "views/date_text.h"
#include "views/explorer_rows.h"
#include "views/image_keys_icons.h"
#include "views/item_list.h"
#include "views/item_opener.h"
#include "views/item_rows.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/node_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>

#include <optional>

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
bool stopped(const QPointer<ExplorerWindow>& form) {
    return !form || form->isGoing();
}

// Tree nodes sort by their whole names without regard to letter case, as the catalogue orders
// names. The name is kept beside the item's data as well, so that sorting a tree of many
// folders compares names without reading them out of the item's data each time. SetNodeName
// gives the name before the text it shows.
class Node : public CompactItem {
  public:
    using CompactItem::CompactItem;
    void setData(int column, int role, const QVariant& value) override {
        CompactItem::setData(column, role, value);
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            name_ = NodeName(this);
    }
    bool operator<(const QTreeWidgetItem& other) const override {
        const auto* node = dynamic_cast<const Node*>(&other);
        return name_.compare(node ? node->name_ : NodeName(&other), Qt::CaseInsensitive) < 0;
    }

  private:
    QString name_;
};

// How many tree nodes are made between two runs of the events: some milliseconds of work.
constexpr size_t kNodesAStep = 500;

const platform::ListColumn kColumns[] = {{"Name", 2000}, {"Status", 1000},      {"Date", 1500},
                                         {"Type", 1250}, {"Description", 6000}, {"", 0},
                                         {"ID", 0}};

}  // namespace

ExplorerWindow::ExplorerWindow(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("Scrivory"));
    resize(Twips(11400), Twips(7560));

    cabinetsLabel_ =
        platform::TwipsCaption(this, QStringLiteral("All Cabinets"), 120, 120, 1695, "Label1");
    currentFolderLabel_ = platform::TwipsCaption(this, QString(), 2400, 120, 3855, "Label2");

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setGeometry(platform::TwipsRect(0, 360, 2055, 3735));
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree_->setAcceptDrops(false);
    // Long names scroll rather than being cut short.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    splitter_ = new QWidget(this);
    splitter_->setObjectName(QStringLiteral("ImgSplitter"));
    splitter_->setGeometry(platform::TwipsRect(2040, 120, 135, 3615));
    splitter_->setCursor(Qt::SplitHCursor);
    splitter_->setToolTip(QStringLiteral("Resize the controls"));

    list_ = new ItemList(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setGeometry(platform::TwipsRect(2160, 360, 4215, 3735));

    splitterBar_ = new QWidget(this);
    splitterBar_->setObjectName(QStringLiteral("Picsplitter"));
    splitterBar_->setGeometry(platform::TwipsRect(6240, 120, 135, 3735));
    splitterBar_->setAutoFillBackground(true);
    splitterBar_->setBackgroundRole(QPalette::Dark);
    splitterBar_->hide();

    AddImageKeyPictures(images_);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &images_);

    for (QObject* watched : {static_cast<QObject*>(tree_), static_cast<QObject*>(tree_->viewport()),
                             static_cast<QObject*>(list_), static_cast<QObject*>(list_->viewport()),
                             static_cast<QObject*>(splitter_)})
        watched->installEventFilter(this);
    // These handlers list, ask for the database or show boxes, any of which may close the
    // window; they run from the event loop, not inside the control's own handling of the event.
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        QMetaObject::invokeMethod(
            this, [this, key = keyOf(item)] { onNodeCollapsed(key); }, Qt::QueuedConnection);
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        QMetaObject::invokeMethod(
            this, [this, key = keyOf(item)] { onNodeExpanded(key); }, Qt::QueuedConnection);
    });
    connect(list_, &ItemList::rowDoubleClicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { onListDoubleClicked(); }, Qt::QueuedConnection);
    });
    connect(list_->header(), &QHeaderView::sectionClicked, this,
            &ExplorerWindow::onListColumnClicked, Qt::QueuedConnection);
    // What the keyboard does in the tree and the list counts as the click it stands for: a node
    // or rows chosen by keys, or the focus coming by Tab, make the tree or the list the one used
    // last, which the commands act on; the Menu key and Shift+F10 are the right click.
    auto* treeKeys = new platform::KeyboardChoice(*tree_);
    treeKeys->chosen = [this] { onTreeMouseReleased(Qt::LeftButton, true, QPoint()); };
    treeKeys->focusTaken = treeKeys->chosen;
    treeKeys->menuAsked = [this](const QPoint& global) {
        onTreeMouseReleased(Qt::RightButton, true, global);
    };
    auto* listKeys = new platform::KeyboardChoice(*list_);
    listKeys->chosen = [this] { onListChosenByKeys(); };
    listKeys->focusTaken = listKeys->chosen;
    listKeys->menuAsked = [this](const QPoint& global) {
        onListMousePressed(Qt::RightButton, global);
    };

    // Load: the explorer is open from here on.
    state_.OpenWindows |= open_window::Explorer;
    windowActive_ = true;
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(0, Qt::AscendingOrder);
    platform::SetUpListColumns(*list_, kColumns);
    list_->setDateColumn(2);
    list_->setPictures(&images_);
    // Wide enough for a to-do's status, a whole date with its time and the usual type names.
    FitColumnToSamples(*list_, 1, {QStringLiteral("In Progress")});
    FitColumnToSamples(*list_, 2,
                       {DateText(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58))),
                        DateText(QDateTime(QDate(2026, 9, 30), QTime(10, 58, 58)))});
    FitColumnToSamples(*list_, 3,
                       {QStringLiteral("Internet Links"), QStringLiteral("Plain text document")});
    RegisterStatusList(open_window::Explorer, list_, {1, 4, 2});

    if (!state_.CurrentDbPath.isEmpty()) {
        if (!buildTree(true))
            return;
        treeBuiltFor_ = state_.CurrentDbPath;
        state_.refreshCommandState();
        if (tree_->topLevelItemCount() > 0)
            setCurrentFolder(ChildContainerKey(QString(), NodeName(tree_->topLevelItem(0))));
    }
}

ExplorerWindow::~ExplorerWindow() {
    unload();
}

void ExplorerWindow::unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    ++listing_;  // a listing still running ends without filling the list
    // The program is told first that the explorer is gone, then recomputes.
    ExplorerUnloading(this);
    UnregisterStatusList(open_window::Explorer, list_);
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &images_);
    tree_->clear();
    list_->clearRows();
    state_.OpenWindows &= std::int16_t(~open_window::Explorer);
    state_.refreshCommandState();
}

void ExplorerWindow::closeEvent(QCloseEvent* event) {
    unload();
    QWidget::closeEvent(event);
}

QString ExplorerWindow::currentFolder() const {
    return currentFolder_;
}
void ExplorerWindow::setCurrentFolder(const QString& key) {
    currentFolder_ = key;
    currentFolderLabel_->setText(ShownText(key));
}

QTreeWidgetItem* ExplorerWindow::node(const QString& key) const {
    if (key.isEmpty())
        return nullptr;
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* ExplorerWindow::addContainerNode(const QString& parentKey, const QString& key,
                                                  const QString& text) {
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = node(parentKey);
        if (!parent)
            return nullptr;
    }
    auto* item = parent ? new Node(parent) : new Node(tree_);
    SetNodeName(*item, text);
    item->setData(0, kNodeKeyRole, key);
    item->setData(0, kNodeTagRole, parent ? QStringLiteral("Folder") : QStringLiteral("Cabinet"));
    setImage(item, parent ? image_key::Folder : image_key::Cabinet);
    return item;
}

bool ExplorerWindow::removeContainerNode(const QString& key) {
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    delete item;
    return true;
}

bool ExplorerWindow::moveContainerNode(const QString& oldKey, const QString& newParentKey,
                                       const QString& newKey) {
    QTreeWidgetItem* item = node(oldKey);
    QTreeWidgetItem* newParent = node(newParentKey);
    if (!item || !newParent || !item->parent())
        return false;
    // Taking a node out of the tree forgets what the view knew of it.
    QTreeWidgetItem* current = tree_->currentItem();
    const bool currentSelected = current && current->isSelected();
    QList<QTreeWidgetItem*> expanded;
    const auto rekey = [&](auto& self, QTreeWidgetItem* at) -> void {
        if (at->isExpanded())
            expanded << at;
        at->setData(0, kNodeKeyRole, newKey + keyOf(at).mid(oldKey.size()));
        for (int i = 0; i < at->childCount(); ++i)
            self(self, at->child(i));
    };
    rekey(rekey, item);
    item->parent()->removeChild(item);
    newParent->addChild(item);
    newParent->sortChildren(0, Qt::AscendingOrder);
    for (QTreeWidgetItem* open : expanded)
        open->setExpanded(true);
    if (current && tree_->currentItem() != current) {
        tree_->setCurrentItem(current);
        current->setSelected(currentSelected);
    }
    return true;
}

bool ExplorerWindow::listContainer(const QString& key) {
    if (unloaded_)
        return false;
    QTreeWidgetItem* item = node(key);
    if (!item)
        return false;
    if (key == currentFolder_) {
        // The label may still name a node of a tree built afresh; the node is made the
        // selected one all the same.
        if (tree_->currentItem() != item) {
            tree_->setCurrentItem(item);
            item->setSelected(true);
        }
        listNode(item);
        return true;
    }
    tree_->setCurrentItem(item);
    item->setSelected(true);
    const Listing listing = listAsCurrent(item);
    if (listing == Listing::Overtaken || listing == Listing::Gone)
        return true;  // the later listing, or nothing, decides
    sorted_ = false;
    list_->header()->setSortIndicatorShown(false);
    return true;
}

void ExplorerWindow::renameContainerNode(const QString& oldKey, const QString& newKey,
                                         const QString& text) {
    if (QTreeWidgetItem* item = node(oldKey)) {
        SetNodeName(*item, text);
        item->setData(0, kNodeKeyRole, newKey);
        // A node's key is its parent's key, its text and a backslash, at every depth.
        std::vector<QTreeWidgetItem*> pending{item};
        while (!pending.empty()) {
            QTreeWidgetItem* parent = pending.back();
            pending.pop_back();
            const QString parentKey = keyOf(parent);
            for (int i = 0; i < parent->childCount(); ++i) {
                QTreeWidgetItem* child = parent->child(i);
                child->setData(0, kNodeKeyRole, ChildContainerKey(parentKey, NodeName(child)));
                pending.push_back(child);
            }
        }
        if (QTreeWidgetItem* parent = item->parent())
            parent->sortChildren(0, Qt::AscendingOrder);
        else
            tree_->sortItems(0, Qt::AscendingOrder);
    }
    const QString current = currentFolder();
    if (current.startsWith(oldKey))
        setCurrentFolder(newKey + current.mid(oldKey.size()));
}

QString ExplorerWindow::imageOf(QTreeWidgetItem* item) const {
    return item ? item->data(0, kNodeImageRole).toString() : QString();
}

void ExplorerWindow::setImage(QTreeWidgetItem* item, const QString& imageKey) {
    if (!item)
        return;
    item->setData(0, kNodeImageRole, imageKey);
    item->setIcon(0, images_.icon(imageKey));
}

bool ExplorerWindow::buildTree(bool letEventsRun) {
    if (state_.CurrentDbPath.isEmpty())
        return false;
    const QPointer<ExplorerWindow> self(this);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (stopped(self) || !db)
        return false;
    std::vector<TreeNodeRow> rows;
    try {
        // The first showing of a file just prepared takes the tree read beside its indexes.
        if (auto prepared = TakePreparedTree(state_, *db))
            rows = std::move(*prepared);
        else
            rows = ReadTreeNodes(*db);
    } catch (const engine::DbError& error) {
        // The tree stays empty, but not silently: an empty tree would pass for an empty
        // catalogue.
        treeBuiltFor_.clear();
        ShowDbError(error);
        return !stopped(self);
    }
    const int build = ++treeBuilds_;
    // Where events may run, they run between steps of the nodes' making too, so that a tree of
    // many folders holds the window no longer than a step; a tree cleared or built again
    // meanwhile leaves this one unfinished.
    const auto eventsRan = [&] {
        platform::ProcessPendingEvents();
        return !stopped(self) && build == treeBuilds_;
    };
    if (letEventsRun && !rows.empty() && !eventsRan())
        return false;
    tree_->setSortingEnabled(false);
    // The nodes are put together apart from the tree and join it at once: a node added to the
    // tree itself is announced to its view one by one, which a tree of many folders feels.
    QHash<QString, QTreeWidgetItem*> byKey;
    byKey.reserve(qsizetype(rows.size()));
    QList<QTreeWidgetItem*> cabinets;
    // Two pictures serve every node: looked up once, not per node.
    const QIcon cabinetPicture = images_.icon(image_key::Cabinet);
    const QIcon folderPicture = images_.icon(image_key::Folder);
    for (size_t made = 0; made < rows.size(); ++made) {
        if (letEventsRun && made > 0 && made % kNodesAStep == 0 && !eventsRan()) {
            qDeleteAll(cabinets);  // and the folders beneath them
            return false;
        }
        const TreeNodeRow& row = rows[made];
        QTreeWidgetItem* parent = row.cabinet ? nullptr : byKey.value(row.parentKey);
        if (!row.cabinet && !parent)
            continue;
        auto* item = parent ? new Node(parent) : new Node();
        if (!parent)
            cabinets << item;
        SetNodeName(*item, row.text);
        item->setData(0, kNodeKeyRole, row.key);
        item->setData(0, kNodeTagRole,
                      row.cabinet ? QStringLiteral("Cabinet") : QStringLiteral("Folder"));
        item->setData(0, kNodeImageRole, row.cabinet ? image_key::Cabinet : image_key::Folder);
        item->setIcon(0, row.cabinet ? cabinetPicture : folderPicture);
        byKey.insert(row.key, item);
    }
    treeNodes_ = byKey.size();
    tree_->addTopLevelItems(cabinets);
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(0, Qt::AscendingOrder);
    return true;
}

void ExplorerWindow::clear() {
    ++listing_;
    ++treeBuilds_;
    list_->clearRows();
    listedKey_.clear();
    tree_->clear();
}

void ExplorerWindow::InitDisplay(bool justLoaded) {
    if (unloaded_)
        return;
    // A window loaded a moment ago for this very catalogue has just read its tree: reading the
    // whole tree a second time would only give the same nodes.
    const bool treeIsFresh = justLoaded && !treeBuiltFor_.isEmpty() &&
                             treeBuiltFor_ == state_.CurrentDbPath &&
                             tree_->topLevelItemCount() > 0;
    treeBuiltFor_.clear();
    if (treeIsFresh) {
        ++listing_;
        list_->clearRows();
    } else {
        clear();
    }
    if (state_.CurrentDbPath.isEmpty()) {
        setCurrentFolder(QString());
        state_.refreshCommandState();
        return;
    }
    const QPointer<ExplorerWindow> self(this);
    if (!treeIsFresh && (!buildTree(false) || stopped(self)))
        return;
    if (QTreeWidgetItem* first = tree_->topLevelItem(0)) {
        if (!selectAndList(first))
            return;
        // The catalogue just opened is worked from the tree, where a keyboard user starts.
        tree_->setFocus(Qt::OtherFocusReason);
    } else {
        // No cabinet to list: the label names no folder, not one of the catalogue before.
        setCurrentFolder(QString());
    }
    if (state_.hooks.refreshReminders)
        state_.hooks.refreshReminders();
    if (stopped(self))
        return;
    state_.refreshCommandState();
    noteRowsShownNowhere();
}

void ExplorerWindow::noteRowsShownNowhere() {
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    std::optional<qint64> rows;
    try {
        rows = RowsShownNowhere(*db, treeNodes_);
    } catch (const engine::DbError&) {
        // Only a note: the catalogue is shown without it.
    }
    if (rows && *rows > 0)
        platform::MsgBox(RowsShownNowhereText(*rows), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}

void ExplorerWindow::showAfterRepair() {
    if (unloaded_ || state_.CurrentDbPath.isEmpty())
        return;
    const QString key = currentFolder_;
    clear();
    const QPointer<ExplorerWindow> self(this);
    if (!buildTree(false) || stopped(self))
        return;
    QTreeWidgetItem* current = node(key);
    if (!current)
        current = tree_->topLevelItem(0);
    if (!current) {
        setCurrentFolder(QString());
        state_.refreshCommandState();
        return;
    }
    tree_->scrollToItem(current);
    if (!selectAndList(current) || stopped(self))
        return;
    state_.refreshCommandState();
}

void ExplorerWindow::reloadTree(bool sayGone) {
    if (unloaded_ || reloadingTree_ || state_.CurrentDbPath.isEmpty())
        return;
    reloadingTree_ = true;
    const QPointer<ExplorerWindow> self(this);
    const auto done = [this, &self] {
        if (self)
            reloadingTree_ = false;
    };
    const QString current = currentFolder_;
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(keyOf(*it));
    }
    const int scrolled = tree_->verticalScrollBar()->value();
    clear();
    if (!buildTree(false) || stopped(self))
        return done();
    if (!expanded.isEmpty()) {
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            if (expanded.contains(keyOf(*it)))
                (*it)->setExpanded(true);
        }
    }
    QTreeWidgetItem* target = node(current);
    if (!target && !current.isEmpty()) {
        if (sayGone) {
            platform::MsgBox(ContainerNoLongerExistsText(current), platform::MsgButtons::OK,
                             platform::MsgIcon::Information);
            if (stopped(self))
                return done();
        }
        for (QString up = ParentContainerKey(current); !target && !up.isEmpty();
             up = ParentContainerKey(up))
            target = node(up);
    }
    if (!target)
        target = tree_->topLevelItem(0);
    if (!target) {
        setCurrentFolder(QString());
        state_.refreshCommandState();
        return done();
    }
    tree_->verticalScrollBar()->setValue(scrolled);
    // The label names the node listed before; the one found again is listed as current.
    if (!selectAndList(target) || stopped(self))
        return done();
    state_.refreshCommandState();
    done();
}

void ExplorerWindow::listCurrentFolder() {
    if (unloaded_)
        return;
    QTreeWidgetItem* current = node(currentFolder_);
    if (!current)
        current = tree_->topLevelItem(0);
    if (!current)
        return;
    const QPointer<ExplorerWindow> self(this);
    if (!selectAndList(current) || stopped(self))
        return;
    state_.refreshCommandState();
}

bool ExplorerWindow::selectAndList(QTreeWidgetItem* item) {
    const QString key = keyOf(item);
    const Listing listing = listAsCurrent(item);
    if (listing == Listing::Gone)
        return false;
    if (listing == Listing::Overtaken)
        return true;  // the later listing chose the node
    if (QTreeWidgetItem* listed = node(key)) {
        tree_->setCurrentItem(listed);
        listed->setSelected(true);
    }
    state_.TreeHasFocus = true;
    return true;
}

ExplorerWindow::Listing ExplorerWindow::listAsCurrent(QTreeWidgetItem* item) {
    const QString key = keyOf(item);
    const Listing listing = listNode(item);
    // An overtaken listing leaves the current folder and the pictures to the one that
    // overtook it, so that the label, the list and the open-folder picture name one node.
    if (listing == Listing::Overtaken || listing == Listing::Gone)
        return listing;
    previousNodeFix(key);
    // Events ran while listing: the node is found again by its key.
    if (QTreeWidgetItem* listed = node(key); listed && imageOf(listed) != image_key::Cabinet)
        setImage(listed, image_key::OpenFolder);
    setCurrentFolder(key);
    return listing;
}

ExplorerWindow::Listing ExplorerWindow::listNode(QTreeWidgetItem* item) {
    if (unloaded_)
        return Listing::Gone;
    if (!item)
        return Listing::Failed;
    // Read before events run: the node may be gone afterwards.
    const QString key = keyOf(item);
    const int listing = ++listing_;
    list_->clearRows();
    listedKey_.clear();
    holdListing(false);
    platform::WaitPointer wait;
    const QPointer<ExplorerWindow> self(this);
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
    if (sortDescending_)
        sorted_ = false;
    // While the file is being prepared, a listing by container would read the whole table: a
    // cabinet is listed from the rows the preparation read, any other container once it ends.
    std::optional<std::vector<qint64>> prepared;
    if (CatalogueBeingPrepared(state_)) {
        prepared = PreparedCabinetRows(state_, *db, key);
        if (!prepared) {
            holdListing(true);
            return Listing::Done;
        }
    }
    const QString catalogue = state_.CurrentDbPath;
    const FilePresentTest filePresent = [catalogue](const QString& stored) {
        return !ExistingFilePath(ResolveItemPath(catalogue, stored)).isEmpty();
    };
    // The rows go into the list's own records as they are read, each once.
    std::vector<ListRow> rows;
    const auto takeRow = [&rows](ItemRow&& row) {
        rows.push_back(MakeExplorerRow(std::move(row)));
    };
    try {
        if (prepared) {
            // A cabinet of the file being prepared is read by its rows' numbers, in steps
            // between which the window goes on answering. Each step ends the reading where the
            // list no longer waits for it: another listing began, or the catalogue was closed,
            // changed or prepared (the container is then listed by its index).
            const auto betweenSteps = [&] {
                platform::ProcessPendingEvents();
                return !stopped(self) && listing == listing_ && state_.CurrentDbPath == catalogue &&
                       state_.CurrentDb.get() == db && CatalogueBeingPrepared(state_);
            };
            if (!ForEachContainerRowInSteps(*db, key, sortDescending_, filePresent, *prepared,
                                            takeRow, betweenSteps)) {
                if (stopped(self))
                    return Listing::Gone;
                if (listing != listing_)
                    return Listing::Overtaken;
                // The container is read again as it stands now.
                QTreeWidgetItem* again = node(key);
                return again ? listNode(again) : Listing::Failed;
            }
        } else {
            ForEachContainerRow(*db, key, sortDescending_, filePresent, takeRow);
        }
    } catch (const engine::DbError& error) {
        // Damage met here is the file's: its one question is the repair, and a repair lists
        // the explorer again. Any other failure leaves the list empty and says why: it would
        // pass for an empty container.
        ShowReadFailure(state_, error);
        return stopped(self) ? Listing::Gone : Listing::Failed;
    }
    // An empty list of a container that is no longer in the file (another program removed,
    // renamed or moved it) would pass for an empty folder: it is said, and the tree is read
    // again, which lists the nearest container that is still there. (While the file is
    // prepared nothing writes to it, and the look-up would want the indexes being built.)
    if (rows.empty() && !prepared) {
        bool gone = false;
        try {
            gone = !ContainerRowExists(*db, key);
        } catch (const engine::DbError& error) {
            ShowDbError(error);
            return stopped(self) ? Listing::Gone : Listing::Failed;
        }
        if (gone) {
            platform::MsgBox(ContainerNoLongerExistsText(key), platform::MsgButtons::OK,
                             platform::MsgIcon::Information);
            if (stopped(self))
                return Listing::Gone;
            if (reloadingTree_) {
                removeContainerNode(key);
                return Listing::Failed;
            }
            reloadTree(false);
            return stopped(self) ? Listing::Gone : Listing::Overtaken;
        }
    }
    list_->addRows(std::move(rows));
    listedKey_ = key;
    if (sorted_) {
        list_->sortRows(sortKey_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
        list_->startAtFirstRow();
    }
    list_->header()->setSortIndicatorShown(sorted_);
    return Listing::Done;
}

void ExplorerWindow::holdListing(bool held) {
    if (held == listingHeld_)
        return;
    listingHeld_ = held;
    // The list stays empty until it is filled: the busy pointer over it says that it is not
    // an empty container.
    if (held)
        list_->viewport()->setCursor(Qt::BusyCursor);
    else
        list_->viewport()->unsetCursor();
}

void ExplorerWindow::listHeldListing() {
    if (unloaded_ || !listingHeld_ || CatalogueBeingPrepared(state_))
        return;
    listCurrentFolder();
}

void ExplorerWindow::previousNodeFix(const QString& selectedPath) {
    QTreeWidgetItem* previous = node(currentFolder_);
    if (!previous || imageOf(previous) == image_key::Cabinet)
        return;
    if (selectedPath == currentFolder_)
        setImage(previous, image_key::OpenFolder);
    else if (imageOf(previous) == image_key::OpenFolder)
        setImage(previous, image_key::Folder);
}

void ExplorerWindow::onNodeClicked() {
    if (unloaded_)
        return;
    state_.TreeHasFocus = true;
    QTreeWidgetItem* selected = tree_->currentItem();
    const QString selectedPath = keyOf(selected);
    if (selected && selectedPath != currentFolder_) {
        const Listing listing = listAsCurrent(selected);
        if (listing == Listing::Overtaken || listing == Listing::Gone)
            return;  // the later listing, or nothing, decides
        sorted_ = false;
        list_->header()->setSortIndicatorShown(false);
    } else {
        previousNodeFix(selectedPath);
    }
    state_.refreshCommandState();
}

void ExplorerWindow::relistSelectedNode(const QString&) {
    if (unloaded_)
        return;
    list_->clearRows();
    if (tree_->topLevelItemCount() == 0)
        return;
    if (!tree_->currentItem())
        tree_->setCurrentItem(tree_->topLevelItem(0));
    listNode(tree_->currentItem());
}

void ExplorerWindow::showAddedRows(const QString& key, const std::vector<std::int32_t>& objectIds) {
    if (unloaded_)
        return;
    QTreeWidgetItem* selected = tree_->currentItem();
    const bool listedWhole = selected && keyOf(selected) == listedKey_ && !listingHeld_ &&
                             !CatalogueBeingPrepared(state_) && list_->nameOrderKnown();
    if (!listedWhole) {
        relistSelectedNode();
        return;
    }
    if (key == listedKey_) {
        engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
        if (!db) {
            relistSelectedNode();
            return;
        }
        const QString catalogue = state_.CurrentDbPath;
        const FilePresentTest filePresent = [catalogue](const QString& stored) {
            return !ExistingFilePath(ResolveItemPath(catalogue, stored)).isEmpty();
        };
        orderAsAListing();
        try {
            for (const std::int32_t id : objectIds) {
                if (list_->row(ListRowKey(id)) >= 0)
                    continue;
                // A folder, or a row gone again, is left to a listing.
                std::optional<ItemRow> read = ReadItemRow(*db, id, filePresent);
                if (!read) {
                    relistSelectedNode();
                    return;
                }
                const std::vector<std::int32_t> asRead = list_->objectIdsAsRead();
                const std::optional<int> place = ReadPlaceInReading(
                    *db, id, int(asRead.size()), [&asRead](int k) { return asRead[size_t(k)]; });
                if (!place) {
                    relistSelectedNode();
                    return;
                }
                list_->insertAsRead(MakeExplorerRow(std::move(*read)), *place,
                                    sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder,
                                    sorted_ ? sortKey_ : -1,
                                    sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
            }
        } catch (const engine::DbError&) {
            // The listing reads the container again and says what it meets.
            relistSelectedNode();
            return;
        }
    }
    // The rows of another container leave this one's as they are.
    list_->startAsListed();
    list_->header()->setSortIndicatorShown(sorted_);
}

void ExplorerWindow::orderAsAListing() {
    // A listing in the descending order ends the column sort before its rows come.
    if (sortDescending_ && sorted_) {
        sorted_ = false;
        list_->orderByName(Qt::DescendingOrder);
    }
}

void ExplorerWindow::showMovedRows(const QString& key, const std::vector<std::int32_t>& objectIds) {
    if (unloaded_)
        return;
    QTreeWidgetItem* selected = tree_->currentItem();
    if (key == listedKey_ || !selected || keyOf(selected) != listedKey_ || listingHeld_ ||
        !list_->nameOrderKnown()) {
        showAddedRows(key, objectIds);
        return;
    }
    // Rows that left the listed container: the others keep their places in the reading.
    orderAsAListing();
    list_->removeRows(QSet<std::int32_t>(objectIds.begin(), objectIds.end()));
    list_->startAsListed();
    list_->header()->setSortIndicatorShown(sorted_);
}

void ExplorerWindow::onTreeMouseReleased(Qt::MouseButton button, bool onNode,
                                         const QPoint& global) {
    if (unloaded_)
        return;
    // The right-click menu is for a node that is selected (highlighted) when the button comes
    // up, not for the empty area beside or below the nodes.
    QTreeWidgetItem* selected = tree_->currentItem();
    const bool menu = onNode && selected && selected->isSelected();
    const QPointer<ExplorerWindow> self(this);
    onTreeClicked();
    if (stopped(self))
        return;
    if (button == Qt::RightButton) {
        if (menu && state_.hooks.popupRightMenu)
            state_.hooks.popupRightMenu(global);
    } else {
        onNodeClicked();
    }
}

void ExplorerWindow::onTreeClicked() {
    if (QTreeWidgetItem* selected = tree_->currentItem())
        selected->setSelected(true);
    state_.TreeHasFocus = true;
    state_.refreshCommandState();
}

void ExplorerWindow::onNodeCollapsed(const QString& collapsedKey) {
    if (unloaded_)
        return;
    QTreeWidgetItem* collapsed = node(collapsedKey);
    if (!collapsed)
        return;
    const QString selectedPath = keyOf(tree_->currentItem());
    if (currentFolder_ != selectedPath) {
        list_->clearRows();
        const Listing listing = listNode(collapsed);
        if (listing == Listing::Overtaken || listing == Listing::Gone)
            return;
        collapsed = node(collapsedKey);
    }
    previousNodeFix(selectedPath);
    if (collapsed && imageOf(collapsed) != image_key::Cabinet)
        setImage(collapsed,
                 collapsedKey == selectedPath ? image_key::OpenFolder : image_key::Folder);
    setCurrentFolder(selectedPath);
}

void ExplorerWindow::onNodeExpanded(const QString& expandedKey) {
    if (unloaded_)
        return;
    QTreeWidgetItem* expanded = node(expandedKey);
    QTreeWidgetItem* selected = tree_->currentItem();
    if (state_.TreeHasFocus && selected && expanded && NodeName(expanded) == NodeName(selected))
        state_.refreshCommandState();
}

void ExplorerWindow::onTreeFocusLost() {
    if (unloaded_)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != tree_ && isAncestorOf(focus) && tree_->currentItem())
        tree_->currentItem()->setSelected(false);
}

void ExplorerWindow::onListClicked(bool onRow) {
    if (unloaded_)
        return;
    state_.TreeHasFocus = false;
    if (!onRow && list_->currentRow() >= 0)
        list_->setRowSelected(list_->currentRow(), false);
    state_.refreshCommandState();
}

void ExplorerWindow::onListChosenByKeys() {
    if (unloaded_)
        return;
    // As a press and a click on the row: the tree's node gives up its selection and the list
    // becomes the one the commands act on.
    if (QTreeWidgetItem* selected = tree_->currentItem())
        selected->setSelected(false);
    state_.TreeHasFocus = false;
    state_.refreshCommandState();
}

void ExplorerWindow::onListMousePressed(Qt::MouseButton button, const QPoint& global) {
    if (unloaded_)
        return;
    if (QTreeWidgetItem* selected = tree_->currentItem())
        selected->setSelected(false);
    state_.TreeHasFocus = false;
    const QPointer<ExplorerWindow> self(this);
    state_.refreshCommandState();
    if (stopped(self))
        return;
    if (button == Qt::RightButton && state_.hooks.popupRightMenu)
        state_.hooks.popupRightMenu(global);
}

void ExplorerWindow::onListFocusLost(bool toAnotherWindow) {
    if (unloaded_)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!toAnotherWindow && focus && focus != list_ && isAncestorOf(focus))
        list_->clearSelection();
    state_.refreshCommandState();
}

void ExplorerWindow::onListDoubleClicked() {
    if (unloaded_)
        return;
    platform::WaitPointer wait;
    const QPointer<ExplorerWindow> self(this);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (stopped(self) || !db)
        return;
    const int current = list_->currentRow();
    if (list_->rowCount() > 0 && current >= 0) {
        if (IsContainerImage(list_->imageKey(current))) {
            try {
                const QString key = FolderKeyOfRow(*db, list_->objectId(current));
                const auto noNode = [] {
                    return engine::DbError(
                        91, QStringLiteral("Object variable or With block variable not set"),
                        QStringLiteral("VYX"));
                };
                QTreeWidgetItem* target = node(key);
                if (!target)
                    throw noNode();
                const Listing listing = listNode(target);
                if (listing == Listing::Overtaken || listing == Listing::Gone)
                    return;
                setCurrentFolder(key);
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
                tree_->setCurrentItem(target);
            } catch (const engine::DbError& error) {
                platform::RestoreDefaultPointer();
                ShowDbError(error, std::nullopt);
            }
        } else if (!CatalogueBeingPrepared(state_)) {
            // Opening an item writes when it was last opened: nothing is written while the
            // catalogue is prepared, as the Open command says.
            OpenSelectedObjects(state_, *list_);
        }
    }
    if (stopped(self))
        return;
    state_.refreshCommandState();
}

void ExplorerWindow::onListColumnClicked(int column) {
    if (unloaded_)
        return;
    if (column == sortKey_ && sorted_)
        sortDescending_ = !sortDescending_;
    sortKey_ = column;
    if (column == 0) {
        sortDescending_ = !sortDescending_;
        QTreeWidgetItem* selected = tree_->currentItem();
        if (selected && keyOf(selected) == listedKey_ && list_->nameOrderKnown()) {
            // The list holds that container's rows as they were read by name: they are put in
            // the order a new reading would give, without reading them again.
            if (sortDescending_)
                sorted_ = false;
            list_->orderByName(sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
            if (sorted_) {
                list_->sortRows(0, Qt::AscendingOrder);
                list_->startAtFirstRow();
            }
        } else if (listNode(selected) == Listing::Gone) {
            return;
        }
        sorted_ = false;
    } else {
        sorted_ = true;
        list_->sortRows(sortKey_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    // The rows are now in the order of the clicked column, "Name" too (listed by name).
    list_->header()->setSortIndicator(sortKey_,
                                      sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    list_->header()->setSortIndicatorShown(true);
}

ExplorerSnapshot ExplorerWindow::snapshot() const {
    ExplorerSnapshot snap;
    snap.loaded = true;
    snap.hasRows = list_->rowCount() > 0;
    for (const int row : list_->selectedRows()) {
        ++snap.selectedRows;
        if (IsContainerImage(list_->imageKey(row)))
            snap.selectionHasFolder = true;
        else
            snap.selectionHasItem = true;
    }
    QTreeWidgetItem* selected = tree_->currentItem();
    snap.nodeSelected = selected && selected->isSelected();
    snap.nodeIsCabinet = selected && imageOf(selected) == image_key::Cabinet;
    if (const int current = list_->currentRow(); current >= 0)
        snap.currentRowId = list_->objectId(current);
    return snap;
}

bool ExplorerWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (unloaded_)
        return QWidget::eventFilter(watched, event);
    if (watched == splitter_) {
        onSplitterEvent(event);
        return false;
    }
    if (watched == tree_->viewport() && type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onNode = tree_->itemAt(mouse->position().toPoint()) != nullptr;
        // Let the tree take the click first, so that the node under the pointer is selected.
        QMetaObject::invokeMethod(
            this,
            [this, button = mouse->button(), onNode, global = mouse->globalPosition().toPoint()] {
                onTreeMouseReleased(button, onNode, global);
            },
            Qt::QueuedConnection);
    } else if (watched == tree_ && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteKey(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // As a click on the node: it becomes the current folder.
            QMetaObject::invokeMethod(
                this, [this] { onTreeMouseReleased(Qt::LeftButton, true, QPoint()); },
                Qt::QueuedConnection);
            return true;
        }
    } else if (watched == tree_ && type == QEvent::FocusOut) {
        // Focus that goes to a popup (the right-click menu) or another window leaves the
        // explorer's selection as it is.
        if (!leftForAnotherWindow(static_cast<QFocusEvent*>(event)))
            QMetaObject::invokeMethod(
                this, [this] { onTreeFocusLost(); }, Qt::QueuedConnection);
    } else if (watched == list_->viewport() && type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        const QPoint global = mouse->globalPosition().toPoint();
        QMetaObject::invokeMethod(
            this, [this, button, global] { onListMousePressed(button, global); },
            Qt::QueuedConnection);
    } else if (watched == list_->viewport() && type == QEvent::MouseButtonRelease) {
        const bool onRow =
            list_->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0;
        QMetaObject::invokeMethod(
            this, [this, onRow] { onListClicked(onRow); }, Qt::QueuedConnection);
    } else if (watched == list_ && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteKey(true);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QMetaObject::invokeMethod(
                this, [this] { onListDoubleClicked(); }, Qt::QueuedConnection);
            return true;
        }
    } else if (watched == list_ && type == QEvent::FocusOut) {
        const bool elsewhere = leftForAnotherWindow(static_cast<QFocusEvent*>(event));
        QMetaObject::invokeMethod(
            this, [this, elsewhere] { onListFocusLost(elsewhere); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ExplorerWindow::deleteKey(bool fromList) {
    // The Delete key is the Delete command, which waits for the catalogue's preparation.
    if (CatalogueBeingPrepared(state_))
        return;
    state_.SelectionList.clear();
    if (state_.hooks.deleteSelection)
        state_.hooks.deleteSelection(fromList);
}

void ExplorerWindow::onSplitterEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            splitterBar_->setGeometry(splitter_->x(), splitter_->y(), splitter_->width() / 2,
                                      splitter_->height() - Twips(20));
            splitterBar_->show();
            splitterBar_->raise();
            splitterMoving_ = true;
            break;
        case QEvent::MouseMove:
            if (splitterMoving_) {
                const int p =
                    splitter_->x() + int(static_cast<QMouseEvent*>(event)->position().x());
                const int low = Twips(500);
                const int high = width() - Twips(500);
                splitterBar_->move(p < low ? low : (p > high ? high : p), splitterBar_->y());
            }
            break;
        case QEvent::MouseButtonRelease:
            if (splitterMoving_) {
                SizeControls(splitterBar_->x());
                splitterBar_->hide();
                splitterMoving_ = false;
            }
            break;
        default:
            break;
    }
}

void ExplorerWindow::SizeControls(int position) {
    int p = position;
    if (p < Twips(1500))
        p = Twips(1500);
    if (p > width() - Twips(1500))
        p = width() - Twips(1500);
    tree_->resize(p, tree_->height());
    splitter_->move(p, splitter_->y());
    list_->setGeometry(p + Twips(40), tree_->y(), width() - (p + splitter_->width()),
                       tree_->height());
    cabinetsLabel_->resize(p, cabinetsLabel_->height());
    currentFolderLabel_->setGeometry(list_->x(), currentFolderLabel_->y(),
                                     list_->width() - Twips(40), currentFolderLabel_->height());
    splitter_->resize(splitter_->width(), tree_->height());
    splitter_->lower();
}

void ExplorerWindow::layout() {
    splitter_->resize(Twips(135), splitter_->height());
    tree_->resize(tree_->width(), height() - tree_->y());
    list_->setGeometry(list_->x(), list_->y(), width() - (tree_->width() + splitter_->width()),
                       height() - list_->y());
    splitter_->resize(splitter_->width(), height());
    splitterBar_->resize(splitterBar_->width(), height());
    currentFolderLabel_->resize(list_->width() - Twips(40), currentFolderLabel_->height());
    splitter_->lower();
    if (state_.hooks.layoutStatusPanels)
        state_.hooks.layoutStatusPanels(window()->width());
}

void ExplorerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized() || !windowActive_)
        return;
    layout();
}
