/*
 * Tests the explorer window, its tree of cabinets and folders, its item list, and the opening of
 * items from it. Each test works on a catalogue made in a temporary folder, with the clock fixed.
 * ExplorerTest adds Object rows with ascending ids through add() and shows the explorer through
 * InitDisplay and LoadedExplorer. It drives the window by clicks, keys and header signals, then
 * checks tree keys, listed names, the label above the list and the node pictures. AppState hooks
 * record the properties and menu requests the explorer makes. OpenerTest and MovedStickOpenerTest
 * install drive, volume and shell services, so OpenObject can be followed to the files it hands
 * over.
 */
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/fake_platform.h"
#include "support/item_list_rows.h"
#include "support/moved_medium.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"
#include "views/explorer_rows.h"
#include "views/explorer_window.h"
#include "views/item_list.h"
#include "views/item_opener.h"
#include "views/item_rows.h"
#include "views/item_status_lists.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

using testing_support::FakeServices;
using testing_support::FakeShell;
using testing_support::FakeVolumes;
using testing_support::FolderDrivesPlatform;
using testing_support::ScopedPlatform;

class ExplorerTest : public ::testing::Test {
  protected:
    // path is built from folder, which is declared before it, so the folder exists by then. The
    // fixed clock lets the access stamps of the opener tests be compared exactly.
    ExplorerTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        platform::SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
        // The program's own close and clear of the explorer, as the main window installs them.
        SetExplorerHost(nullptr, &state);
        // The selection is recorded at the moment of each request, so a test can tell which ids
        // went to properties.
        state.hooks.showProperties = [this] { propertiesShown.push_back(state.SelectedObjectIDs); };
        state.hooks.popupRightMenu = [this](const QPoint&) { ++menusShown; };
    }
    // The explorer is closed and its deferred deletion run before the clock is reset, so no window
    // outlives the fixture's state.
    ~ExplorerTest() override {
        CloseExplorer(state);
        flushDeletes();
        platform::SetClock({});
    }

    // Deletes the windows whose deletion was deferred.
    static void flushDeletes() {
        // Objects given to deleteLater go only when their DeferredDelete events are sent. No event
        // loop runs in these tests, so they send them here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each call goes through GetDatabase for path and dereferences the result, so the catalogue at
    // path must be available.
    engine::Database& db() { return *GetDatabase(state, path); }

    int add(const QString& type, const QString& name, const QVariant& container,
            engine::FieldValues more = {}) {
        testing_support::AddObjectRow(db(), ++lastId, type, name, container, more);
        return lastId;
    }

    // Calling this on an explorer already shown runs InitDisplay again. The tests use that to see
    // what a fresh display builds.
    ExplorerWindow& explorer() {
        InitDisplay(state);
        ExplorerWindow* form = LoadedExplorer();
        EXPECT_NE(form, nullptr);
        return *form;
    }

    static QStringList names(const ItemList* list) {
        QStringList result;
        for (int i = 0; i < list->rowCount(); ++i)
            result << list->text(i, 0);
        return result;
    }
    // QTreeWidgetItemIterator walks depth first with parents before children, so the keys come out
    // in display order, such as Home\\, Home\\A\\, Home\\b\\, Home\\b\\Inner\\.
    static QStringList treeKeys(QTreeWidget* tree) {
        QStringList keys;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            keys << (*it)->data(0, Qt::UserRole).toString();
        return keys;
    }
    // The node's picture name is kept in UserRole + 1, for example folder, ofolder or cabinet.
    static QString image(QTreeWidgetItem* item) {
        return item->data(0, Qt::UserRole + 1).toString();
    }
    static QLabel* label2(ExplorerWindow& form) { return form.findChild<QLabel*>("Label2"); }

    // The node is made current and then clicked at the centre of its rectangle in the viewport.
    // Events run afterwards so that the listing the click starts can finish.
    void click(ExplorerWindow& form, const QString& key) {
        QTreeWidgetItem* item = form.node(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        form.tree()->setCurrentItem(item);
        QTest::mouseClick(form.tree()->viewport(), Qt::LeftButton, {},
                          form.tree()->visualItemRect(item).center());
        QCoreApplication::processEvents();
    }

    FakeServices fakes;
    testing_support::TempFolder folder;
    QString path;
    AppState state;
    int lastId = 0;
    std::vector<std::vector<std::int32_t>> propertiesShown;
    int menusShown = 0;
};

// The tree orders names with letter case folded: Home comes before taxes, and A before b. The
// first cabinet, Home, is listed, so its folders A and b fill the list and the tree holds the
// focus.
TEST_F(ExplorerTest, TreeListsCabinetsAndFoldersInNameOrder) {
    add("Cabinet", "taxes", {});
    add("Cabinet", "Home", {});
    add("Folder", "b", "Home\\");
    add("Folder", "A", "Home\\");
    add("Folder", "Inner", "Home\\b\\");
    ExplorerWindow& form = explorer();
    EXPECT_EQ(state.OpenWindows & open_window::Explorer, open_window::Explorer);
    EXPECT_EQ(treeKeys(form.tree()),
              QStringList({"Home\\", "Home\\A\\", "Home\\b\\", "Home\\b\\Inner\\", "taxes\\"}));
    EXPECT_EQ(label2(form)->text(), "Home\\") << "the first cabinet is listed";
    EXPECT_EQ(names(form.list()), QStringList({"A", "b"}));
    EXPECT_TRUE(state.TreeHasFocus);

    CloseExplorer(state);
    EXPECT_EQ(state.OpenWindows & open_window::Explorer, 0);
}

// Counts the statements run on a connection that read the tree's folders.
int gTreeReads = 0;
// This is the SQLITE_TRACE_STMT callback: for that event the last argument is the statement's SQL
// text, so a substring match counts each run of the tree's folder query. SQLite ignores the return
// value.
int countTreeReads(unsigned, void*, void*, void* sql) {
    if (std::strstr(static_cast<const char*>(sql),
                    "SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectType = 'Folder'"))
        ++gTreeReads;
    return 0;
}

TEST_F(ExplorerTest, LoadingReadsTheTreeOnceAndReinitialisingReadsItAgain) {
    add("Cabinet", "Home", {});
    add("Folder", "A", "Home\\");
    gTreeReads = 0;
    // The trace is installed before the explorer is shown, so the first build counts.
    sqlite3_trace_v2(db().handle(), SQLITE_TRACE_STMT, countTreeReads, nullptr);
    ExplorerWindow& form = explorer();
    EXPECT_EQ(gTreeReads, 1);
    EXPECT_EQ(treeKeys(form.tree()), QStringList({"Home\\", "Home\\A\\"}));
    EXPECT_EQ(names(form.list()), QStringList({"A"}));

    add("Folder", "B", "Home\\");
    // A new folder and a second InitDisplay: the count must reach 2, so the tree is read again
    // rather than reused. The trace is removed at the end because the connection outlives this
    // test body.
    InitDisplay(state);
    EXPECT_EQ(gTreeReads, 2) << "a loaded explorer builds its tree afresh";
    EXPECT_EQ(treeKeys(form.tree()), QStringList({"Home\\", "Home\\A\\", "Home\\B\\"}));
    EXPECT_EQ(names(form.list()), QStringList({"A", "B"}));
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
}

// Rows that no window shows are told of in one box when the catalogue is shown: rows of a type
// the program does not know or of none, an item whose type is written in other letters, and
// folders in a cabinet that has no row. A catalogue without them shows no box, and listing a
// folder again tells nothing more.
TEST_F(ExplorerTest, RowsShownInNoWindowAreToldOnceWhenTheCatalogueIsShown) {
    add("Cabinet", "Home", {});
    add("Folder", "A", "Home\\");
    add("Memo", "note", "Home\\A\\", {{"Type", "Notes"}});
    add("folder", "a folder all the same", "Home\\");
    // The first catalogue holds a memo in a folder and a row typed folder in lower case, and shows
    // no box. A lower-case folder type is still shown.
    explorer();
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join('\n').toStdString();

    add("Scanner", "odd kind", "Home\\");
    add("memo", "lower case", "Home\\A\\");
    add("Folder", "Lost", "Ghost\\");
    add("Folder", "Deeper", "Ghost\\Lost\\");
    // This row leaves ObjectType out. With the unknown Scanner, the lower-case memo and the two
    // folders under a cabinet that has no row, it makes the five of the box. Braced-list elements
    // are evaluated left to right, so ObjectID and MasterID both get the incremented lastId.
    db().execute(
        "INSERT INTO Object (ObjectID, MasterID, ObjectName, ObjectContainer) VALUES "
        "(?, ?, 'no kind', 'Home\\')",
        {++lastId, lastId});
    explorer();
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const auto& box = fakes.messageBox().shown().front();
    EXPECT_EQ(box.text,
              "5 rows of this catalogue are shown in no window: their type is not one "
              "this program knows, or the cabinet or folder they lie in is not there.");
    EXPECT_EQ(box.icon, platform::MsgIcon::Information);
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);

    fakes.messageBox().clear();
    // Listing again after the box was cleared must show no second box: the count is told once per
    // display of the catalogue.
    NodeRefresh(state);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    // With a count of 1 the text takes its singular forms.
    EXPECT_EQ(RowsShownNowhereText(1),
              "1 row of this catalogue is shown in no window: its type is not one this program "
              "knows, or the cabinet or folder it lies in is not there.");
}

