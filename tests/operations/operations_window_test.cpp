/*
 * Drives the cut, copy, paste and delete commands through a live explorer window and a registered
 * Search list. Each test then checks the catalogue's rows together with what the tree, the list,
 * the clipboard state and the message boxes show. The fixture builds cabinets A and X, folders B
 * and C and the memo x, then loads the explorer; teardown removes the Search list before the
 * explorer. Answers for message boxes are queued on the fakes before a command runs. The modal
 * delete confirmation is answered by a zero-delay timer that fires from inside its event loop.
 */
#include "operations/delete_confirm_dialog.h"
#include "operations/delete_objects.h"
#include "operations/operations_entry.h"
#include "operations/restore_path_dialog.h"
#include "operations_fixture.h"
#include "support/fake_platform.h"
#include "support/item_list_rows.h"
#include "views/container_keys.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// The explorer on A\ (holding B\, which holds C\ and the item x) and X\, with a Search
// window's list beside it.
class OperationsWindowTest : public testing_support::OperationsTest {
  protected:
    OperationsWindowTest() {
        SetExplorerHost(nullptr, &state);
        // Ties the clipboard to the open catalogue; the last fixture test checks that switching
        // catalogue empties it.
        KeepClipboardToCatalogue(state);
        a = cabinet("A");
        b = folderIn("A\\", "B");
        c = folderIn("A\\B\\", "C");
        x = note("A\\B\\", "x");
        xCab = cabinet("X");
        // The display is built only after every row exists, so the tree starts with all five
        // nodes; tests that add rows later call it again.
        InitDisplay(state);
        form = LoadedExplorer();
    }
    ~OperationsWindowTest() override {
        // The Search list is unregistered before the explorer closes, and posted deferred deletes
        // are flushed so the closed windows are gone before the next test builds its own.
        closeSearch();
        CloseExplorer(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList treeKeys() {
        QStringList keys;
        // The iterator walks the tree in pre-order, so expected key lists read each parent before
        // its children.
        for (QTreeWidgetItemIterator it(form->tree()); *it; ++it)
            keys << (*it)->data(0, Qt::UserRole).toString();
        return keys;
    }
    // Label2 shows the path of the folder the list is showing, and the tests read it as the
    // current folder.
    QString label2() { return form->findChild<QLabel*>("Label2")->text(); }
    // Selects a node as the arrow keys do, without listing it.
    void selectNode(const QString& key) {
        QTreeWidgetItem* node = form->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // Making the node current and selected leaves the list and Label2 on whatever was listed
        // before; TreeHasFocus makes the commands collect from the tree.
        form->tree()->setCurrentItem(node);
        node->setSelected(true);
        state.TreeHasFocus = true;
    }
    void listNode(const QString& key) {
        // A listing that fails stops the test here rather than letting later checks run on a stale
        // list.
        ASSERT_TRUE(ListExplorerContainer(key));
        state.TreeHasFocus = true;
    }

    // A Search window's list with one row per identifier, all selected.
    void openSearch(const std::vector<std::pair<int, QString>>& rows) {
        search = std::make_unique<ItemList>();
        // Makes the header ObjectIdColumn + 1 columns wide, so the list has a column at the index
        // where each row's identifier is kept.
        search->setHeaderLabels(QStringList(ObjectIdColumn + 1, QString()));
        std::vector<ListRow> items;
        for (const auto& [id, image] : rows)
            items.push_back(testing_support::MakeListRow(id, image));
        search->addRows(std::move(items));
        search->selectAll();
        // Registering the list and setting the Search bit in OpenWindows is what lets the commands
        // find it, collect from it and remove deleted rows from it.
        RegisterStatusList(open_window::Search, search.get(), {-1, -1, -1});
        state.OpenWindows |= open_window::Search;
        // With the tree out of focus, commands collect from the lists' selections.
        state.TreeHasFocus = false;
    }
    void closeSearch() {
        // Does nothing when no list is open, so the destructor can call it after a test has
        // already closed the list.
        if (!search)
            return;
        UnregisterStatusList(open_window::Search, search.get());
        state.OpenWindows &= std::int16_t(~open_window::Search);
        search.reset();
    }

    // Presses a button of the delete confirmation once it is up, ticking its box first.
    void answerDeleteDialog(const char* button, bool files = false) {
        // The press has to be queued because the dialog is modal: the timer fires inside its event
        // loop, records that it appeared, sets Check1 to files and clicks the named button. When
        // no dialog opens, the timer stays pending; tests that expect no dialog call processEvents
        // so it fires, finds nothing, and cannot click a later dialog.
        QTimer::singleShot(0, [this, button, files] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != "delete" || !window->isVisible())
                    continue;
                dialogShown = true;
                window->findChild<QCheckBox*>("Check1")->setChecked(files);
                QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
            }
        });
    }

    int a, b, c, x, xCab;
    ExplorerWindow* form = nullptr;
    std::unique_ptr<ItemList> search;
    // Only the timer sets this, and nothing clears it but the tests themselves, which do so before
    // each further delete they check.
    bool dialogShown = false;
};

