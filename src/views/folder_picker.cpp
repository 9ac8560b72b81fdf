/*
 * Shows every cabinet and folder of the current catalogue as a name-sorted tree so that the user
 * can choose one container. Each node carries its container key, and every way of choosing a node
 * ends in showLocation, which keeps location_ and the label in step. The constructor builds the
 * widgets, fills the tree from ReadTreeNodes, selects the first cabinet, and then moves to the
 * explorer's selected node when an explorer is loaded. OK copies location_ into
 * state_.PickedFolderPath. PickFolder runs the dialog modally and reads that field once the dialog
 * is destroyed.
 */
#include "views/folder_picker.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/text_length.h"
#include "catalogue/tree_nodes.h"
#include "platform/fixed_form.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/explorer_window.h"
#include "views/image_keys_icons.h"
#include "views/node_names.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using platform::TwipsRect;

namespace {

// Each node keeps its container key in column 0 under this role; node() and showLocation read it
// back from there.
constexpr int kKeyRole = Qt::UserRole;

class Node : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Siblings sort by their shown name without regard to case, so "apple" comes before "Banana";
    // the key plays no part in the order.
    bool operator<(const QTreeWidgetItem& other) const override {
        return NodeName(this).compare(NodeName(&other), Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

FolderPicker::FolderPicker(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName(QStringLiteral("SelectFolder"));
    setWindowTitle(QStringLiteral("Select Folder"));
    setFixedSize(platform::Twips(4680), platform::Twips(3630));

    locationLabel_ = new QLabel(this);
    locationLabel_->setObjectName(QStringLiteral("Location"));
    locationLabel_->setGeometry(TwipsRect(240, 120, 4335, 255));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("Folders"));
    tree_->setGeometry(TwipsRect(240, 480, 2895, 3015));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long names scroll rather than being cut short.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    okButton_ = new QPushButton(QStringLiteral("&Ok"), this);
    okButton_->setObjectName(QStringLiteral("OK"));
    okButton_->setGeometry(TwipsRect(3360, 1200, 1215, 375));
    okButton_->setToolTip(QStringLiteral("Press to select cabinet/folder."));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancel"));
    cancelButton_->setGeometry(TwipsRect(3360, 2400, 1215, 375));
    cancelButton_->setToolTip(QStringLiteral("Press to cancel and exit."));
    cancelButton_->setAutoDefault(false);

    AddPickerImageKeyPictures(images_);
    // A click on the node that is already current changes no current item, so the click handler
    // still shows its location.
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { selectNode(item); });
    // The node that OK hands back is the one selected, whether by a click, the arrow keys or
    // typing its first letters.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // current is null when the tree loses its last item; the location then stays as it was.
        if (current)
            showLocation(current->data(0, kKeyRole).toString());
    });
    connect(okButton_, &QPushButton::clicked, this, &FolderPicker::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &FolderPicker::onCancelClicked);

    // The tree must be filled before the lookup below, which searches it by key.
    FillCabinetTree();
    // The explorer's selected node, when the explorer is open; loading a closed explorer just
    // to read its tree would open a window behind the user's back.
    if (ExplorerWindow* explorer = LoadedExplorer()) {
        if (QTreeWidgetItem* selected = explorer->tree()->currentItem()) {
            // The match is made by key because the explorer's items belong to another widget; a
            // key this tree lacks leaves the first cabinet selected.
            if (QTreeWidgetItem* same = node(selected->data(0, kKeyRole).toString()))
                selectNode(same);
        }
    }
}

FolderPicker::~FolderPicker() = default;

void FolderPicker::FillCabinetTree() {
    if (!state_.CurrentDbPath.isEmpty()) {
        engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
        // Returning here selects nothing, so location_ stays "" and OK hands back "".
        if (!db)
            return;
        const std::vector<TreeNodeRow> rows = ReadTreeNodes(*db);
        if (!rows.empty())
            platform::ProcessPendingEvents();
        QHash<QString, QTreeWidgetItem*> byKey;
        for (const TreeNodeRow& row : rows) {
            // A folder's parent must come earlier in rows. A folder whose parent was not met, or
            // was itself skipped, is dropped with everything beneath it: cabinet C, folder F under
            // C and folder G under an unknown X give C and F only.
            QTreeWidgetItem* parent = row.cabinet ? nullptr : byKey.value(row.parentKey);
            if (!row.cabinet && !parent)
                continue;
            auto* item = parent ? new Node(parent) : new Node(tree_);
            SetNodeName(*item, row.text);
            item->setData(0, kKeyRole, row.key);
            item->setIcon(0, images_.icon(row.cabinet ? image_key::Cabinet : image_key::Folder));
            byKey.insert(row.key, item);
        }
        // Sorting is switched on once all items exist, and it uses Node's name comparison.
        tree_->setSortingEnabled(true);
        tree_->sortByColumn(0, Qt::AscendingOrder);
    }
    // After the sort this is the alphabetically first cabinet, so OK has a location even when no
    // explorer node is matched.
    if (QTreeWidgetItem* first = tree_->topLevelItem(0))
        selectNode(first);
}

QTreeWidgetItem* FolderPicker::node(const QString& key) const {
    // This is a depth-first walk over every node, and the first node with an equal key wins.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

void FolderPicker::selectNode(QTreeWidgetItem* item) {
    if (!item)
        return;
    tree_->setCurrentItem(item);
    item->setSelected(true);
    // Every ancestor is expanded so that the chosen node can be seen.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    showLocation(item->data(0, kKeyRole).toString());
}

void FolderPicker::showLocation(const QString& key) {
    location_ = key;
    locationLabel_->setText(ShownText(key));
}

void FolderPicker::onOkClicked() {
    // location_ is "" only when no node was ever selected.
    state_.PickedFolderPath = location_;
    accept();
}

void FolderPicker::onCancelClicked() {
    state_.PickedFolderPath.clear();
    reject();
}

void FolderPicker::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, as in every window that has one; only the close box leaves
    // the location picked before.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The event is accepted so that it goes no further.
        event->accept();
        onCancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString PickFolder(AppState& state, QWidget* owner) {
    {
        FolderPicker picker(state, owner);
        picker.exec();
    }
    platform::ProcessPendingEvents();
    // This reads the state field, so a close by the close box answers whatever an earlier pick
    // left there.
    return state.PickedFolderPath;
}