// The label above the list names the folder listed: once another catalogue without cabinets,
// or none, is shown, it names nothing of the one before.
TEST_F(ExplorerTest, ACatalogueWithoutCabinetsLeavesNoFolderNamedAboveTheList) {
    // Switching to an empty catalogue empties both the tree and the label. Switching back lists
    // Termine again. GetDatabase with an empty path leaves no catalogue, and the label empties
    // again.
    add("Cabinet", "Termine", {});
    ExplorerWindow& form = explorer();
    ASSERT_EQ(label2(form)->text(), "Termine\\");
    const QString empty = testing_support::MakeCatalogue(folder.path("empty.vyx"));
    ASSERT_NE(GetDatabase(state, empty), nullptr);
    InitDisplay(state);
    EXPECT_EQ(form.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(label2(form)->text(), "");
    ASSERT_NE(GetDatabase(state, path), nullptr);
    InitDisplay(state);
    EXPECT_EQ(label2(form)->text(), "Termine\\");
    GetDatabase(state, QString());
    InitDisplay(state);
    EXPECT_EQ(label2(form)->text(), "");
}

TEST_F(ExplorerTest, NodeClicksSwapThePicturesAndListOnce) {
    add("Cabinet", "Cab", {});
    add("Folder", "F1", "Cab\\");
    add("Folder", "F2", "Cab\\");
    add("Memo", "note", "Cab\\F2\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    click(form, "Cab\\F1\\");
    // The listed node shows ofolder. The node listed before goes back to folder, while a cabinet
    // keeps its cabinet picture.
    EXPECT_EQ(image(form.node("Cab\\F1\\")), "ofolder");
    EXPECT_EQ(label2(form)->text(), "Cab\\F1\\");
    click(form, "Cab\\F2\\");
    EXPECT_EQ(image(form.node("Cab\\F1\\")), "folder");
    EXPECT_EQ(image(form.node("Cab\\F2\\")), "ofolder");
    EXPECT_EQ(names(form.list()), QStringList({"note"}));

    // A second click on the listed node lists nothing again.
    form.list()->clearRows();
    click(form, "Cab\\F2\\");
    // The list was emptied first, so a relisting on this click would have brought rows back. Zero
    // rows shows that nothing was read.
    EXPECT_EQ(form.list()->rowCount(), 0);

    click(form, "Cab\\");
    EXPECT_EQ(image(form.node("Cab\\F2\\")), "folder");
    EXPECT_EQ(image(form.node("Cab\\")), "cabinet");
}

TEST_F(ExplorerTest, ColumnClicksFollowTheSortSequence) {
    add("Cabinet", "Cab", {});
    add("Folder", "Alpha", "Cab\\", {{"RegisteredOn", QDateTime(QDate(2020, 1, 3), QTime(0, 0))}});
    add("Folder", "Zulu", "Cab\\", {{"RegisteredOn", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    add("Memo", "Beta", "Cab\\",
        {{"Type", "Notes"}, {"RegisteredOn", QDateTime(QDate(2020, 1, 2), QTime(0, 0))}});
    add("Memo", "Yankee", "Cab\\",
        {{"Type", "Notes"}, {"RegisteredOn", QDateTime(QDate(2020, 1, 4), QTime(0, 0))}});
    ExplorerWindow& form = explorer();
    // As read, folders come first and then items, each group by name.
    EXPECT_EQ(names(form.list()), QStringList({"Alpha", "Zulu", "Beta", "Yankee"}));

    QHeaderView* header = form.list()->header();
    // The header's signal is emitted directly, not through a mouse click, and events run
    // afterwards so any queued sorting work finishes.
    const auto clickColumn = [header](int column) {
        emit header->sectionClicked(column);
        QCoreApplication::processEvents();
    };
    // A first name click reverses the read order as a whole, so Alpha Zulu Beta Yankee becomes
    // Yankee Beta Zulu Alpha. The second click restores it.
    clickColumn(0);
    EXPECT_EQ(names(form.list()), QStringList({"Yankee", "Beta", "Zulu", "Alpha"}));
    clickColumn(0);
    EXPECT_EQ(names(form.list()), QStringList({"Alpha", "Zulu", "Beta", "Yankee"}));

    // Type sorts by its texts; a second click reverses; "Name" then lists the names mixed.
    clickColumn(3);
    EXPECT_EQ(names(form.list()).mid(0, 2), QStringList({"Alpha", "Zulu"}))
        << "Folder before Notes";
    clickColumn(3);
    EXPECT_EQ(names(form.list()).mid(2, 2), QStringList({"Alpha", "Zulu"}));
    clickColumn(0);
    EXPECT_EQ(names(form.list()), QStringList({"Alpha", "Beta", "Yankee", "Zulu"}));
    EXPECT_FALSE(form.sorted());
}

// A click on "Name" puts the rows in the order the catalogue reads them by name (its collation:
// letter case folded for ASCII only, accents and digits as stored, equal names as stored) from
// the rows the list holds, without reading the folder again; a copy stands by its own name,
// not the master's it shows. A name changed in place since the listing is read again.
TEST_F(ExplorerTest, NameClicksOrderTheListedRowsAsTheCatalogueReadsThem) {
    // ascending and descending are what ReadContainerRows returns for the folder, so they are the
    // catalogue's own orders. After the name clicks the list must match them without reading
    // again.
    add("Cabinet", "Cab", {});
    const struct {
        const char* type;
        const char* name;
    } rows[] = {
        {"Folder", "apple"}, {"Memo", "Apple"},    {"Folder", "APPLE"}, {"Memo", "Äpfel"},
        {"Memo", "äpfel"},   {"Folder", "Émile"},  {"Memo", "eagle"},   {"Memo", "item 10"},
        {"Memo", "item 2"},  {"Folder", "item 9"}, {"Memo", "_under"},  {"Memo", "~tilde"},
        {"Memo", "Zebra"},   {"Memo", "zebra"},    {"Folder", "ß"},     {"Memo", "z"},
    };
    for (const auto& row : rows)
        add(row.type, row.name, "Cab\\", {{"Type", "Notes"}});
    const int master = add("Memo", "zzz master", "Other\\", {{"Type", "Notes"}});
    // The copy lies in Cab, while its master lies in Other, which is never listed here.
    add("Memo", "aaa copy", "Cab\\", {{"MasterID", master}, {"Type", "Notes"}});
    const auto readNames = [&](bool descending) {
        QStringList names;
        for (const ItemRow& row : ReadContainerRows(db(), "Cab\\", descending, {}))
            names << row.name();
        return names;
    };
    const QStringList ascending = readNames(false);
    const QStringList descending = readNames(true);
    // The expected count is the sixteen rows plus the copy. The master lies elsewhere and is not
    // read.
    ASSERT_EQ(ascending.size(), int(std::size(rows)) + 1);

    ExplorerWindow& form = explorer();
    EXPECT_EQ(names(form.list()), ascending);
    // Rows the list does not hold stay out: the folder is not read again.
    add("Memo", "added later", "Cab\\", {{"Type", "Notes"}});
    QHeaderView* header = form.list()->header();
    const auto clickColumn = [header](int column) {
        emit header->sectionClicked(column);
        QCoreApplication::processEvents();
    };
    clickColumn(0);
    EXPECT_EQ(names(form.list()), descending);
    clickColumn(0);
    EXPECT_EQ(names(form.list()), ascending);
    // After a reorder the first row is current and nothing is selected.
    EXPECT_EQ(form.list()->currentRow(), 0) << "a new order starts at the first row";
    EXPECT_TRUE(form.list()->selectedRows().empty());

    // From a column sort "Name" gives the shown names mixed, as the list sorts texts.
    clickColumn(3);
    clickColumn(3);
    clickColumn(0);
    // stable_sort keeps names that compare equal, such as apple and Apple, in the catalogue's
    // ascending order. QString's case-insensitive compare folds case beyond ASCII, which is the
    // mixed order expected after a type sort.
    QStringList mixed = ascending;
    std::stable_sort(mixed.begin(), mixed.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names(form.list()), mixed);

    // A name changed in place: its row's place is the catalogue's to say again.
    const int shown = form.list()->row(QString("O:%1").arg(master + 1));
    ASSERT_GE(shown, 0);
    // Only the text shown changes, not the catalogue. The next name click must ask the catalogue
    // for the order again, and that read brings in added later.
    form.list()->setText(shown, 0, "renamed");
    clickColumn(0);
    EXPECT_TRUE(names(form.list()).contains("added later"));
}

// Counts the statements run on a connection that read a container's rows.
int gContainerReads = 0;
// Same pattern as countTreeReads. It counts every statement that filters on a container parameter,
// which is how a folder's rows are read.
int countContainerReads(unsigned, void*, void*, void* sql) {
    if (std::strstr(static_cast<const char*>(sql), "ObjectContainer = ?"))
        ++gContainerReads;
    return 0;
}

// Rows added to the listed folder stand where a listing of it puts them, and the list stands
// as after that listing (the first row current, nothing selected, the same indicator), in
// each order the list can be in, without the folder being read again. Names alike but for
// letter case, accents or digits, a copy placed by its own name, and rows added one by one
// and several at once.
TEST_F(ExplorerTest, AddedRowsStandWhereAListingOfTheFolderPutsThem) {
    // Each order is reached by its own sequence of header clicks: none, name once, name twice,
    // type, date twice, and type then name.
    const struct {
        const char* order;
        std::vector<int> columnClicks;
    } orders[] = {
        {"as read", {}},  {"read backwards", {0}},       {"read backwards, then forwards", {0, 0}},
        {"by type", {3}}, {"by date backwards", {2, 2}}, {"by type, then by name mixed", {3, 0}},
    };
    const QDateTime day(QDate(2020, 1, 1), QTime(0, 0));
    int cabinet = 0;
    for (const auto& order : orders) {
        SCOPED_TRACE(order.order);
        const QString key = QString("Cab%1\\").arg(++cabinet);
        add("Cabinet", key.chopped(1), {});
        const struct {
            const char* type;
            const char* name;
        } rows[] = {
            {"Folder", "apple"}, {"Memo", "Apple"},  {"Folder", "Émile"},  {"Memo", "äpfel"},
            {"Memo", "item 10"}, {"Memo", "item 2"}, {"Folder", "item 9"}, {"Memo", "Zebra"},
            {"Memo", "zebra"},   {"Memo", "~tilde"},
        };
        int n = 0;
        for (const auto& row : rows)
            add(row.type, row.name, key,
                {{"Type", n % 2 ? "Notes" : "Paper"}, {"RegisteredOn", day.addDays(n++ % 3)}});
        const int master = add("Memo", "aaa master", "Elsewhere\\", {{"Type", "Notes"}});
        ExplorerWindow& form = explorer();
        ASSERT_TRUE(form.listContainer(key));
        QHeaderView* header = form.list()->header();
        for (const int column : order.columnClicks) {
            emit header->sectionClicked(column);
            QCoreApplication::processEvents();
        }
        // Row 2 is selected so the test sees that adding rows leaves the selection as a listing
        // would, which is empty.
        form.list()->setRowSelected(2, true);

        // This snapshot holds each row's key and name, the current row, the selected rows, whether
        // the indicator is shown, and sorted().
        const auto shown = [&form] {
            QStringList seen;
            for (int i = 0; i < form.list()->rowCount(); ++i)
                seen << form.list()->key(i) + " " + form.list()->text(i, 0);
            QStringList selected;
            for (const int row : form.list()->selectedRows())
                selected << QString::number(row);
            seen << "current " + QString::number(form.list()->currentRow())
                 << "selected " + selected.join(',')
                 << "indicator " + QString::number(form.list()->header()->isSortIndicatorShown())
                 << "sorted " + QString::number(form.sorted());
            return seen;
        };
        const auto addNote = [&](const char* name, engine::FieldValues more = {}) {
            more.push_back({"Type", "Notes"});
            more.push_back({"RegisteredOn", day.addDays(1)});
            return add("Memo", name, key, more);
        };
        gContainerReads = 0;
        // The trace covers only the additions. Any read of the folder while they are placed counts
        // against the list.
        sqlite3_trace_v2(db().handle(), SQLITE_TRACE_STMT, countContainerReads, nullptr);
        // Four rows are added one at a time, then three at once with the copy among them. Most
        // have a near twin already listed: alike but for case, accent or digits.
        for (const char* name : {"apple", "Äpfel", "item 3", "zz last"})
            form.showAddedRows(key, {addNote(name)});
        const int copy = addNote("mmm copy", {{"MasterID", master}});
        form.showAddedRows(key, {addNote("AAA first"), copy, addNote("zebra")});
        // Rows added elsewhere leave the list's rows as they are.
        form.showAddedRows("Elsewhere\\", {add("Memo", "elsewhere", "Elsewhere\\")});
        sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
        EXPECT_EQ(gContainerReads, 0) << "the folder was read again";

        // The snapshot after the additions must equal the one after relisting the node, which is
        // what a fresh listing shows in the same order.
        const QStringList added = shown();
        form.relistSelectedNode();
        EXPECT_EQ(added, shown());
        // There are ten rows plus the seven added here; the row added to Elsewhere is not among
        // them.
        ASSERT_EQ(form.list()->rowCount(), int(std::size(rows)) + 7);
        // Each round closes the explorer and deletes it, so the next order starts from a new
        // window.
        CloseExplorer(state);
        flushDeletes();
    }
}

TEST_F(ExplorerTest, DatesSortAsDatesWithTheIndicatorOnTheClickedColumn) {
    add("Cabinet", "Cab", {});
    const auto note = [this](const char* name, const QVariant& registered) {
        add("Memo", name, "Cab\\", {{"Type", "Notes"}, {"RegisteredOn", registered}});
    };
    note("march", QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    note("january", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    note("december", QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    note("march later", QDateTime(QDate(2026, 3, 4), QTime(9, 15)));
    note("undated", QVariant());
    ExplorerWindow& form = explorer();
    QHeaderView* header = form.list()->header();
    const auto clickColumn = [header](int column) {
        emit header->sectionClicked(column);
        QCoreApplication::processEvents();
    };
    // Column 2 sorts by the dates behind its texts, not by the texts. The undated row comes first
    // ascending, and two rows on the same day go by time, so march comes before march later.
    clickColumn(2);
    EXPECT_EQ(names(form.list()),
              QStringList({"undated", "january", "march", "march later", "december"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickColumn(2);
    EXPECT_EQ(names(form.list()),
              QStringList({"december", "march later", "march", "january", "undated"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // A name click moves the indicator to column 0 and keeps it shown.
    clickColumn(0);
    EXPECT_TRUE(header->isSortIndicatorShown()) << "listed by name";
    EXPECT_EQ(header->sortIndicatorSection(), 0);
}

TEST_F(ExplorerTest, CopyShowsItsMastersTextsUnderItsOwnKey) {
    add("Cabinet", "A", {});
    add("Cabinet", "B", {});
    const int master = add("Memo", "Plan", "A\\",
                           {{"Type", "ToDo"},
                            {"FilePath", "Active"},
                            {"Description", "the plan"},
                            {"ObjDate1", QDateTime(QDate(2026, 2, 3), QTime(9, 30))}});
    const int copy = add("Memo", "Plan copy", "B\\", {{"MasterID", master}, {"Type", "ToDo"}});
    ExplorerWindow& form = explorer();
    click(form, "B\\");
    ItemList* list = form.list();
    // The copy's row is found under its own key O:<copy>, yet shows the master's name, status,
    // description and date.
    const int row = list->row(QString("O:%1").arg(copy));
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->text(row, 0), "Plan");
    EXPECT_EQ(list->text(row, 1), "Active");
    EXPECT_EQ(list->text(row, 4), "the plan");
    // Column 6 shows the copy's own id, not the master's.
    EXPECT_EQ(list->text(row, 6), QString::number(copy));
    EXPECT_FALSE(list->text(row, 2).isEmpty()) << "a to-do shows its start";

    // Changing the master refreshes its own row in place, not the copy's.
    db().update("Object", {{"FilePath", "Done"}}, "ObjectID = ?", {master});
    // The master's status changes in the catalogue. Listing A and asking GetObjectStatus for the
    // master must update the master's own row in place.
    click(form, "A\\");
    GetObjectStatus(state, master, state.OpenWindows);
    EXPECT_EQ(list->text(list->row(QString("O:%1").arg(master)), 1), "Done");
}

TEST_F(ExplorerTest, DoubleClickOnAFolderGoesIntoIt) {
    add("Cabinet", "Cab", {});
    const int sub = add("Folder", "Sub", "Cab\\");
    add("Memo", "inside", "Cab\\Sub\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    const int row = form.list()->row(QString("O:%1").arg(sub));
    ASSERT_GE(row, 0);
    form.list()->setCurrentRow(row);
    // The signal is emitted with the folder's row current. The label, the list, the node's picture
    // and the tree's current item must all follow into Sub.
    emit form.list()->rowDoubleClicked(row);
    QCoreApplication::processEvents();
    EXPECT_EQ(label2(form)->text(), "Cab\\Sub\\");
    EXPECT_EQ(names(form.list()), QStringList({"inside"}));
    EXPECT_EQ(image(form.node("Cab\\Sub\\")), "ofolder");
    EXPECT_EQ(form.tree()->currentItem(), form.node("Cab\\Sub\\"));
}

TEST_F(ExplorerTest, SplitterKeepsBothPanesUsable) {
    ExplorerWindow& form = explorer();
    using platform::Twips;
    const struct {
        int windowWidth;
        int position;
        int treeWidth;
    } cases[] = {
        {Twips(9000), Twips(200), Twips(1500)},
        {Twips(9000), Twips(9000 - 800), Twips(9000 - 1500)},
        {Twips(9000), Twips(4000), Twips(4000)},
        {Twips(2800), Twips(2000), Twips(2800) - Twips(1500)},  // too narrow: the right rule wins
    };
    for (const auto& c : cases) {
        form.resize(c.windowWidth, form.height());
        // The tree is kept at least 1500 twips wide and the list at least 1500 twips. Position 200
        // gives 1500, and position 8200 in a 9000 window gives 7500. In a 2800 window, 2000 gives
        // 1300, because the list's rule takes precedence when both cannot hold.
        form.SizeControls(c.position);
        EXPECT_EQ(form.tree()->width(), c.treeWidth) << c.position;
        EXPECT_GE(form.list()->x(), form.tree()->width());
    }
}

TEST_F(ExplorerTest, SelectionSurvivesFocusGoingToAPopupButNotToTheTree) {
    add("Cabinet", "Cab", {});
    add("Memo", "one", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "two", "Cab\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    form.window()->activateWindow();
    form.list()->setFocus();
    form.list()->selectAll();

    QLineEdit popup;  // another window, as the right-click menu is
    popup.show();
    popup.setFocus();
    // A FocusOut with PopupFocusReason, as a menu window causes, must leave both rows selected.
    QFocusEvent away(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(form.list(), &away);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.list()->selectedRows().size(), 2u);

    // Focus that moves on within the explorer takes the rows' selection off.
    QApplication::setActiveWindow(form.window());
    form.tree()->setFocus();
    // Focus moves only if the platform grants it, so this part is checked only when the tree has
    // really taken focus.
    if (QApplication::focusWidget() == form.tree()) {
        QFocusEvent within(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(form.list(), &within);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.list()->selectedRows().empty());
    }
}

TEST_F(ExplorerTest, ListingOvertakenWhileEventsRunShowsOnlyTheLaterOne) {
    add("Cabinet", "A", {});
    add("Cabinet", "B", {});
    add("Memo", "in a", "A\\", {{"Type", "Notes"}});
    add("Memo", "in b", "B\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    // The user clicks B while A's listing lets events run.
    QTimer::singleShot(0, &form, [&form] { form.listNode(form.node("B\\")); });
    form.listNode(form.node("A\\"));
    EXPECT_EQ(names(form.list()), QStringList({"in b"}));
}

TEST_F(ExplorerTest, OvertakenListingLeavesLabelListAndPicturesToTheLaterClick) {
    add("Cabinet", "Cab", {});
    add("Folder", "F1", "Cab\\");
    add("Folder", "F2", "Cab\\");
    add("Memo", "in f1", "Cab\\F1\\", {{"Type", "Notes"}});
    add("Memo", "in f2", "Cab\\F2\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    // onNodeClicked is called directly, as a click on the current node would call it.
    const auto select = [&form](const char* key) {
        form.tree()->setCurrentItem(form.node(key));
        form.onNodeClicked();
    };
    const struct {
        const char* name;
        std::function<void()> overtaken;
    } cases[] = {
        {"a click", [&] { select("Cab\\F1\\"); }},
        {"the first cabinet of InitDisplay", [&] { form.InitDisplay(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select("Cab\\");
        // The user clicks F2 while the other listing lets events run.
        QTimer::singleShot(0, &form, [&] { select("Cab\\F2\\"); });
        c.overtaken();
        EXPECT_EQ(label2(form)->text(), "Cab\\F2\\");
        EXPECT_EQ(names(form.list()), QStringList({"in f2"}));
        EXPECT_EQ(image(form.node("Cab\\F1\\")), "folder");
        EXPECT_EQ(image(form.node("Cab\\F2\\")), "ofolder");
    }
}

TEST_F(ExplorerTest, EnterOnANodeMakesItTheCurrentFolder) {
    add("Cabinet", "Cab", {});
    add("Folder", "F", "Cab\\");
    add("Memo", "inside", "Cab\\F\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    form.tree()->setCurrentItem(form.node("Cab\\F\\"));
    // Return on the current node lists it as a click does: label, rows and open picture.
    QTest::keyClick(form.tree(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(label2(form)->text(), "Cab\\F\\");
    EXPECT_EQ(names(form.list()), QStringList({"inside"}));
    EXPECT_EQ(image(form.node("Cab\\F\\")), "ofolder");
}

TEST_F(ExplorerTest, ANodeReachedWithTheKeyboardIsListedAsAClickListsIt) {
    add("Cabinet", "Cab", {});
    add("Folder", "F1", "Cab\\");
    add("Folder", "F2", "Cab\\");
    add("Memo", "in f1", "Cab\\F1\\", {{"Type", "Notes"}});
    add("Memo", "in f2", "Cab\\F2\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    form.tree()->setFocus();
    // The tree is expanded so that F1 and F2 can be reached by arrow keys from Cab, the node
    // listed first.
    form.tree()->expandAll();
    QCoreApplication::processEvents();
    const struct {
        Qt::Key key;
        const char* listed;
        QStringList rows;
    } steps[] = {{Qt::Key_Down, "Cab\\F1\\", {"in f1"}},
                 {Qt::Key_Down, "Cab\\F2\\", {"in f2"}},
                 {Qt::Key_Home, "Cab\\", {"F1", "F2"}},
                 {Qt::Key_End, "Cab\\F2\\", {"in f2"}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.listed);
        QTest::keyClick(form.tree(), step.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(label2(form)->text(), step.listed);
        EXPECT_EQ(names(form.list()), step.rows);
        EXPECT_TRUE(state.TreeHasFocus);
    }
    EXPECT_EQ(image(form.node("Cab\\F2\\")), "ofolder");
    EXPECT_EQ(image(form.node("Cab\\F1\\")), "folder");
}

TEST_F(ExplorerTest, RightClickShowsTheMenuOnlyOnANode) {
    add("Cabinet", "Cab", {});
    ExplorerWindow& form = explorer();
    QWidget* area = form.tree()->viewport();
    QTreeWidgetItem* cab = form.node("Cab\\");
    // A point near the bottom of the viewport is first checked to hold no item.
    const QPoint empty(5, area->height() - 5);
    ASSERT_EQ(form.tree()->itemAt(empty), nullptr);

    const auto rightClick = [area](QPoint at) {
        QTest::mouseClick(area, Qt::RightButton, {}, at);
        QCoreApplication::processEvents();
    };
    cab->setSelected(false);  // as when the focus went to the list
    // A right click on the empty area shows no menu, whether or not the node is selected. Only a
    // right click on the node shows one.
    rightClick(empty);
    EXPECT_EQ(menusShown, 0) << "deselected node, empty area";
    cab->setSelected(true);
    rightClick(empty);
    EXPECT_EQ(menusShown, 0) << "empty area";
    rightClick(form.tree()->visualItemRect(cab).center());
    EXPECT_EQ(menusShown, 1) << "on the node";
}

TEST_F(ExplorerTest, ReopenedExplorerListsItsCurrentFolder) {
    add("Cabinet", "Home", {});
    add("Memo", "note", "Home\\", {{"Type", "Notes"}});
    explorer();
    CloseExplorer(state);
    flushDeletes();

    // ShowExplorer, after the close and the deferred deletion, builds a new window. It lists the
    // current folder again and makes that folder's node current.
    ShowExplorer(state);
    ExplorerWindow* form = LoadedExplorer();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(label2(*form)->text(), "Home\\");
    EXPECT_EQ(names(form->list()), QStringList({"note"}));
    EXPECT_EQ(form->tree()->currentItem(), form->node("Home\\"));
}

TEST_F(ExplorerTest, ReadErrorsOfTheTreeAndTheListAreShown) {
    add("Cabinet", "Cab", {});
    add("Memo", "note", "Cab\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    ASSERT_TRUE(fakes.messageBox().texts().isEmpty());
    // Once the Object table is renamed, every later read of it fails.
    db().execute("ALTER TABLE Object RENAME TO Elsewhere");  // nothing can be read any more

    const struct {
        const char* name;
        std::function<void()> read;
    } cases[] = {
        {"the list", [&] { form.relistSelectedNode(); }},
        {"the tree", [&] { form.InitDisplay(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.messageBox().clear();
        c.read();
        const QStringList boxes = fakes.messageBox().texts();
        // Relisting and InitDisplay must each show exactly one box, starting with Error #.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith("Error # ")) << boxes[0].toStdString();
    }
}

// Pages overwritten in the middle of the file are met by the listing of a folder, not by the
// opening: the user is asked once, for the repair, and the explorer then shows the folder's rows
// as the repaired file holds them, without being told to list again. The report says how many
// rows could not be read.
TEST_F(ExplorerTest, DamageMetByAListingAsksOnceForTheRepairAndListsTheFolderAgain) {
    add("Cabinet", "Cab", {});
    add("Folder", "Sub", "Cab\\");
    // This adds 60 page-filling notes in Sub, with ids lastId+1 to lastId+60. With the cabinet and
    // the folder, the catalogue holds 62 rows.
    testing_support::AddPageFillingNotes(db(), lastId + 1, 60, "Cab\\Sub\\");
    lastId += 60;
    ExplorerWindow& form = explorer();
    const QPointer<ExplorerWindow> guard(&form);
    // The connection is closed before the pages are overwritten, so the damage is met when the
    // click reads again, not by an open connection.
    state.CurrentDb.close();  // the damage comes from outside, under an open explorer
    testing_support::OverwriteMiddlePages(path);

    // The repair question is answered OK ahead of the click.
    fakes.messageBox().answer(platform::MsgAnswer::OK);
    click(form, "Cab\\Sub\\");
    // Several passes of the event loop let the work that follows the repair run to its end.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QStringList boxes = fakes.messageBox().texts();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_EQ(boxes[0], RepairQuestionText(path));
    EXPECT_TRUE(boxes[1].startsWith("The database was repaired.")) << boxes[1].toStdString();

    // The window must survive the repair and list Sub again without another click.
    ASSERT_TRUE(guard);
    const int kept =
        db().scalar("SELECT count(*) FROM Object WHERE ObjectContainer = ?", {"Cab\\Sub\\"})
            .toInt();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 60);
    EXPECT_EQ(LoadedExplorer()->list()->rowCount(), kept);
    EXPECT_EQ(label2(*LoadedExplorer())->text(), "Cab\\Sub\\");
    const int total = db().scalar("SELECT count(*) FROM Object").toInt();
    // 62 rows were written and total are left, so 62 - total is the number of rows the report must
    // name as unreadable.
    EXPECT_TRUE(
        boxes[1].contains(QStringLiteral("Rows that could not be read: Object %1").arg(62 - total)))
        << boxes[1].toStdString();
}

// A catalogue on a removed medium or a lost share: whatever the user does next in the explorer
// finds the file gone, and the explorer closes under its own handler.
TEST_F(ExplorerTest, ClosesUnderItsOwnHandlerWhenTheCatalogueFileIsGone) {
    // The command states ask for the database, as the main window's do.
    state.hooks.refreshCommandState = [this] { GetDatabase(state, state.CurrentDbPath); };
    const struct {
        const char* name;
        std::function<void(ExplorerWindow&)> act;
    } cases[] = {
        {"click on a folder", [this](ExplorerWindow& form) { click(form, "Cab\\F\\"); }},
        {"Enter on a folder",
         [](ExplorerWindow& form) {
             form.tree()->setCurrentItem(form.node("Cab\\F\\"));
             QTest::keyClick(form.tree(), Qt::Key_Return);
             QCoreApplication::processEvents();
         }},
        {"right press in the list",
         [](ExplorerWindow& form) {
             QTest::mousePress(form.list()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
             QCoreApplication::processEvents();
         }},
        {"double click on a folder row",
         [](ExplorerWindow& form) {
             form.list()->setCurrentRow(0);
             emit form.list()->rowDoubleClicked(0);
             QCoreApplication::processEvents();
         }},
        {"opening the selected rows",
         [this](ExplorerWindow& form) {
             form.list()->selectAll();
             OpenSelectedObjects(state, *form.list());
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes a new catalogue, because the previous one was removed, and resets lastId
        // so ids start at 1 again.
        path = testing_support::MakeCatalogue(folder.path(QString("gone%1.vyx").arg(++n)));
        state.CurrentDbPath = path;
        lastId = 0;
        add("Cabinet", "Cab", {});
        add("Folder", "F", "Cab\\");
        add("Memo", "note", "Cab\\", {{"Type", "Notes"}});
        const QPointer<ExplorerWindow> form = &explorer();
        // The list of Cab holds folder F and the note.
        ASSERT_EQ(form->list()->rowCount(), 2);
        fakes.messageBox().clear();
        // The file is removed under the open explorer, so the next action finds it gone.
        ASSERT_TRUE(QFile::remove(path));

        c.act(*form);
        flushDeletes();
        // A null QPointer shows the window was deleted. With LoadedExplorer null, no open-window
        // flag and no current path, the explorer has closed completely.
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(LoadedExplorer(), nullptr);
        EXPECT_EQ(state.OpenWindows & open_window::Explorer, 0);
        EXPECT_EQ(state.CurrentDbPath, "");
        EXPECT_TRUE(fakes.messageBox().texts().contains(path + " is no longer accessible."));
        // No menu and no properties were shown, so each action stopped at the missing file.
        EXPECT_EQ(menusShown, 0);
        EXPECT_TRUE(propertiesShown.empty());
    }
}

// Another program changes the tree while the explorer shows it. What the explorer shows
// after Refresh, or after listing a folder that has gone, is the file as it is now: expanded
// nodes stay expanded and the current folder stays current where they still exist, and a
// folder that no longer exists is said, never listed as empty.
TEST_F(ExplorerTest, RefreshAndListingShowTheTreeAsAnotherProgramLeftIt) {
    struct Case {
        const char* name;
        const char* change;  // run by the other program
        bool refresh;        // F5; else the current folder's node is clicked again
        QStringList boxes;
        QStringList keys;
        const char* current;
        QStringList listed;
    };
    const Case cases[] = {
        {"a folder renamed",
         "UPDATE Object SET ObjectName = 'WorkB' WHERE ObjectName = 'Work';"
         "UPDATE Object SET ObjectContainer = 'Z\\WorkB\\' WHERE ObjectContainer = 'Z\\Work\\'",
         true,
         {"Z\\Work\\ no longer exists."},
         {"Y\\", "Z\\", "Z\\Old\\", "Z\\Old\\Deep\\", "Z\\WorkB\\"},
         "Z\\",
         {"Old", "WorkB"}},
        {"a cabinet and a folder added",
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName) VALUES "
         "(50, 50, 'Cabinet', 'New');"
         "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer) "
         "VALUES (51, 51, 'Folder', 'More', 'Z\\Old\\')",
         true,
         {},
         {"New\\", "Y\\", "Z\\", "Z\\Old\\", "Z\\Old\\Deep\\", "Z\\Old\\More\\", "Z\\Work\\"},
         "Z\\Work\\",
         {"first", "second"}},
        {"the listed folder deleted, listed again",
         "DELETE FROM Object WHERE ObjectName = 'Work' OR ObjectContainer = 'Z\\Work\\'",
         false,
         {"Z\\Work\\ no longer exists."},
         {"Y\\", "Z\\", "Z\\Old\\", "Z\\Old\\Deep\\"},
         "Z\\",
         {"Old"}},
        {"the listed folder's cabinet deleted",
         "DELETE FROM Object WHERE ObjectName = 'Z' OR ObjectContainer LIKE 'Z\\%'",
         true,
         {"Z\\Work\\ no longer exists."},
         {"Y\\"},
         "Y\\",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case closes the explorer and the connection, then builds the same catalogue anew,
        // so no case sees what another changed.
        CloseExplorer(state);
        flushDeletes();
        state.CurrentDb.close();
        QFile::remove(path);
        testing_support::MakeCatalogue(path);
        lastId = 0;
        add("Cabinet", "Z", {});
        add("Cabinet", "Y", {});
        add("Folder", "Work", "Z\\");
        add("Folder", "Old", "Z\\");
        add("Folder", "Deep", "Z\\Old\\");
        add("Memo", "first", "Z\\Work\\", {{"Type", "Notes"}});
        add("Memo", "second", "Z\\Work\\", {{"Type", "Notes"}});
        ExplorerWindow& form = explorer();
        // Old is expanded here so the test can check it stays expanded after the change.
        form.node("Z\\Old\\")->setExpanded(true);
        click(form, "Z\\Work\\");
        ASSERT_EQ(label2(form)->text(), "Z\\Work\\");
        ASSERT_EQ(names(form.list()), QStringList({"first", "second"}));
        {
            // A second connection stands in for the other program. The block closes it before the
            // explorer looks again, and each statement of the change runs on its own.
            auto other = engine::Database::open(path, DatabasePassword());
            for (const QString& sql : QString::fromLatin1(c.change).split(';'))
                other->execute(sql);
        }
        fakes.messageBox().clear();
        if (c.refresh) {
            RefreshExplorer(state);
        } else {
            // Z is clicked before Work so that Work is listed anew. A second click on the node
            // already listed would read nothing.
            click(form, "Z\\");
            click(form, "Z\\Work\\");
        }
        QCoreApplication::processEvents();
        ExplorerWindow* shown = LoadedExplorer();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(fakes.messageBox().texts(), c.boxes);
        EXPECT_EQ(treeKeys(shown->tree()), c.keys);
        EXPECT_EQ(label2(*shown)->text(), c.current);
        EXPECT_EQ(names(shown->list()), c.listed);
        ASSERT_NE(shown->tree()->currentItem(), nullptr);
        EXPECT_EQ(shown->tree()->currentItem()->data(0, Qt::UserRole).toString(), c.current);
        // Old exists only while cabinet Z does. In the last case the LIKE pattern Z\% removes
        // every container starting with Z\, and the node is gone.
        if (QTreeWidgetItem* old = shown->node("Z\\Old\\")) {
            EXPECT_TRUE(old->isExpanded()) << "an expanded node stays expanded";
        }
    }
}

TEST_F(ExplorerTest, WildcardNamesShowOnlyTheirOwnContents) {
    // The cabinet C* must list only its own row and not that of Cx, so the star is matched as a
    // plain character.
    add("Cabinet", "C*", {});
    add("Cabinet", "Cx", {});
    add("Memo", "in star", "C*\\", {{"Type", "Notes"}});
    add("Memo", "in x", "Cx\\", {{"Type", "Notes"}});
    ExplorerWindow& form = explorer();
    EXPECT_EQ(label2(form)->text(), "C*\\");
    EXPECT_EQ(names(form.list()), QStringList({"in star"}));
}

class OpenerTest : public ExplorerTest {
  protected:
    OpenerTest() {
        // The temporary folder becomes a root and a fixed drive. ScopedPlatform installs these
        // with the shell for the fixture's life, and it is declared after them so all three exist
        // when it is built.
        paths->roots << folder.root();
        volumes->drives.push_back({folder.root(), "/dev/x", platform::DriveType::Fixed, "", true});
    }
    QDateTime lastAccessed(int id) {
        return db().scalar("SELECT LastAccessed FROM Object WHERE ObjectID = ?", {id}).toDateTime();
    }
    std::shared_ptr<FolderDrivesPlatform> paths = std::make_shared<FolderDrivesPlatform>();
    std::shared_ptr<FakeVolumes> volumes = std::make_shared<FakeVolumes>();
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    ScopedPlatform scoped{paths, volumes, shell};
};

TEST_F(OpenerTest, FilesOpenInOrderAndNotesGoToProperties) {
    const QString a = testing_support::WriteFile(folder.path("a.txt"), "a");
    const QString b = testing_support::WriteFile(folder.path("b.txt"), "b");
    add("Cabinet", "Cab", {});
    const int fa = add("Electronic Files", "a.txt", "Cab\\", {{"FilePath", "\\\\PC\\" + a}});
    const int note = add("Memo", "b note", "Cab\\", {{"Type", "Notes"}});
    const int fb = add("Electronic Files", "c.txt", "Cab\\", {{"FilePath", "\\\\PC\\" + b}});
    ExplorerWindow& form = explorer();
    // The rows open in list order: the two files go to the shell, and the note goes to properties
    // in one request. Both files are stamped with the fixed clock's time, and RefreshNeeded is
    // set.
    form.list()->selectAll();
    OpenSelectedObjects(state, *form.list());
    EXPECT_EQ(shell->opened, QStringList({a, b}));
    ASSERT_EQ(propertiesShown.size(), 1u);
    EXPECT_EQ(propertiesShown[0], std::vector<std::int32_t>({note}));
    EXPECT_EQ(lastAccessed(fa), QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    EXPECT_EQ(lastAccessed(fb), QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    EXPECT_TRUE(state.RefreshNeeded);
}

TEST_F(OpenerTest, LinkWithoutAddressOpensByNameAndKeepsIt) {
    add("Cabinet", "Cab", {});
    const int link = add("Internet Links", "https://example.test/", "Cab\\");
    // A link with no FilePath opens by its name, which is then written as its FilePath, and the
    // link is stamped.
    EXPECT_EQ(OpenObject(state, link), OpenDone);
    EXPECT_EQ(shell->opened, QStringList({"https://example.test/"}));
    EXPECT_EQ(db().scalar("SELECT FilePath FROM Object WHERE ObjectID = ?", {link}).toString(),
              "https://example.test/");
    EXPECT_TRUE(lastAccessed(link).isValid());
}

TEST_F(OpenerTest, AccessIsStampedOnlyWhenTheOpenWasHandedOver) {
    const QString a = testing_support::WriteFile(folder.path("a.txt"), "a");
    add("Cabinet", "Cab", {});
    const int file = add("Electronic Files", "a.txt", "Cab\\", {{"FilePath", "\\\\PC\\" + a}});
    const int link = add("Internet Links", "site", "Cab\\", {{"FilePath", "https://x.test/"}});
    const int unnamed = add("Internet Links", "https://y.test/", "Cab\\");
    const struct {
        const char* name;
        int result;
        bool stamped;
    } cases[] = {
        {"opened", 42, true},
        {"no opener installed", platform::ShellService::NoOpener, false},
        {"no program for the type", 31, false},
        {"access denied", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // result is what the shell reports for each open. Only the case named opened stamps; the
        // others leave LastAccessed null, and OpenObject still returns OpenDone.
        shell->result = c.result;
        // Each round clears the stamps and the unnamed link's FilePath, so that link opens by its
        // name again.
        db().execute("UPDATE Object SET LastAccessed = NULL");
        db().execute("UPDATE Object SET FilePath = NULL WHERE ObjectID = ?", {unnamed});
        for (int id : {file, link, unnamed}) {
            EXPECT_EQ(OpenObject(state, id), OpenDone);
            EXPECT_EQ(lastAccessed(id).isValid(), c.stamped) << id;
        }
        EXPECT_EQ(db().scalar("SELECT FilePath FROM Object WHERE ObjectID = ?", {unnamed}),
                  "https://y.test/")
            << "a link opened by its name keeps it as its address";
    }
}

// What another program does to the link "site" (ObjectID 3, row number 3) while it is being
// opened: the access stamp goes to no row, and nothing is said (the stamp is no edit of the
// user's).
TEST_F(OpenerTest, AccessIsStampedOnlyOnTheRowOpenedWhenAnotherProgramChangedIt) {
    add("Cabinet", "Cab", {});
    add("Cabinet", "Other", {});
    const struct {
        const char* what;
        QStringList sql;
    } races[] = {
        {"deleted, and another row written under its identifier in another cabinet",
         {"DELETE FROM Object WHERE ObjectID = 3",
          "INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, "
          "FilePath) VALUES (3, 3, 'Internet Links', 'newcomer', 'Other\\', 'https://n.test/')"}},
        {"deleted, and another row written under its identifier and row number",
         {"DELETE FROM Object WHERE ObjectID = 3",
          "INSERT INTO Object (rowid, ObjectID, MasterID, ObjectType, ObjectName, "
          "ObjectContainer, FilePath) VALUES (3, 3, 3, 'Internet Links', 'newcomer', 'Cab\\', "
          "'https://n.test/')"}},
        {"renamed", {"UPDATE Object SET ObjectName = 'renamed' WHERE ObjectID = 3"}},
    };
    for (const auto& race : races) {
        SCOPED_TRACE(race.what);
        // Each round restores the link as row 3, with the same rowid, id and name, before it is
        // opened.
        db().execute("DELETE FROM Object WHERE ObjectID = 3");
        db().execute(
            "INSERT INTO Object (rowid, ObjectID, MasterID, ObjectType, ObjectName, "
            "ObjectContainer) VALUES (3, 3, 3, 'Internet Links', 'site', 'Cab\\')");
        QStringList before;
        // This runs during the shell's open. It changes row 3 through another connection and then
        // takes a snapshot of every row, so the comparison after the open shows the stamp wrote to
        // no row.
        shell->whileOpening = [&] {
            auto other = engine::Database::open(path, DatabasePassword());
            for (const QString& sql : race.sql)
                other->execute(sql);
            before = testing_support::AllObjectRowsText(db());
        };
        fakes.messageBox().clear();
        EXPECT_EQ(OpenObject(state, 3), OpenDone);
        EXPECT_EQ(testing_support::AllObjectRowsText(db()), before);
        EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
    }
    shell->whileOpening = {};
    // With the hook cleared and the row as it was, the same open stamps it. So an unchanged row is
    // stamped, and the missing stamps above came from the changes.
    db().execute(
        "UPDATE Object SET ObjectName = 'site', ObjectContainer = 'Cab\\', FilePath = "
        "NULL WHERE ObjectID = 3");
    EXPECT_EQ(OpenObject(state, 3), OpenDone);
    EXPECT_TRUE(lastAccessed(3).isValid());
}

TEST_F(OpenerTest, UnreachableFileIsToldAndNotStamped) {
    add("Cabinet", "Cab", {});
    const int file =
        add("Electronic Files", "x.doc", "Cab\\", {{"FilePath", "\\\\ELSEWHERE\\C:\\x.doc"}});
    // A path on another machine is told as not accessible, with nothing opened and no stamp.
    EXPECT_EQ(OpenObject(state, file), OpenDone);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"File not Accessible."}));
    EXPECT_FALSE(lastAccessed(file).isValid());
    EXPECT_TRUE(shell->opened.isEmpty());

    const int stored = add("Electronic Files", "gone.doc", "Cab\\",
                           {{"FilePath", folder.path("gone.doc")}, {"Status", 5}});
    // This stored row has a Status of 5 and a missing file, and OpenObject returns
    // OpenMissingStored for it.
    EXPECT_EQ(OpenObject(state, stored), OpenMissingStored) << "archived: no media search";
}

// A registered file that is gone is named, and so is the medium it was registered on.
TEST_F(OpenerTest, AFileThatIsGoneIsNamedWithItsMedium) {
    add("Cabinet", "Cab", {});
    const QString gone = folder.path("gone.txt");
    const struct {
        const char* label;
        QString told;
    } cases[] = {{"", "File not found: " + gone},
                 {"Letters", "File not found: " + gone + "\r\nLabel Name: Letters"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fakes.messageBox().clear();
        // With an empty Label only the path is told. With a label, a second line names it.
        const int file = add("Electronic Files", "gone.txt", "Cab\\",
                             {{"FilePath", gone}, {"Label", QString::fromLatin1(c.label)}});
        EXPECT_EQ(OpenObject(state, file), OpenDone);
        EXPECT_EQ(fakes.messageBox().texts(), QStringList({c.told}));
    }
}

// Files registered from a stick mounted at one place, the stick now mounted at another.
class MovedStickOpenerTest : public ExplorerTest {
  protected:
    // On first use, while lastId is 0, the cabinet is added. The file's FilePath is where the
    // stick was mounted at registration, and its volume and label names are the ones the lookup
    // compares.
    int registered(const QString& below) {
        if (!lastId)
            add("Cabinet", "Cab", {});
        return add("Electronic Files", below, "Cab\\",
                   {{"FilePath", stick.registeredPath(below)},
                    {"VolName", "BLUESTICK"},
                    {"Label", "Blue USB stick"},
                    {"StoreType", "Removable"}});
    }
    QDateTime lastAccessed(int id) {
        return db().scalar("SELECT LastAccessed FROM Object WHERE ObjectID = ?", {id}).toDateTime();
    }
    QString mountPrompt() const {
        return "Please mount media on Drive: " + folder.path("media/a") +
               "\r\nLabel Name: Blue USB stick and Volume Name: BLUESTICK";
    }
    testing_support::MovedStick stick{folder};
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    ScopedPlatform scoped{stick.paths, stick.volumes, shell};
};

// The medium is known by its label file and its volume name wherever it is mounted; the user is
// asked to mount it only when no medium of those names is mounted.
TEST_F(MovedStickOpenerTest, AFileIsOpenedOnItsMediumWhereverThatIsMounted) {
    const QString below = "Holidays/img_2.jpg";
    const QString there = stick.write(below);
    const int file = registered(below);
    const struct {
        const char* what;
        QByteArray labelFile;
        QString volumeName;
        bool mounted;
        QStringList opened;
        QStringList told;
    } cases[] = {
        {"the same names", "BLUESTICK:Blue USB stick", "BLUESTICK", true, {there}, {}},
        {"the names in another case", "bluestick:BLUE usb STICK", "BlueStick", true, {there}, {}},
        {"another label", "BLUESTICK:Red stick", "BLUESTICK", true, {}, {mountPrompt()}},
        {"another volume name", "BLUESTICK:Blue USB stick", "REDSTICK", true, {}, {mountPrompt()}},
        {"no label file", "", "BLUESTICK", true, {}, {mountPrompt()}},
        {"not mounted", "BLUESTICK:Blue USB stick", "BLUESTICK", false, {}, {mountPrompt()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty case removes vyx.lbl from where the stick is now, which leaves it no label
        // file.
        if (c.labelFile.isEmpty())
            QFile::remove(stick.newRoot + "/vyx.lbl");
        else
            stick.setLabelFile(c.labelFile);
        stick.setVolumeName(c.volumeName);
        stick.setMounted(c.mounted);
        shell->opened.clear();
        fakes.messageBox().clear();
        db().execute("UPDATE Object SET LastAccessed = NULL");
        EXPECT_EQ(OpenObject(state, file), OpenDone);
        EXPECT_EQ(shell->opened, c.opened);
        EXPECT_EQ(fakes.messageBox().texts(), c.told);
        // A stamp is written only when the file was handed to the shell.
        EXPECT_EQ(lastAccessed(file).isValid(), !c.opened.isEmpty());
    }
}

TEST_F(MovedStickOpenerTest, AFileMissingOnItsMediumMountedElsewhereIsNotFoundWithoutAPrompt) {
    const int file = registered("Holidays/img_3.jpg");
    stick.write("Holidays/img_2.jpg");
    // The medium of those names is mounted, but the file is not on it. It is told as not found
    // with its volume and label names, and no mount prompt appears.
    EXPECT_EQ(OpenObject(state, file), OpenDone);
    EXPECT_TRUE(shell->opened.isEmpty());
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"File not found: " + stick.registeredPath("Holidays/img_3.jpg") +
                           "\r\nVolume Name: BLUESTICK, Label Name: Blue USB stick"}));
}

// The desktop mounts the stick where it mounts sticks, not where the prompt asked for it.
TEST_F(MovedStickOpenerTest, AStickMountedElsewhereWhileThePromptIsUpIsTakenOnRetry) {
    const QString there = stick.write("Holidays/img_2.jpg");
    const int file = registered("Holidays/img_2.jpg");
    stick.setMounted(false);
    // The stick mounts while the prompt is up. Retry then finds it at its new place and opens the
    // file after one prompt.
    fakes.messageBox().whileNextShown([this] { stick.setMounted(true); });
    fakes.messageBox().answer(platform::MsgAnswer::Retry);
    EXPECT_EQ(OpenObject(state, file), OpenDone);
    EXPECT_EQ(shell->opened, QStringList({there}));
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({mountPrompt()}));
}

TEST_F(OpenerTest, OpenUsesTheSearchListWhileTheSearchWindowIsOpen) {
    const QString a = testing_support::WriteFile(folder.path("a.txt"), "a");
    add("Cabinet", "Cab", {});
    const int file = add("Electronic Files", "a.txt", "Cab\\", {{"FilePath", a}});
    const int note = add("Memo", "n", "Cab\\", {{"Type", "Notes"}});
    // Every explorer row is selected, including the note, so any open taken from the explorer
    // would show.
    explorer().list()->selectAll();  // the explorer's rows are not used
    ItemList search;
    RegisterStatusList(open_window::Search, &search, {1, 3, -1});
    search.setHeaderLabels({"Name", "Status", "Location", "Description", "", "", "ID"});
    search.addRows({testing_support::MakeListRow(file, "electronic")});
    search.setRowSelected(0, true);
    state.OpenWindows |= open_window::Search;
    // With the Search window flagged open, the selection comes from the registered search list.
    // Only the file is opened, and the note, selected only in the explorer, does not reach
    // properties.
    OpenActiveSelection(state);
    // The list is unregistered before it leaves scope, so no registration outlives the list on the
    // stack.
    UnregisterStatusList(open_window::Search, &search);
    EXPECT_EQ(shell->opened, QStringList({a}));
    EXPECT_TRUE(propertiesShown.empty()) << "the note " << note << " was not selected there";
}

}  // namespace