TEST_F(OperationsWindowTest, CutAndPasteOfAFolderMovesItsNodesAndTheCurrentFolderFollows) {
    listNode("A\\B\\C\\");
    selectNode("A\\B\\");
    CutSelection(state);
    EXPECT_TRUE(state.ClipboardFull);
    // After a cut PendingOperation is 2; the other tests show 1 after a copy and 3 after a delete.
    EXPECT_EQ(state.PendingOperation, 2);
    selectNode("X\\");
    PasteClipboard(state);
    EXPECT_FALSE(state.ClipboardFull);
    EXPECT_TRUE(state.SelectionList.empty());
    EXPECT_TRUE(state.RefreshNeeded);
    // Both B and its subfolder C move under X, and A keeps only its own node.
    EXPECT_EQ(treeKeys(), QStringList({"A\\", "X\\", "X\\B\\", "X\\B\\C\\"}));
    EXPECT_EQ(containerOf(x), "X\\B\\");
    EXPECT_EQ(label2(), "X\\B\\C\\") << "the listed folder moved with its parent";

    // A second paste does nothing: the clipboard was emptied.
    PasteClipboard(state);
    // B is still under X\, and no box was shown for the empty clipboard.
    EXPECT_EQ(containerOf(b), "X\\");
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// Items moved into or out of the listed folder leave the list as a listing of it would show
// it, in each order the list can be in, without the folder being listed again.
TEST_F(OperationsWindowTest, ItemsMovedIntoOrOutOfTheListedFolderStandAsAListingPutsThem) {
    // Mixed case and digits in these names decide where the moved Apples, item 3 and zz must fall
    // among them in each sort order.
    for (const char* name : {"apple", "Beta", "item 10", "item 2", "Zebra"})
        note("A\\B\\", name);
    std::vector<std::pair<int, QString>> moving;
    for (const char* name : {"Apples", "item 3", "zz"})
        moving.push_back({note("X\\", name), "memo"});
    QHeaderView* header = form->list()->header();
    // Records keys in row order plus the current row, the number selected and the sort state, so
    // any difference in placement, cursor or selection shows when it is compared with a fresh
    // listing.
    const auto shown = [this] {
        QStringList seen;
        for (int i = 0; i < form->list()->rowCount(); ++i)
            seen << form->list()->key(i);
        seen << "current " + QString::number(form->list()->currentRow())
             << "selected " + QString::number(form->list()->selectedRows().size())
             << "sorted " + QString::number(form->sorted());
        return seen;
    };
    // Static because the trace callback is a capture-free lambda passed as a C function pointer;
    // it counts statements containing "ORDER BY o.ObjectName", taken here as the folder's listing
    // query.
    static int listings = 0;
    const auto pasteCounted = [this] {
        listings = 0;
        sqlite3_trace_v2(
            db().handle(), SQLITE_TRACE_STMT,
            [](unsigned, void*, void*, void* sql) {
                if (std::strstr(static_cast<const char*>(sql), "ORDER BY o.ObjectName"))
                    ++listings;
                return 0;
            },
            nullptr);
        PasteClipboard(state);
        // A mask of 0 removes the trace, so only statements run by the paste are counted.
        sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
    };
    for (const std::vector<int>& clicks : {std::vector<int>{}, {0}, {3}}) {
        // Each pass starts from a different order: no header click, column 0 clicked, or column 3
        // clicked; the trace labels a failure with the first column or -1.
        SCOPED_TRACE(clicks.empty() ? -1 : clicks.front());
        for (const bool into : {true, false}) {
            SCOPED_TRACE(into ? "into" : "out of");
            // Cut from a Search list; pasted into the listed folder's node, or into its folder
            // row C, which takes them out of the list.
            listNode("A\\B\\");
            for (const int column : clicks) {
                // The signal is emitted as a click would emit it, and processEvents lets the list
                // re-sort before the Search list opens.
                emit header->sectionClicked(column);
                QCoreApplication::processEvents();
            }
            openSearch(moving);
            CutSelection(state);
            // Closing the Search list after the cut leaves the explorer as the only place the
            // paste can take its destination from.
            closeSearch();
            const QString to = into ? "A\\B\\" : "A\\B\\C\\";
            if (into) {
                selectNode(to);
                // Row 1 is selected as well, so the list has a selection of its own when the moved
                // rows arrive.
                form->list()->setRowSelected(1, true);
            } else {
                form->list()->setCurrentRow(form->list()->row(ListRowKey(c)));
                form->list()->setRowSelected(form->list()->currentRow(), true);
                // Folder C's row is made current and selected with the tree out of focus, so the
                // paste goes into C and the moved rows never join the listing of B.
                state.TreeHasFocus = false;
            }
            pasteCounted();
            EXPECT_EQ(listings, 0) << "the folder was listed again";
            for (const auto& [id, image] : moving)
                ASSERT_EQ(containerOf(id), to);
            const QStringList moved = shown();
            // Relisting B and comparing the result with what the paste left shows that the
            // in-place update matches a fresh listing.
            form->relistSelectedNode();
            EXPECT_EQ(moved, shown());
        }
    }
}

TEST_F(OperationsWindowTest, CopyAndPasteAddsTheNewFoldersNodesAndAClashOrSubfolderIsRefused) {
    selectNode("A\\B\\");
    CopySelection(state);
    // After a copy PendingOperation is 1.
    EXPECT_EQ(state.PendingOperation, 1);
    listNode("X\\");
    PasteClipboard(state);
    EXPECT_EQ(treeKeys(),
              QStringList({"A\\", "A\\B\\", "A\\B\\C\\", "X\\", "X\\B\\", "X\\B\\C\\"}));
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'X\\B\\' AND "
                    "ObjectName = 'x' AND MasterID = ?",
                    {x}),
              1);
    EXPECT_EQ(form->list()->rowCount(), 1) << "the destination is listed again";

    selectNode("A\\B\\");
    CopySelection(state);
    selectNode("A\\B\\C\\");
    // Pasting B into its own subfolder C is refused as a whole.
    PasteClipboard(state);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "Can not copy B, the destination folder is a subfolder of the source.");
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Critical);
    // The clipboard is emptied even though nothing was pasted.
    EXPECT_FALSE(state.ClipboardFull) << "emptied also when every entry was refused";
}

