#pragma once

#include "platform/file_icons.h"
#include "views/explorer_entry.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class ItemList;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
struct AppState;

// The explorer window: the tree of cabinets and folders beside the list of the current
// container's contents, with a splitter between them.
class ExplorerWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ExplorerWindow(AppState& state, QWidget* parent = nullptr);
    ~ExplorerWindow() override;

    // How a listing ended. After Overtaken the list belongs to a later listing; after Gone the
    // window is going (or gone) and the caller must not touch it.
    enum class Listing { Done, Failed, Overtaken, Gone };

    // Builds the tree afresh and lists the first cabinet. `justLoaded`: the window was loaded
    // for this call, and the tree it read then is kept.
    void InitDisplay(bool justLoaded = false);
    void clear();
    void relistSelectedNode(const QString& strpath = QString());
    // Shows what a listing of the tree's selected node shows after the rows `objectIds` were
    // added to the container keyed `key`. Where the list holds that node's container whole as
    // read by name, the rows are read alone and put where a reading would put them (the list's
    // rows are otherwise as they were); else the node is listed again.
    void showAddedRows(const QString& key, const std::vector<std::int32_t>& objectIds);
    // The same after the items `objectIds` were moved into the container keyed `key`: into the
    // listed one they are added as above, out of it their rows are taken away.
    void showMovedRows(const QString& key, const std::vector<std::int32_t>& objectIds);
    void onNodeClicked();
    // Fills the list with the contents of the node's container.
    Listing listNode(QTreeWidgetItem* node);
    // Lists the current folder and makes its node the selected one, as a newly shown explorer
    // does.
    void listCurrentFolder();
    // Shows the catalogue again after its file was repaired: the tree read anew, and the
    // folder that was current (or the first cabinet when it is gone) listed.
    void showAfterRepair();
    // Reads the tree again from the file (another program may have changed it): the nodes
    // that were expanded stay expanded and the current folder stays current where they still
    // exist. A current folder that no longer exists is said, unless `sayGone` is false (the
    // caller said it), and the nearest container above it that still exists is listed.
    void reloadTree(bool sayGone);
    // Lists the current folder when its listing waited for the catalogue's preparation, which
    // has ended.
    void listHeldListing();
    // True while the list waits for the catalogue's preparation to be filled.
    bool listingHeld() const { return listingHeld_; }
    // Tells the program at once that the explorer is gone; the window itself is deleted later,
    // so that a handler of its own still running on it can end. Runs once.
    void unload();
    // True from unload on: handlers stop instead of going on with the window.
    bool isGoing() const { return unloaded_; }
    // Lays the window out for a splitter at `position` (pixels from the left).
    void SizeControls(int position);

    // The current folder's key, whole; its label shows what it has room for.
    QString currentFolder() const;
    void setCurrentFolder(const QString& key);
    ExplorerSnapshot snapshot() const;
    ItemList* list() const { return list_; }
    QTreeWidget* tree() const { return tree_; }
    void setWindowActive(bool active) { windowActive_ = active; }
    QTreeWidgetItem* node(const QString& key) const;
    // Adds the node of a new cabinet (parentKey "") or of a new folder under the node keyed
    // parentKey; nullptr when there is no such parent node.
    QTreeWidgetItem* addContainerNode(const QString& parentKey, const QString& key,
                                      const QString& text);
    // Removes the node keyed `key` with the nodes beneath it; false when there is none.
    bool removeContainerNode(const QString& key);
    // Puts the node keyed oldKey, with the nodes beneath it, under the node keyed newParentKey
    // as newKey; the keys beneath take the new beginning, and what was expanded or selected
    // stays so. False when either node is missing.
    bool moveContainerNode(const QString& oldKey, const QString& newParentKey,
                           const QString& newKey);
    // Lists the container keyed `key`: the current folder is listed again in place, another
    // container's node is selected and listed as choosing it in the tree does. False when the
    // tree has no node of that key.
    bool listContainer(const QString& key);
    // Gives a renamed container's node its new text and key, re-keys the nodes beneath it, and
    // moves the current folder along when it lies at or beneath it.
    void renameContainerNode(const QString& oldKey, const QString& newKey, const QString& text);

    // True while the list shows its own column sort rather than the order rows were read in.
    bool sorted() const { return sorted_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool buildTree(bool letEventsRun);
    // Tells, in a box, of the catalogue's rows that no window shows, once it is shown.
    void noteRowsShownNowhere();
    QString imageOf(QTreeWidgetItem* node) const;
    void setImage(QTreeWidgetItem* node, const QString& imageKey);
    void previousNodeFix(const QString& selectedPath);
    void holdListing(bool held);
    // Puts the listed rows in the order a listing of them in the current sort state gives.
    void orderAsAListing();
    // Lists the node and, unless another listing overtook it, makes it the current folder.
    Listing listAsCurrent(QTreeWidgetItem* node);
    // The same, and selects the node; false when the window is going.
    bool selectAndList(QTreeWidgetItem* node);
    void layout();

    void onTreeMouseReleased(Qt::MouseButton button, bool onNode, const QPoint& global);
    void onTreeClicked();
    void onNodeCollapsed(const QString& collapsedKey);
    void onNodeExpanded(const QString& expandedKey);
    void onTreeFocusLost();
    void onListClicked(bool onRow);
    void onListChosenByKeys();
    void onListMousePressed(Qt::MouseButton button, const QPoint& global);
    void onListFocusLost(bool toAnotherWindow);
    void onListDoubleClicked();
    void onListColumnClicked(int column);
    void onSplitterEvent(QEvent* event);
    void deleteKey(bool fromList);

    AppState& state_;
    QLabel* cabinetsLabel_;
    QLabel* currentFolderLabel_;
    QTreeWidget* tree_;
    ItemList* list_;
    QWidget* splitter_;
    QWidget* splitterBar_;
    platform::ImageList images_;
    bool windowActive_ = true;
    bool splitterMoving_ = false;
    // The current folder's key, of which the label shows the start.
    QString currentFolder_;
    // The list's sort state: the order in which rows are read, and the list's own column sort.
    bool sortDescending_ = false;
    bool sorted_ = false;
    int sortKey_ = 0;
    int listing_ = 0;       // counts listings, so that one overtaken by another stops
    int treeBuilds_ = 0;    // the same of the trees built and cleared
    QString listedKey_;     // the container whose rows the list holds whole, "" for none
    QString treeBuiltFor_;  // the catalogue whose tree the window read when it was loaded
    qint64 treeNodes_ = 0;  // the nodes of the tree as it was last read
    bool listingHeld_ = false;
    bool unloaded_ = false;
    bool reloadingTree_ = false;
};

// The loaded explorer, nullptr when it is not loaded; the window tells when it goes.
ExplorerWindow* LoadedExplorer();
void ExplorerUnloading(ExplorerWindow* form);
