/*
 * Checks how CollectSelectedObjectIDs picks the identifiers the Properties dialog opens on. An
 * open Search window's list decides, in its row order, and yields nothing if none of its rows is
 * selected. Without it, the explorer list's selected rows are taken, and with none selected, the
 * tree's current node. The fixture adds a second "Deep" one level up and a note named like the
 * cabinet, so a match by name alone would pick the wrong row.
 */
#include "properties/properties_entry.h"
#include "properties_fixture.h"
#include "support/item_list_rows.h"
#include "views/container_keys.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/item_status_lists.h"

#include <QTreeWidgetItemIterator>

namespace {

using testing_support::PropertiesTest;

class CollectorTest : public PropertiesTest {
  protected:
    CollectorTest() {
        cab = add("Cabinet", "Cab", {});
        sub = add("Folder", "Sub", "Cab\\");
        deep = add("Folder", "Deep", "Cab\\Sub\\");
        // A folder row or node must resolve to the "Deep" under Sub, not to this one.
        add("Folder", "Deep", "Cab\\");  // the same name one level up
        file = add("Electronic Files", "a.txt", "Cab\\Sub\\", {{"FilePath", "/x/a.txt"}});
        // The cabinet node must resolve to the cabinet, not to this note of the same name.
        note = add("Memo", "Cab", "Cab\\Sub\\", {{"Type", "Notes"}});  // named as the cabinet
        InitDisplay(state);
        explorer = LoadedExplorer();
        state.OpenWindows = open_window::Explorer;
    }
    // The list that searchRows registers is the member search, so it is unregistered before that
    // member is destroyed with the fixture.
    ~CollectorTest() override { UnregisterStatusList(open_window::Search, &search); }

    // A Search window's result list with rows of these identifiers, the chosen ones selected.
    void searchRows(const std::vector<std::pair<int, QString>>& rows,
                    const std::vector<int>& selected) {
        std::vector<ListRow> items;
        for (const auto& [id, image] : rows)
            items.push_back(testing_support::MakeListRow(id, image));
        // ObjectIdColumn + 1 empty headers give the list columns up to index ObjectIdColumn.
        search.setHeaderLabels(QStringList(ObjectIdColumn + 1, QString()));
        search.addRows(std::move(items));
        for (int i : selected)
            search.setRowSelected(i, true);
        RegisterStatusList(open_window::Search, &search, {1, 3, -1});
        // Marks the Search window open, alongside the explorer.
        state.OpenWindows |= open_window::Search;
    }
    void selectNode(const QString& key) {
        QTreeWidgetItem* node = explorer->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        explorer->tree()->setCurrentItem(node);
        node->setSelected(true);
    }
    void selectExplorerRows(const QString& folder, const QStringList& names) {
        ASSERT_TRUE(explorer->listContainer(folder));
        explorer->list()->clearSelection();
        for (int i = 0; i < explorer->list()->rowCount(); ++i) {
            if (names.contains(explorer->list()->text(i, 0)))
                explorer->list()->setRowSelected(i, true);
        }
    }

    int cab = 0, sub = 0, deep = 0, file = 0, note = 0;
    ExplorerWindow* explorer = nullptr;
    ItemList search;
};

TEST_F(CollectorTest, TakesTheActiveListInRowOrderElseTheTreeNode) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::int32_t> expected;
    };
    // No row is added with this identifier, so the first case expects it dropped while the rows
    // around it keep their order.
    const int gone = 999;
    const Case cases[] = {
        {"the Search window's rows, in their order, the tree ignored",
         [&] {
             selectNode("Cab\\");
             searchRows({{note, "memo"}, {sub, "folder"}, {gone, "memo"}, {file, ".txt"}},
                        {0, 1, 2, 3});
         },
         {note, sub, file}},
        {"an open Search window without a selection takes nothing",
         [&] {
             selectNode("Cab\\Sub\\");
             searchRows({{note, "memo"}}, {});
         },
         {}},
        {"the explorer list's selected rows; a folder row is the folder itself",
         [&] {
             selectExplorerRows("Cab\\Sub\\", {"Deep", "a.txt", "Cab"});
         },
         {deep, file, note}},
        {"no row selected: the tree's folder node two levels down",
         [&] {
             selectExplorerRows("Cab\\", {});
             selectNode("Cab\\Sub\\Deep\\");
         },
         {deep}},
        {"no row selected: the cabinet node, not the item of that name",
         [&] {
             selectExplorerRows("Cab\\Sub\\", {});
             selectNode("Cab\\");
         },
         {cab}},
    };
    for (const Case& c : cases) {
        // Clears the previous case's Search registration and rows, so only this case's arrange
        // decides the result.
        UnregisterStatusList(open_window::Search, &search);
        search.clearRows();
        state.OpenWindows = open_window::Explorer;
        c.arrange();
        // A stale identifier is seeded so each case, the empty ones too, shows that the collected
        // list replaces it rather than adding to it.
        state.SelectedObjectIDs = {4711};
        CollectSelectedObjectIDs(state);
        EXPECT_EQ(state.SelectedObjectIDs, c.expected) << c.what;
    }
}

}  // namespace