TEST_F(OperationsWindowTest, APasteIntoAFolderThatIsGoneIsRefusedAndKeepsTheClipboard) {
    selectNode("A\\B\\");
    CopySelection(state);
    listNode("X\\");
    db().execute("DELETE FROM Object WHERE ObjectID = ?", {xCab});
    // The snapshot taken before the paste and compared after it proves no row in the three tables
    // was written.
    const QStringList before = snapshot();
    PasteClipboard(state);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"X\\ no longer exists."}));
    // The clipboard stays full, so the paste can be tried again into a folder that exists.
    EXPECT_TRUE(state.ClipboardFull);
    // The tree shows the file as it is now: the gone cabinet's node goes, and the first
    // cabinet is listed in place of it.
    EXPECT_EQ(treeKeys(), QStringList({"A\\", "A\\B\\", "A\\B\\C\\"}));
    EXPECT_EQ(ExplorerCurrentFolder(), "A\\");
}

TEST_F(OperationsWindowTest, DeletingTheListedFolderFromTheSearchListListsTheNearestContainer) {
    listNode("A\\B\\C\\");
    openSearch({{b, image_key::Folder}, {x, image_key::Memo}});
    // One queued answer serves one box: OK lets the non-empty folder B be collected.
    fakes.messageBox().answer(MsgAnswer::OK);  // "Folder: B is not empty..."
    // Command1 is the dialog's Yes button; Command2 is No.
    answerDeleteDialog("Command1");
    DeleteSelection(state);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Folder: B is not empty.  Delete it anyways?"}));
    EXPECT_EQ(fakes.messageBox().shown()[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Question);
    // Only A and X are left: B, its folder C and x all went.
    EXPECT_EQ(count("SELECT count(*) FROM Object"), 2);
    EXPECT_EQ(treeKeys(), QStringList({"A\\", "X\\"}));
    EXPECT_EQ(search->rowCount(), 0) << "the deleted rows leave the Search list";
    EXPECT_EQ(label2(), "A\\") << "later adds go into a container that is there";
    // After a delete PendingOperation is 3.
    EXPECT_EQ(state.PendingOperation, 3);
}

TEST_F(OperationsWindowTest, CancelledPromptsCollectNothingAndShowNoConfirmation) {
    openSearch({{b, image_key::Folder}, {a, image_key::Cabinet}});
    fakes.messageBox().answer(MsgAnswer::Cancel);
    CopySelection(state);
    // A copy asks nothing about B's contents, so the queued Cancel stays unused through it.
    ASSERT_EQ(state.SelectionList.size(), 2u) << "a cabinet row is taken like an item, no prompt";
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    answerDeleteDialog("Command2");
    // Here the queued Cancel answers the question about B, leaving only cabinet A to confirm, and
    // No keeps it.
    DeleteSelection(state);
    EXPECT_TRUE(dialogShown);
    // The clipboard the copy filled is emptied by the delete's collection, even though the delete
    // was declined.
    EXPECT_FALSE(state.ClipboardFull) << "a delete's collection empties the clipboard";
    ASSERT_EQ(state.SelectionList.size(), 1u);
    EXPECT_EQ(state.SelectionList[0].ObjectID, a);
    closeSearch();

    // Nothing selected: nothing collected, the pending operation kept, Paste not offered.
    form->list()->clearSelection();
    state.TreeHasFocus = false;
    CopySelection(state);
    EXPECT_FALSE(state.ClipboardFull);
    // PendingOperation keeps the 3 left by the declined delete.
    EXPECT_EQ(state.PendingOperation, 3);
}

TEST_F(OperationsWindowTest, TheTreesDeleteKeyAsksAboutContentsAsTheCommandDoesAndNoKeepsAll) {
    // Cancel on the question keeps the folder out, and nothing is left to confirm.
    selectNode("A\\B\\");
    fakes.messageBox().answer(MsgAnswer::Cancel);
    answerDeleteDialog("Command1");
    // The false argument is the tree's key, and the true argument below is the list's.
    DeleteKey(state, false);
    // The pending timer fires here against no dialog, so it cannot click the next one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Folder is not empty.  Delete it anyways?"}));
    EXPECT_EQ(fakes.messageBox().shown()[0].buttons, MsgButtons::OKCancel);
    // All five rows remain: A, B, C, x and X.
    EXPECT_EQ(count("SELECT count(*) FROM Object"), 5);

    // OK, then No in the confirmation: nothing goes.
    fakes.messageBox().answer(MsgAnswer::OK);
    answerDeleteDialog("Command2");
    DeleteKey(state, false);
    EXPECT_TRUE(dialogShown);
    // The folder stays collected after No, yet nothing is deleted.
    EXPECT_EQ(state.SelectionList.size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM Object"), 5);

    // OK and Yes: the folder goes and the parent of the selected node is listed.
    dialogShown = false;
    // The node is selected again so the delete collects it afresh.
    selectNode("A\\B\\");
    fakes.messageBox().answer(MsgAnswer::OK);
    answerDeleteDialog("Command1");
    DeleteKey(state, false);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(treeKeys(), QStringList({"A\\", "X\\"}));
    EXPECT_EQ(label2(), "A\\");

    // The list's key shows nothing when nothing was collected.
    dialogShown = false;
    form->list()->clearSelection();
    // The list has nothing selected, so the list's key collects nothing and opens no dialog;
    // processEvents then lets the unused timer fire harmlessly.
    answerDeleteDialog("Command1");
    DeleteKey(state, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
}

TEST_F(OperationsWindowTest, TheListsDeleteKeyDeletesTheExplorersSelectionNotTheSearchWindows) {
    const int y = note("X\\", "y");
    listNode("A\\B\\");
    // The Search window has its own selected row, y, which must not be taken.
    openSearch({{y, image_key::Memo}});
    form->list()->clearSelection();
    int row = -1;
    // Finds x's row by identifier, because the row order depends on the listing's sort.
    for (int i = 0; i < form->list()->rowCount(); ++i) {
        if (form->list()->objectId(i) == x)
            row = i;
    }
    ASSERT_NE(row, -1);
    form->list()->setRowSelected(row, true);
    answerDeleteDialog("Command1");
    DeleteKey(state, true);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectID = ?", {x}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectID = ?", {y}), 1)
        << "the Search window's selection was not where the key was pressed";
    // The Search list keeps y's row because y was not deleted.
    EXPECT_EQ(search->rowCount(), 1);
}

// How often a list's model was told of removed rows or a new layout.
struct RowChanges {
    // Counts removal and layout notices; the model is passed as the connection context, so the
    // handlers belong to the model they watch.
    explicit RowChanges(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model,
                         [this] { ++removals; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { ++layouts; });
    }
    int removals = 0;
    int layouts = 0;
};

TEST_F(OperationsWindowTest, ADeletedListedFolderLeavesEachListInOneChangeKeepingTheRowsLeft) {
    const int f = folderIn("X\\", "F");
    std::vector<int> inF;
    {
        // The 400 adds share one transaction, so they commit together.
        engine::Transaction transaction(db());
        for (int i = 0; i < 400; ++i)
            inF.push_back(note("X\\F\\", QString("n%1").arg(i)));
        transaction.commit();
    }
    const int y = note("X\\", "y");
    // The display is rebuilt so the tree shows F, which was added after the fixture's InitDisplay.
    InitDisplay(state);
    // The Search list holds the folder's items around two that stay, the second selected.
    std::vector<std::pair<int, QString>> found;
    found.push_back({inF[0], image_key::Memo});
    found.push_back({x, image_key::Memo});
    for (size_t i = 1; i < inF.size(); ++i)
        found.push_back({inF[i], image_key::Memo});
    found.push_back({y, image_key::Memo});
    openSearch(found);
    search->clearSelection();
    // Only the last row, y, is selected, at index 401 before the delete.
    search->setRowSelected(int(found.size()) - 1, true);
    listNode("X\\F\\");
    ASSERT_EQ(form->list()->rowCount(), 400);
    selectNode("X\\F\\");
    RowChanges explorerChanges(form->list()->model());
    RowChanges searchChanges(search->model());

    DeleteObjects(state, {{f, "Folder", "X\\"}}, false);

    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'X\\F\\'"), 0);
    // Removing the 400 scattered rows costs the Search list at most one notice, not one per row.
    EXPECT_LE(searchChanges.removals + searchChanges.layouts, 1)
        << "not a change for each of the 400 rows";
    EXPECT_EQ(explorerChanges.removals, 0) << "the explorer lists the nearest container afresh";
    ASSERT_EQ(search->rowCount(), 2);
    EXPECT_EQ(search->objectId(0), x);
    EXPECT_EQ(search->objectId(1), y);
    // Lookups by key match the new positions: y at 1, and any deleted item, such as inF[5], at -1.
    EXPECT_EQ(search->row(ListRowKey(y)), 1);
    EXPECT_EQ(search->row(ListRowKey(inF[5])), -1);
    // The selection follows y from index 401 to 1.
    EXPECT_EQ(search->selectedRows(), std::vector<int>({1})) << "the selection stays on y";
    EXPECT_EQ(label2(), "X\\");
    EXPECT_EQ(form->list()->rowCount(), 1) << "y";
}

TEST_F(OperationsWindowTest, EveryMasterThatStaysAndEveryFileKeptIsToldInOneBox) {
    const int f = folderIn("X\\", "F");
    {
        engine::Transaction transaction(db());
        for (int i = 0; i < 300; ++i) {
            const int master = note("X\\F\\", QString("m%1").arg(i));
            note("A\\", QString("m%1").arg(i), {{"MasterID", master}});
        }
        transaction.commit();
    }
    // A file on a fixed drive that is not there: its item stays, and is told with the rest.
    auto paths = std::make_shared<testing_support::FolderDrivesPlatform>();
    auto volumes = std::make_shared<testing_support::FakeVolumes>();
    QDir().mkpath(folder.path("c"));
    paths->roots << folder.path("c");
    volumes->drives.push_back({folder.path("c"), "/dev/c", platform::DriveType::Fixed, "C"});
    // Folder c is presented as fixed drive C, so the missing file's path lies on a drive that is
    // present.
    testing_support::ScopedPlatform scoped(paths, volumes);
    // A Status 1 electronic file whose path names a file that was never created.
    add("Electronic Files", "gone.txt", "X\\F\\",
        {{"FilePath", folder.path("c") + "/gone.txt"}, {"Status", 1}});
    InitDisplay(state);
    selectNode("X\\F\\");

    DeleteObjects(state, {{f, "Folder", "X\\"}}, true);

    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const platform::MessageBoxRequest& box = fakes.messageBox().shown()[0];
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    const QStringList lines = box.text.split("\r\n");
    // The 300 refusals and the one kept file make 301 lines joined by CRLF.
    ASSERT_EQ(lines.size(), 301);
    EXPECT_EQ(lines[0], "X\\F\\m0 is referenced and cannot be deleted.");
    EXPECT_EQ(lines[299], "X\\F\\m299 is referenced and cannot be deleted.");
    EXPECT_TRUE(lines[300].startsWith("X\\F\\gone.txt was not deleted: its file "));
    // The masters and the file item all stay in F: 300 plus 1.
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'X\\F\\'"), 301);
}

TEST_F(OperationsWindowTest, ThePastesRefusalsAndTheMovesClashesAreToldInOneBoxEach) {
    // Both folders would go into their own subtree.
    openSearch({{b, image_key::Folder}, {c, image_key::Folder}});
    CopySelection(state);
    closeSearch();
    selectNode("A\\B\\C\\");
    // Both B and C would go into C's own subtree, and each refusal gets its own line in the one
    // box.
    PasteClipboard(state);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "Can not copy B, the destination folder is a subfolder of the source.\r\n"
              "Can not copy C, the destination folder is a subfolder of the source.");

    // Three items whose names the destination holds already.
    fakes.messageBox().clear();
    std::vector<std::pair<int, QString>> moved;
    for (const char* name : {"p", "q", "r"}) {
        note("X\\", name);
        moved.push_back({note("A\\", name), image_key::Memo});
    }
    openSearch(moved);
    CutSelection(state);
    closeSearch();
    selectNode("X\\");
    PasteClipboard(state);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text.split("\r\n").size(), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Object WHERE ObjectContainer = 'X\\'"), 3);
}

