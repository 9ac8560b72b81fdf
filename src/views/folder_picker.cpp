#include "views/folder_picker.h"

#include "app/app_state.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/shared_connection.h"
#include "platform/fixed_form.h"
#include "platform/pointer.h"
#include "views/container_keys.h"
#include "views/explorer_window.h"
#include "views/image_keys_icons.h"
#include "views/tree_nodes.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using platform::TwipsRect;

namespace {

constexpr int kKeyRole = Qt::UserRole;

class Node : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

SelectFolder::SelectFolder(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName(QStringLiteral("SelectFolder"));
    setWindowTitle(QStringLiteral("Select Folder"));
    setFixedSize(platform::Twips(4680), platform::Twips(3630));

    Location = new QLabel(this);
    Location->setObjectName(QStringLiteral("Location"));
    Location->setGeometry(TwipsRect(240, 120, 4335, 255));
    Folders = new QTreeWidget(this);
    Folders->setObjectName(QStringLiteral("Folders"));
    Folders->setGeometry(TwipsRect(240, 480, 2895, 3015));
    Folders->setHeaderHidden(true);
    Folders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OK = new QPushButton(QStringLiteral("&Ok"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(TwipsRect(3360, 1200, 1215, 375));
    OK->setToolTip(QStringLiteral("Press to select cabinet/folder."));
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(TwipsRect(3360, 2400, 1215, 375));
    Cancel->setToolTip(QStringLiteral("Press to cancel and exit."));
    Cancel->setAutoDefault(false);

    AddImageKeyPictures(ImageList);
    connect(Folders, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { selectNode(item); });
    connect(OK, &QPushButton::clicked, this, &SelectFolder::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &SelectFolder::Cancel_Click);

    FillCabinetTree();
    // The explorer's selected node, when the explorer is open; loading a closed explorer just
    // to read its tree would open a window behind the user's back.
    if (Form1* explorer = LoadedExplorer()) {
        if (QTreeWidgetItem* selected = explorer->tree()->currentItem()) {
            if (QTreeWidgetItem* same = node(selected->data(0, kKeyRole).toString()))
                selectNode(same);
        }
    }
}

SelectFolder::~SelectFolder() = default;

void SelectFolder::FillCabinetTree() {
    if (!state_.CurrentDbPath.isEmpty()) {
        engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
        if (!db)
            return;
        const std::vector<TreeNodeRow> rows = ReadTreeNodes(*db);
        if (!rows.empty())
            platform::ProcessPendingEvents();
        QHash<QString, QTreeWidgetItem*> byKey;
        for (const TreeNodeRow& row : rows) {
            QTreeWidgetItem* parent = row.cabinet ? nullptr : byKey.value(row.parentKey);
            if (!row.cabinet && !parent)
                continue;
            auto* item = parent ? new Node(parent) : new Node(Folders);
            item->setText(0, row.text);
            item->setData(0, kKeyRole, row.key);
            item->setIcon(0, ImageList.icon(row.cabinet ? image_key::Cabinet : image_key::Folder));
            byKey.insert(row.key, item);
        }
        Folders->setSortingEnabled(true);
        Folders->sortByColumn(0, Qt::AscendingOrder);
    }
    if (QTreeWidgetItem* first = Folders->topLevelItem(0))
        selectNode(first);
}

QTreeWidgetItem* SelectFolder::node(const QString& key) const {
    for (QTreeWidgetItemIterator it(Folders); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

void SelectFolder::selectNode(QTreeWidgetItem* item) {
    if (!item)
        return;
    Folders->setCurrentItem(item);
    item->setSelected(true);
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    Location->setText(item->data(0, kKeyRole).toString());
}

void SelectFolder::OK_Click() {
    state_.PickedFolderPath = Location->text();
    accept();
}

void SelectFolder::Cancel_Click() {
    state_.PickedFolderPath.clear();
    reject();
}

QString PickFolder(AppState& state, QWidget* owner) {
    {
        SelectFolder picker(state, owner);
        picker.exec();
    }
    platform::ProcessPendingEvents();
    return state.PickedFolderPath;
}
