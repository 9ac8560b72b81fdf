#pragma once

#include "platform/file_icons.h"
#include "views/explorer_entry.h"

#include <QPointer>
#include <QWidget>

class KeyedList;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
struct AppState;

// The explorer window: the tree of cabinets and folders beside the list of the current
// container's contents, with a splitter between them.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(AppState& state, QWidget* parent = nullptr);
    ~Form1() override;

    // How a listing ended. After Overtaken the list belongs to a later listing; after Gone the
    // window is going (or gone) and the caller must not touch it.
    enum class Listing { Done, Failed, Overtaken, Gone };

    void InitDisplay();
    void Clear();
    void Node_refresh(const QString& strpath = QString());
    void NodeClick();
    // Fills the list with the contents of the node's container.
    Listing treeclick(QTreeWidgetItem* node);
    // Lists the current folder and makes its node the selected one, as a newly shown explorer
    // does.
    void ListCurrentFolder();
    // Tells the program at once that the explorer is gone; the window itself is deleted later,
    // so that a handler of its own still running on it can end. Runs once.
    void Unload();
    // True from Unload on: handlers stop instead of going on with the window.
    bool isGoing() const { return unloaded_; }
    // Lays the window out for a splitter at `position` (pixels from the left).
    void SizeControls(int position);

    QString currentFolder() const;
    void setCurrentFolder(const QString& key);
    ExplorerSnapshot snapshot() const;
    KeyedList* list() const { return List1; }
    QTreeWidget* tree() const { return TreeView1; }
    void setWindowActive(bool active) { WindowActive = active; }
    QTreeWidgetItem* node(const QString& key) const;
    // Adds the node of a new cabinet (parentKey "") or of a new folder under the node keyed
    // parentKey; nullptr when there is no such parent node.
    QTreeWidgetItem* addContainerNode(const QString& parentKey, const QString& key,
                                      const QString& text);
    // Lists the container keyed `key`: the current folder is listed again in place, another
    // container's node is selected and listed as choosing it in the tree does. False when the
    // tree has no node of that key.
    bool listContainer(const QString& key);

    // The list's sort state: the order in which rows are read, and the list's own column sort.
    bool SortDescending = false;
    bool Sorted = false;
    int SortKey = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool buildTree(bool letEventsRun);
    QString imageOf(QTreeWidgetItem* node) const;
    void setImage(QTreeWidgetItem* node, const QString& imageKey);
    void previousNodeFix(const QString& selectedPath);
    // Lists the node and, unless another listing overtook it, makes it the current folder.
    Listing listAsCurrent(QTreeWidgetItem* node);
    // The same, and selects the node; false when the window is going.
    bool selectAndList(QTreeWidgetItem* node);
    void layout();

    void TreeView1_Release(Qt::MouseButton button, bool onNode, const QPoint& global);
    void TreeView1_Click();
    void TreeView1_Collapse(const QString& collapsedKey);
    void TreeView1_Expand(const QString& expandedKey);
    void TreeView1_LostFocus();
    void List1_Click(bool onRow);
    void List1_MouseDown(Qt::MouseButton button, const QPoint& global);
    void List1_LostFocus(bool toAnotherWindow);
    void List1_DblClick();
    void List1_ColumnClick(int column);
    void splitterEvent(QEvent* event);

    AppState& state_;
    QLabel* Label1;
    QLabel* Label2;
    QTreeWidget* TreeView1;
    KeyedList* List1;
    QWidget* ImgSplitter;
    QWidget* Picsplitter;
    platform::ImageList ImageList1;
    bool WindowActive = true;
    bool SplitterMoving = false;
    int listing_ = 0;  // counts listings, so that one overtaken by another stops
    bool unloaded_ = false;
};

// The loaded explorer, nullptr when it is not loaded; the window tells when it goes.
Form1* LoadedExplorer();
void ExplorerUnloading(Form1* form);