TEST_F(OperationsWindowTest, TheDeleteDialogReadsAsItShould) {
    DeleteConfirmDialog dialog(state);
    EXPECT_EQ(dialog.objectName(), "delete");
    EXPECT_EQ(dialog.windowTitle(), "Delete");
    EXPECT_FALSE(dialog.deleteFilesBox()->isChecked());
    EXPECT_EQ(dialog.deleteFilesBox()->text(),
              "Check this box if you also wish to move selected files to the trash.  They can be "
              "restored from there.");
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(),
              "Do you wish to delete selected items from the Scrivory Database? ");
    EXPECT_EQ(dialog.yesButton()->text(), "&Yes");
    EXPECT_EQ(dialog.yesButton()->toolTip(), "Press to delete.");
    EXPECT_EQ(dialog.noButton()->text(), "&No");
    EXPECT_EQ(dialog.noButton()->toolTip(), "Press to exit.");
    // The dialog has no maximize button.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(OperationsWindowTest, AnotherCatalogueEmptiesTheClipboard) {
    selectNode("A\\B\\");
    CutSelection(state);
    ASSERT_TRUE(state.ClipboardFull);
    // Changing the catalogue path alone empties both the clipboard and the collected selection.
    state.setCurrentDbPath(folder.path("other.vyx"));
    EXPECT_FALSE(state.ClipboardFull);
    EXPECT_TRUE(state.SelectionList.empty());
}

TEST(RestorePathDialogTest, OkHandsTheTextBackAndCancelEmptiesIt) {
    // Clicks reach the buttons without exec, so the dialog is never shown.
    RestorePathDialog dialog;
    EXPECT_EQ(dialog.objectName(), "FrmPopupCombo");
    EXPECT_EQ(dialog.windowTitle(), "Select Path for Restore");
    dialog.pathBox()->setCurrentText("/restore/here");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.SelectedRestorePath, "/restore/here");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Cancel clears both the stored path and the combo box's text.
    EXPECT_EQ(dialog.SelectedRestorePath, "");
    EXPECT_EQ(dialog.pathBox()->currentText(), "");
}

}  // namespace
