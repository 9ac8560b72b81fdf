/*
 * Exercises the search window, the folder picker and the QuickLinks window against a real
 * catalogue file made fresh for each test in a temporary folder. The fixture points the app state
 * at that file, pins the clock, and seeds the cabinets Cab and Cab2 with the folder chain
 * Cab\Sub\Deep; `add` appends further rows with rising ids. `byName` fills the name page and
 * presses Find Now, and `found` reads back the result names sorted. Message boxes go to a fake
 * that records each text and gives canned answers, so errors and refusals are checked by their
 * exact wording.
 */
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/scoped_time_zone.h"
#include "support/temp_folder.h"
#include "views/container_keys.h"
#include "views/date_text.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/folder_picker.h"
#include "views/item_list.h"
#include "views/keyed_list.h"
#include "views/quick_links_window.h"
#include "views/search_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The moment the fixture's clock returns, so anything that reads the current time sees the same
// value on every run.
const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0));

// Fixture members are built in declaration order: `fakes` and `folder` exist before `path` is made
// from `folder`, and `state` is torn down before the folder holding its file.
class SearchTest : public ::testing::Test {
  protected:
    SearchTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        platform::SetClock([] { return kNow; });
        add("Cabinet", "Cab", {});
        add("Cabinet", "Cab2", {});
        add("Folder", "Sub", "Cab\\");
        add("Folder", "Deep", "Cab\\Sub\\");
    }
    // The explorer is closed while the catalogue and its folder still exist; an empty function
    // hands the clock back to its default.
    ~SearchTest() override {
        CloseExplorer(state);
        platform::SetClock({});
    }

    // Pre-increments `lastId`, so each call gets the next free id; the id is returned so that a
    // test can point a copy's MasterID at it or find its row later.
    int add(const QString& type, const QString& name, const QVariant& container,
            engine::FieldValues more = {}) {
        testing_support::AddObjectRow(*GetDatabase(state, path), ++lastId, type, name, container,
                                      more);
        return lastId;
    }

    // Sorted so that the expected lists don't depend on the order the window lists its rows in.
    QStringList found(SearchWindow& window) {
        QStringList names;
        for (int i = 0; i < window.list()->rowCount(); ++i)
            names << window.list()->text(i, 0);
        names.sort();
        return names;
    }

    // The limit is set before the text, and an empty limit means the whole catalogue. Find Now is
    // called directly, so the search runs synchronously and the list is ready on return.
    QStringList byName(SearchWindow& window, const QString& text, const QString& limit = {}) {
        window.setSearchLocation(limit);
        window.findChild<QLineEdit*>("Text1")->setText(text);
        window.onFindNowClicked();
        return found(window);
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    QString path;
    AppState state;
    int lastId = 0;
};

TEST_F(SearchTest, NameSearchKeepsTheUsersWildcardsAndNothingElse) {
    add("Memo", "Report 2024", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "report A", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "O'Brien \"quoted\"", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "100%_done", "Cab\\", {{"Type", "Notes"}});
    const int master = add("Memo", "master", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "copy only name", "Cab2\\", {{"MasterID", master}, {"Type", "Notes"}});
    SearchWindow window(state);
    // Constructing the window sets its bit in the open-windows mask.
    EXPECT_EQ(state.OpenWindows & open_window::Search, open_window::Search);

    EXPECT_EQ(byName(window, "REPORT"), QStringList({"Report 2024", "report A"}));
    EXPECT_EQ(byName(window, "report ####"), QStringList({"Report 2024"}));
    EXPECT_EQ(byName(window, "report ??"), QStringList({"Report 2024"}));
    EXPECT_EQ(byName(window, "[rs]eport a"), QStringList({"report A"}));
    EXPECT_EQ(byName(window, "O'Brien \"q"), QStringList({"O'Brien \"quoted\""}));
    EXPECT_EQ(byName(window, "0%_"), QStringList({"100%_done"}));
    EXPECT_EQ(byName(window, "%"), QStringList({"100%_done"})) << "% is no wildcard";
    EXPECT_EQ(byName(window, "copy only"), QStringList()) << "copies are never listed";
    EXPECT_EQ(byName(window, "Sub"), QStringList({"Sub"})) << "All takes in folders";
}

// Disks from other systems write "ü" as "u" and a combining diaeresis: the name is found by
// what the user types, in either form and either case, and shown as it is stored.
TEST_F(SearchTest, NameSearchFindsANameWhicheverUnicodeFormItIsStoredOrTypedIn) {
    // The same name spelled twice: first with base letters followed by combining marks, then with
    // precomposed letters.
    const QString decomposed = QString::fromUtf8("Mu\xcc\x88ller Be\xcc\x81la");
    const QString composed = QString::fromUtf8("M\xc3\xbcller B\xc3\xa9la");
    add("Memo", decomposed, "Cab\\", {{"Type", "Notes"}});
    add("Memo", composed + " 2", "Cab\\", {{"Type", "Notes"}});
    // The unaccented spelling must stay out of every exact search below, so accents are not folded
    // away.
    add("Memo", "Muller Bela", "Cab\\", {{"Type", "Notes"}});
    SearchWindow window(state);
    const QStringList both({decomposed, composed + " 2"});
    // Both forms typed as stored, then in capitals, and a bare prefix in the decomposed form; each
    // must find both accented rows and nothing else.
    for (const QString& typed :
         {composed, decomposed, QString::fromUtf8("M\xc3\x9cLLER B\xc3\x89LA"),
          QString::fromUtf8("MU\xcc\x88LLER")}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(byName(window, typed), both);
    }
    // ? takes one letter whether it is stored as one code point or as a base plus a combining
    // mark, so it also matches the plain u and all three rows are found.
    EXPECT_EQ(byName(window, QString::fromUtf8("M?ller")).size(), 3) << "one letter either way";
}

TEST_F(SearchTest, FolderLimitTakesInSubfoldersOnly) {
    add("Memo", "item top", "Cab\\", {{"Type", "Notes"}});
    add("Memo", "item sub", "Cab\\Sub\\", {{"Type", "Notes"}});
    add("Memo", "item deep", "Cab\\Sub\\Deep\\", {{"Type", "Notes"}});
    add("Memo", "item cab2", "Cab2\\", {{"Type", "Notes"}});
    add("Folder", "Sub*", "Cab\\");
    add("Memo", "item star", "Cab\\Sub*\\", {{"Type", "Notes"}});
    SearchWindow window(state);
    EXPECT_EQ(byName(window, "item", "Cab\\Sub\\"), QStringList({"item deep", "item sub"}));
    // Deep is a folder under the limit and its name contains "e", so it is listed beside the
    // items.
    EXPECT_EQ(byName(window, "e", "Cab\\Sub\\"), QStringList({"Deep", "item deep", "item sub"}))
        << "the folder itself is not found";
    EXPECT_EQ(byName(window, "item", "Cab\\"),
              QStringList({"item deep", "item star", "item sub", "item top"}));
    // The * in a folder name is literal here, so only that folder's contents match and not
    // Cab\Sub\.
    EXPECT_EQ(byName(window, "item", "Cab\\Sub*\\"), QStringList({"item star"}));
}

// Page 1 of the tab strip holds the date search. The electronic file is found by its Modified
// moment, though its RegisteredOn lies decades outside; the memo sits exactly on the upper end;
// the link one second past it is left out; the folder is dated inside yet not listed.
TEST_F(SearchTest, DateSearchIsInclusiveAndFindsNoContainers) {
    const QDateTime from(QDate(2026, 1, 1), QTime(8, 0));
    const QDateTime to(QDate(2026, 1, 2), QTime(8, 0));
    add("Electronic Files", "file at start.txt", "Cab\\",
        {{"Modified", from}, {"RegisteredOn", QDateTime(QDate(2000, 1, 1), QTime(0, 0))}});
    add("Memo", "memo at end", "Cab\\", {{"RegisteredOn", to}, {"Type", "Notes"}});
    add("Internet Links", "link after", "Cab\\", {{"RegisteredOn", to.addSecs(1)}});
    add("Folder", "dated folder", "Cab\\", {{"RegisteredOn", from}});
    SearchWindow window(state);
    window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    window.findChild<QDateEdit*>("DTPickerFromDate")->setDate(from.date());
    window.findChild<QTimeEdit*>("DTPickerFromTime")->setTime(from.time());
    window.findChild<QDateEdit*>("DTPickerToDate")->setDate(to.date());
    window.findChild<QTimeEdit*>("DTPickerToTime")->setTime(to.time());
    window.onFindNowClicked();
    EXPECT_EQ(found(window), QStringList({"file at start.txt", "memo at end"}));

    // Combo2 narrows the same date range to one object type.
    window.findChild<QComboBox*>("Combo2")->setCurrentText("Memo");
    window.onFindNowClicked();
    EXPECT_EQ(found(window), QStringList({"memo at end"}));
}

// A click into a date box, Ctrl+A and a whole date typed: the date typed is the date searched,
// read in the box's own form or with the month by name; a text that is no date is refused
// with a tip and leaves the date as it was.
TEST_F(SearchTest, ADateTypedWholeIntoADateBoxIsTakenWhole) {
    SearchWindow window(state);
    window.show();
    window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* from = window.findChild<QDateEdit*>("DTPickerFromDate");
    auto* to = window.findChild<QDateEdit*>("DTPickerToDate");
    const QDate leap(2024, 2, 29);
    // Each case types into one box and confirms with Tab or Return; an invalid `taken` marks text
    // that must be refused.
    const struct {
        QDateEdit* box;
        QString typed;
        Qt::Key confirm;
        QDate taken;  // invalid: refused
    } cases[] = {
        {from, "15 Jun 2025", Qt::Key_Tab, QDate(2025, 6, 15)},
        {to, "1 July 2025", Qt::Key_Return, QDate(2025, 7, 1)},
        {from, from->locale().toString(leap, from->displayFormat()), Qt::Key_Tab, leap},
        {to, "31 Foo 2025", Qt::Key_Tab, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QLineEdit* line = c.box->findChild<QLineEdit*>();
        c.box->setFocus();
        // A click just inside the left edge puts the caret in the text; Ctrl+A then selects it
        // all, so the typed text replaces the whole date rather than one section.
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        // Kept so that a refused entry can be checked to leave the date unchanged.
        const QDate before = c.box->date();
        // Typed as a keyboard does: a capital after a press of Shift on its own.
        for (const QChar ch : c.typed) {
            if (ch.isUpper())
                QTest::keyPress(c.box, Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyClicks(c.box, QString(ch), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            if (ch.isUpper())
                QTest::keyRelease(c.box, Qt::Key_Shift);
        }
        // Clearing focus afterwards makes the box commit its text, and processEvents lets the
        // deferred handling run before the checks.
        QTest::keyClick(c.box, c.confirm);
        c.box->clearFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.box->date(), c.taken.isValid() ? c.taken : before);
        // Whether taken or refused, the text shown afterwards is the box's date re-formatted in
        // its own display format.
        EXPECT_EQ(line->text(), c.box->locale().toString(c.box->date(), c.box->displayFormat()));
        if (!c.taken.isValid()) {
            EXPECT_TRUE(QToolTip::text().startsWith("\"31 Foo 2025\" is not a date"))
                << QToolTip::text().toStdString();
        }
    }
}

// Another tool stored a time inside the hour the clocks skip; a range whose ends both lie in
// that hour still takes in what is stored between them.
TEST_F(SearchTest, ADateRangeWithinTheSpringGapFindsTheDatesStoredInIt) {
    // Berlin's clocks jump from 02:00 to 03:00 on the last Sunday of March, which in 2026 is the
    // 29th.
    const testing_support::ScopedTimeZone zone("Europe/Berlin");
    // One stored value just before the range, one inside the skipped hour, one exactly at the
    // upper end and one a second after it.
    for (const char* stored : {"2026-03-29 01:59:59", "2026-03-29 02:30:00", "2026-03-29 03:00:00",
                               "2026-03-29 03:00:01"}) {
        const int id = add("Memo", QString::fromLatin1(stored), "Cab\\", {{"Type", "Notes"}});
        // The text is written with UPDATE so the column holds exactly this string, including
        // 02:30, which has no local moment in this zone.
        GetDatabase(state, path)
            ->execute("UPDATE Object SET RegisteredOn = ? WHERE ObjectID = ?",
                      {QString::fromLatin1(stored), id});
    }
    SearchWindow window(state);
    window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    for (const char* date : {"DTPickerFromDate", "DTPickerToDate"})
        window.findChild<QDateEdit*>(date)->setDate(QDate(2026, 3, 29));
    window.findChild<QTimeEdit*>("DTPickerFromTime")->setTime(QTime(2, 0));
    window.findChild<QTimeEdit*>("DTPickerToTime")->setTime(QTime(3, 0));
    window.onFindNowClicked();
    // 01:59:59 falls before 02:00 and 03:00:01 after 03:00, so only the middle two are in range,
    // the upper end being inclusive.
    EXPECT_EQ(found(window), QStringList({"2026-03-29 02:30:00", "2026-03-29 03:00:00"}));
}

// Another tool stored the dates in other ISO forms, which sort beside the program's own form by
// their texts ("T" after the blank, a bare date before its midnight): a search by date takes
// each as the moment it names, both ends inclusive.
TEST_F(SearchTest, DatesStoredInOtherFormsAreFoundByTheMomentTheyName) {
    // A second connection, as another tool would use; with CHECK constraints ignored on it, texts
    // the table's checks might refuse can still be written.
    const auto another = engine::Database::open(path, DatabasePassword());
    another->execute("PRAGMA ignore_check_constraints = ON");
    // A text comparison would go wrong here: with the lower end written as "2026-12-17 19:48:00",
    // "2026-12-17T12:00:00" sorts after it because T follows the blank, although noon comes before
    // 19:48.
    for (const char* stored : {"2026-12-17T12:00:00", "2026-12-17T20:00:00", "2026-12-18",
                               "2026-12-18 19:48", "2026-12-18T19:49:00", "2026-12-18t08:00Z"}) {
        const int id = add("Memo", QString::fromLatin1(stored), "Cab\\", {{"Type", "Notes"}});
        another->execute("UPDATE Object SET RegisteredOn = ? WHERE ObjectID = ?",
                         {QString::fromLatin1(stored), id});
    }
    SearchWindow window(state);
    window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    // Sets both ends to the minute and runs the search, returning the sorted names.
    const auto search = [&](const QDateTime& from, const QDateTime& to) {
        window.findChild<QDateEdit*>("DTPickerFromDate")->setDate(from.date());
        window.findChild<QTimeEdit*>("DTPickerFromTime")->setTime(from.time());
        window.findChild<QDateEdit*>("DTPickerToDate")->setDate(to.date());
        window.findChild<QTimeEdit*>("DTPickerToTime")->setTime(to.time());
        window.onFindNowClicked();
        return found(window);
    };
    const QDate day(2026, 12, 17);
    // From 19:48 on the 17th to 19:48 on the 18th: T12:00 on the 17th is too early and T19:49 on
    // the 18th is too late; the bare date, the end exactly at 19:48 and the form with a lower-case
    // t and Z are inside.
    EXPECT_EQ(search(QDateTime(day, QTime(19, 48)), QDateTime(day.addDays(1), QTime(19, 48))),
              QStringList(
                  {"2026-12-17T20:00:00", "2026-12-18", "2026-12-18 19:48", "2026-12-18t08:00Z"}));
    // A range of one instant, midnight of the 18th, finds only the bare date, which names that
    // midnight although as text it sorts before it.
    EXPECT_EQ(
        search(QDateTime(day.addDays(1), QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))),
        QStringList({"2026-12-18"}));
}

TEST_F(SearchTest, FindNowShowsEachStatusAndRefreshesTheExplorersRows) {
    const QDateTime start(QDate(2026, 7, 1), QTime(9, 0));
    // Status 5 is expected to show as "A"; the FilePath points nowhere reachable.
    add("Electronic Files", "archived report.txt", "Cab\\",
        {{"Status", 5}, {"FilePath", "\\\\PC\\/nowhere/archived report.txt"}});
    // For this reminder the status column shows its FilePath text, and ObjDate1 is its date.
    const int reminder = add("Memo", "reminder report", "Cab\\",
                             {{"Type", "Reminder"}, {"FilePath", "Active"}, {"ObjDate1", start}});
    add("Internet Links", "linked report", "Cab\\");
    InitDisplay(state);
    ExplorerWindow* explorer = LoadedExplorer();
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(explorer->listContainer("Cab\\"));
    // Changed behind the explorer's back: the search brings its row up to date.
    GetDatabase(state, path)
        ->execute(
            "UPDATE Object SET FilePath = 'Overdue', ObjDate1 = ?, Description = 'moved on', "
            "ObjectName = 'reminder report 2' WHERE ObjectID = ?",
            {start.addDays(1), reminder});

    SearchWindow window(state);
    byName(window, "report");
    QStringList statuses;
    // Not sorted: the order is the window's own, one name=status pair per row, with the link's
    // status column empty.
    for (int i = 0; i < window.list()->rowCount(); ++i)
        statuses << window.list()->text(i, 0) + "=" + window.list()->text(i, 1);
    EXPECT_EQ(statuses, QStringList({"archived report.txt=A", "reminder report 2=Overdue",
                                     "linked report="}));
    const ItemList* list = explorer->list();
    // The explorer's row is found by the object's key, so the renamed object is still matched,
    // with name, status, date and description all refreshed.
    const int shown = list->row(ListRowKey(reminder));
    ASSERT_GE(shown, 0);
    EXPECT_EQ(list->text(shown, 0), "reminder report 2");
    EXPECT_EQ(list->text(shown, 1), "Overdue");
    EXPECT_EQ(list->text(shown, 4), "moved on");
    EXPECT_EQ(list->text(shown, 2), DateText(start.addDays(1)));
    // Neither the search nor the refresh raised a message box.
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

// Results keep table order, not name order: zeta, alpha, mid follows insertion.
TEST_F(SearchTest, TextSearchesListInTableOrderWithOrWithoutTheEnginesIndexes) {
    add("Memo", "zeta report", "Cab\\", {{"Type", "Notes"}, {"Keywords", "tax"}});
    add("Memo", "alpha report", "Cab\\", {{"Type", "Notes"}, {"Description", "a tax form"}});
    add("Memo", "mid report", "Cab2\\", {{"Type", "Notes"}, {"Keywords", "taxes"}});
    SearchWindow window(state);
    // Tab 0 is the name page with a line edit, tabs 2 and 3 hold plain-text boxes; from the data,
    // Text2 searches Keywords and Text3 Description. The names are read unsorted so the order is
    // checked too.
    const auto listed = [&](int tab, const char* box, const QString& text) {
        window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(tab);
        if (tab == 0)
            window.findChild<QLineEdit*>(box)->setText(text);
        else
            window.findChild<QPlainTextEdit*>(box)->setPlainText(text);
        window.onFindNowClicked();
        QStringList names;
        for (int i = 0; i < window.list()->rowCount(); ++i)
            names << window.list()->text(i, 0);
        return names;
    };
    const auto all = [&] {
        return QList<QStringList>{listed(0, "Text1", "report"), listed(2, "Text2", "tax"),
                                  listed(3, "Text3", "tax")};
    };
    // Keywords "tax" and "taxes" both hold "tax"; only alpha's Description does.
    const QList<QStringList> expected = {{"zeta report", "alpha report", "mid report"},
                                         {"zeta report", "mid report"},
                                         {"alpha report"}};
    EXPECT_EQ(all(), expected);

    // As a file that another tool wrote, without the indexes the engine keeps for itself.
    engine::Database& db = *GetDatabase(state, path);
    // The engine names its own indexes with a "speed." prefix; the assertion makes sure some
    // existed, so dropping them changes the file.
    const engine::RowSet speed = db.openRecordset(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'speed.%'");
    ASSERT_GT(speed.recordCount(), 0);
    // The name is quoted because it contains a dot.
    for (const auto& row : speed.rows())
        db.execute("DROP INDEX \"" + row[0].toString() + "\"");
    EXPECT_EQ(all(), expected);
}

TEST_F(SearchTest, HeightsFollowLoadSearchAndClear) {
    add("Memo", "something", "Cab\\", {{"Type", "Notes"}});
    SearchWindow window(state);
    // The window opens collapsed by 3360 twips below its full height.
    const int collapsed = window.height();
    EXPECT_EQ(collapsed, window.fullHeight() - platform::Twips(3360));

    byName(window, "");  // an empty text runs no query
    EXPECT_EQ(window.height(), collapsed);
    // A search that finds nothing leaves the window collapsed; only a non-empty result opens it to
    // full height.
    byName(window, "nothing like it");
    EXPECT_EQ(window.height(), collapsed);
    EXPECT_EQ(byName(window, "some"), QStringList({"something"}));
    EXPECT_EQ(window.height(), window.fullHeight());

    window.setSearchLocation("Cab\\");
    // Clear collapses by 3015 twips, less than at opening, empties the list and the location
    // limit, and keeps the text.
    window.onClearClicked();
    EXPECT_EQ(window.height(), window.fullHeight() - platform::Twips(3015));
    EXPECT_EQ(window.list()->rowCount(), 0);
    EXPECT_EQ(window.findChild<QLabel*>("SearchLoc")->text(), "");
    EXPECT_EQ(window.findChild<QLineEdit*>("Text1")->text(), "some") << "the typed text stays";
}

// The window lives only inside the braces, so its destructor runs before the checks.
TEST_F(SearchTest, ClosingClearsTheOpenWindowsBitAndRecomputes) {
    int refreshed = 0;
    state.hooks.refreshCommandState = [&] { ++refreshed; };
    { SearchWindow window(state); }
    EXPECT_EQ(state.OpenWindows & open_window::Search, 0);
    // The command-state hook runs exactly once on close.
    EXPECT_EQ(refreshed, 1);
}

// Runs the picker modally and answers it with `act` once it is on the screen.
QString pick(AppState& state, std::function<void(FolderPicker&)> act) {
    // The timer has no parent; deleteLater frees it once the nested loop next runs.
    auto* poll = new QTimer;
    // PickFolder blocks in the dialog's own event loop, so this timer, started before the call, is
    // what finds the dialog and answers it; it stops on the first visible picker so `act` runs
    // once.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* picker = qobject_cast<FolderPicker*>(top); picker && picker->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act(*picker);
                return;
            }
        }
    });
    poll->start(5);
    return PickFolder(state);
}

TEST_F(SearchTest, PickerReturnsTheChosenKey) {
    InitDisplay(state);
    ExplorerWindow* explorer = LoadedExplorer();
    explorer->tree()->setCurrentItem(explorer->node("Cab\\Sub\\"));
    // With the explorer open, OK without touching the tree returns the node current in the
    // explorer.
    EXPECT_EQ(pick(state, [](FolderPicker& p) { p.findChild<QPushButton*>("OK")->click(); }),
              "Cab\\Sub\\")
        << "the explorer's node, without a click";
    EXPECT_EQ(pick(state,
                   [](FolderPicker& p) {
                       p.selectNode(p.node("Cab\\Sub\\Deep\\"));
                       p.findChild<QPushButton*>("OK")->click();
                   }),
              "Cab\\Sub\\Deep\\");
    // Cancel returns an empty key.
    EXPECT_EQ(pick(state, [](FolderPicker& p) { p.findChild<QPushButton*>("Cancel")->click(); }),
              "");
    // Closing the window returns whatever PickedFolderPath already held, while Cancel and Escape
    // return an empty key.
    state.PickedFolderPath = "kept\\";
    EXPECT_EQ(pick(state, [](FolderPicker& p) { p.reject(); }), "kept\\") << "the close box";
    EXPECT_EQ(pick(state, [](FolderPicker& p) { QTest::keyClick(&p, Qt::Key_Escape); }), "")
        << "Escape is Cancel";
}

// No explorer is open, so the picker fills its tree by itself.
TEST_F(SearchTest, PickerReturnsTheNodeChosenWithTheKeyboard) {
    QString chosen;
    const QString picked = pick(state, [&chosen](FolderPicker& p) {
        auto* tree = p.findChild<QTreeWidget*>("Folders");
        tree->setFocus();
        // Down, Right to expand, Up, Down: the current node ends up elsewhere than on the first
        // node.
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::keyClick(tree, Qt::Key_Up);
        QTest::keyClick(tree, Qt::Key_Down);
        chosen = tree->currentItem()->data(0, Qt::UserRole).toString();
        // The Location label follows the current node while the keys move.
        EXPECT_EQ(p.findChild<QLabel*>("Location")->text(), chosen);
        QTest::keyClick(tree, Qt::Key_Return);  // the dialog's default button, OK
    });
    EXPECT_NE(chosen, "Cab\\") << "the keys moved off the first node";
    EXPECT_EQ(picked, chosen);
}

TEST_F(SearchTest, SelectFolderUnderAHeldLockShowsTheErrorAndKeepsTheLimit) {
    SearchWindow window(state);
    auto* limit = window.findChild<QLabel*>("SearchLoc");
    window.setSearchLocation("Cab\\");
    // Another program writes to the file and keeps it past our wait for the lock.
    GetDatabase(state, path)->execute("PRAGMA busy_timeout = 50");
    const auto writer = engine::Database::open(path, DatabasePassword());
    writer->execute("BEGIN EXCLUSIVE");

    window.onSelectFolderClicked();
    // The lock is released right after the click, so the checks and the teardown run on an
    // unlocked file.
    writer->execute("ROLLBACK");
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_TRUE(fakes.messageBox().shown()[0].text.startsWith("Error # 3260 at line "))
        << fakes.messageBox().shown()[0].text.toStdString();
    // The failed attempt leaves the previous limit and Command1 still enabled.
    EXPECT_EQ(limit->text(), "Cab\\");
    EXPECT_TRUE(window.findChild<QPushButton*>("Command1")->isEnabled());
}

// The window was opened on a catalogue that has since been closed (its file went away), or
// that another took the place of: a search says so instead of showing an empty list as if
// nothing were found, and the last result stays as it was.
TEST_F(SearchTest, ACatalogueClosedOrSwitchedUnderTheWindowIsSaidSoAndNothingIsSearched) {
    add("Memo", "report", "Cab\\", {{"Type", "Notes"}});
    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    // Two passes: no catalogue current at all, then a different catalogue current.
    for (const QString& nowOpen : {QString(), other}) {
        SCOPED_TRACE(nowOpen.toStdString());
        state.CurrentDbPath = path;
        SearchWindow window(state);
        ASSERT_EQ(byName(window, "report"), QStringList({"report"}));
        fakes.messageBox().clear();
        // Path and connection change under the open window; each click must name the catalogue the
        // window was opened on.
        state.CurrentDbPath = nowOpen;
        state.CurrentDb.close();
        for (const auto& [click, refusal] :
             {std::pair<std::function<void()>, QString>{[&] { window.onFindNowClicked(); },
                                                        "The search cannot be made"},
              {[&] { window.onSelectFolderClicked(); }, "No folder can be picked"}}) {
            click();
            ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
            EXPECT_EQ(fakes.messageBox().shown()[0].text,
                      refusal + ": the catalogue " + path + " is no longer open.");
            fakes.messageBox().clear();
            EXPECT_EQ(found(window), QStringList({"report"}));
        }
    }
}

// Pages overwritten in the middle of the file are met by a search, not by the opening: the user
// is asked once, for the repair, with no error box before it, whichever search met them, and
// the repaired file is searched.
TEST_F(SearchTest, DamageMetByASearchAsksOnceForTheRepair) {
    // Sixty notes large enough to span many pages; `lastId` moves past them so later ids stay
    // unique.
    testing_support::AddPageFillingNotes(*GetDatabase(state, path), lastId + 1, 60, "Cab\\");
    lastId += 60;
    // Closed before the copy, so the copied file is complete, and every case starts again from
    // that intact copy.
    state.CurrentDb.close();
    const QString intact = folder.path("intact.vyx");
    ASSERT_TRUE(QFile::copy(path, intact));
    SearchWindow window(state);
    const auto onPage = [&window](int tab) {
        window.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(tab);
    };
    const struct {
        const char* name;
        std::function<void()> search;
    } cases[] = {
        {"by name", [&] { byName(window, "Note"); }},
        {"by date",
         [&] {
             onPage(1);
             window.findChild<QDateEdit*>("DTPickerFromDate")->setDate(QDate(2025, 1, 1));
             window.findChild<QDateEdit*>("DTPickerToDate")->setDate(QDate(2027, 1, 1));
             window.onFindNowClicked();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage comes from outside, under the open window.
        state.CurrentDb.close();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(intact, path));
        // The overwrite happens with the connection closed, so the next search is what opens the
        // file and meets the damage.
        testing_support::OverwriteMiddlePages(path);
        fakes.messageBox().clear();
        // OK answers the repair question.
        fakes.messageBox().answer(platform::MsgAnswer::OK);
        c.search();
        const QStringList boxes = fakes.messageBox().texts();
        // Exactly two boxes: the repair question and the notice after it, with no error box in
        // front.
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes[0], RepairQuestionText(path));
        EXPECT_TRUE(boxes[1].startsWith("The database was repaired.")) << boxes[1].toStdString();
        EXPECT_NE(state.CurrentDb, nullptr);
        // Some notes survive and some are lost with the overwritten pages.
        const int kept = GetDatabase(state, path)
                             ->scalar("SELECT count(*) FROM Object WHERE ObjectType = 'Memo'")
                             .toInt();
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, 60);
        EXPECT_FALSE(found(window).isEmpty());
    }
}

TEST_F(SearchTest, ThePickersImageListHoldsEveryPictureOfItsKeys) {
    FolderPicker picker(state);
    // Each key the picker's tree uses must have a picture in its image list.
    for (const char* key :
         {"folder", "ofolder", "cab2", "electronic", "memo", "internet", "cabinet", "lt"})
        EXPECT_TRUE(picker.images().contains(QString::fromLatin1(key))) << key;
}

TEST_F(SearchTest, PickerNeverLoadsAClosedExplorer) {
    // With no explorer open, OK on the untouched tree returns Cab\, and the picker leaves the
    // explorer unloaded, with no window bits set.
    EXPECT_EQ(pick(state, [](FolderPicker& p) { p.findChild<QPushButton*>("OK")->click(); }),
              "Cab\\");
    EXPECT_EQ(LoadedExplorer(), nullptr);
    EXPECT_EQ(state.OpenWindows, 0);
}

// A dialog-type window of the main window, as the Search and reminder windows are: window
// managers keep it above the main window, so a click into the main window does not bury it.
TEST_F(SearchTest, QuickLinksStaysAboveTheMainWindowItBelongsTo) {
    QWidget main;
    main.show();
    ShowQuickLinks(state, &main, false);
    // The window is created as a child of the main widget, which is how it is found here.
    QPointer<QuickLinksWindow> window = main.findChild<QuickLinksWindow*>();
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());
    window->close();
    // Deferred deletions are flushed so that the guard shows whether closing deleted the window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closed, it is gone";
}

// The QuickLinks are one catalogue's rows: once another catalogue is current (the New dialog
// connecting to a file it made, File > Open Database) or none, they are off the list at once
// and the window goes, modeless or modal.
TEST_F(SearchTest, QuickLinksGoOnceAnotherCatalogueOrNoneIsCurrent) {
    add("Memo", "note", "Cab\\", {{"Favourite", "Yes"}});
    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    // Once to another catalogue and once to none; each pass first reopens the catalogue holding
    // the one favourite row.
    for (const QString& next : {other, QString()}) {
        SCOPED_TRACE(next.toStdString());
        state.CurrentDb.close();
        state.setCurrentDbPath(path);
        QWidget main;
        main.show();
        ShowQuickLinks(state, &main, false);
        QPointer<QuickLinksWindow> window = main.findChild<QuickLinksWindow*>();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->list()->topLevelItemCount(), 1);
        state.CurrentDb.close();
        // The list must be empty as soon as setCurrentDbPath returns, before any event has been
        // processed.
        state.setCurrentDbPath(next);
        EXPECT_EQ(window->list()->topLevelItemCount(), 0);
        QCoreApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }

    // Shown modally from the toolbar, it ends its wait.
    state.CurrentDb.close();
    state.setCurrentDbPath(path);
    QWidget main;
    // Fires inside the modal loop that ShowQuickLinks starts; switching catalogue there must end
    // the wait, and the reject keeps a failing run from hanging.
    QTimer::singleShot(0, [&] {
        QPointer<QuickLinksWindow> shown = main.findChild<QuickLinksWindow*>();
        state.CurrentDb.close();
        state.setCurrentDbPath(other);
        QCoreApplication::processEvents();
        if (shown && shown->isVisible()) {
            ADD_FAILURE() << "the modal window stayed";
            shown->reject();
        }
    });
    ShowQuickLinks(state, &main, true);
    // After the modal call returns no QuickLinks window remains under the main widget.
    EXPECT_EQ(main.findChild<QuickLinksWindow*>(), nullptr);
}

TEST_F(SearchTest, QuickLinksListMarkAndRemove) {
    // Only "note" is listed: the lower-case "yes" and the folder are left out.
    const int note = add("Memo", "note", "Cab\\", {{"Favourite", "Yes"}});
    add("Memo", "lower", "Cab\\", {{"Favourite", "yes"}, {"Type", "Notes"}});
    add("Folder", "fav folder", "Cab\\", {{"Favourite", "Yes"}});
    const int master = add("Internet Links", "site", "Cab\\", {{"FilePath", "https://x.test/"}});
    const int copy = add("Internet Links", "site copy", "Cab\\Sub\\", {{"MasterID", master}});
    {
        QuickLinksWindow window(state);
        ASSERT_EQ(window.list()->topLevelItemCount(), 1);
        EXPECT_EQ(window.list()->topLevelItem(0)->text(1), "Memo") << "no Type shows Memo";
        // It opens on its first row chosen; a fill by Refresh leaves none chosen.
        EXPECT_TRUE(window.list()->topLevelItem(0)->isSelected());
        EXPECT_TRUE(window.findChild<QPushButton*>("Command1")->isEnabled());
        // Command3 refills the list, after which no row is selected and Command1 is disabled.
        window.findChild<QPushButton*>("Command3")->click();
        EXPECT_FALSE(window.findChild<QPushButton*>("Command1")->isEnabled());
    }

    InitDisplay(state);
    ExplorerWindow* explorer = LoadedExplorer();
    explorer->tree()->setCurrentItem(explorer->node("Cab\\Sub\\"));
    explorer->onNodeClicked();
    explorer->list()->selectAll();
    // Marks the selected row's master, leaving the copy's own Favourite NULL.
    AddMastersToQuickLinks(state);  // the right-click marks the master
    engine::Database* db = GetDatabase(state, path);
    EXPECT_EQ(db->scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {master}).toString(),
              "Yes");
    EXPECT_TRUE(db->scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {copy}).isNull());
    AddRowsToQuickLinks(state);  // the Edit menu marks the row's own record
    EXPECT_EQ(db->scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {copy}).toString(),
              "Yes");

    QuickLinksWindow window(state);
    EXPECT_EQ(window.list()->topLevelItemCount(), 3);
    // QuickLinks rows are keyed "O:" plus the object id.
    window.list()->row(QString("O:%1").arg(note))->setSelected(true);
    window.list()->row(QString("O:%1").arg(copy))->setSelected(true);
    window.removeSelected();
    EXPECT_EQ(window.list()->topLevelItemCount(), 1);
    // Removal writes an empty string, not NULL.
    EXPECT_EQ(db->scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {note}).toString(), "");
    EXPECT_FALSE(db->scalar("SELECT Favourite FROM Object WHERE ObjectID = ?", {note}).isNull());

    // With another catalogue open under the window, its rows name nothing there: Remove, Open
    // and Annotate say so and keep the row, until Refresh lists the new catalogue's links.
    CloseExplorer(state);
    state.CurrentDb.close();
    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    // The field is set directly and the explorer is already closed, so the open window still shows
    // rows of the first catalogue.
    state.CurrentDbPath = other;
    testing_support::AddObjectRow(*GetDatabase(state, other), 1, "Memo", "other's", "Cab\\",
                                  {{"Favourite", "Yes"}});
    window.list()->topLevelItem(0)->setSelected(true);
    for (const auto& [click, refusal] :
         {std::pair<std::function<void()>, QString>{[&] { window.removeSelected(); },
                                                    "The QuickLinks cannot be removed"},
          {[&] { window.OpenSelectedQuickLinks(); }, "The QuickLinks cannot be opened"},
          {[&] { window.annotateSelected(); }, "The QuickLinks cannot be annotated"}}) {
        fakes.messageBox().clear();
        click();
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        EXPECT_EQ(fakes.messageBox().shown()[0].text,
                  refusal + ": the catalogue " + path + " is no longer open.");
        EXPECT_EQ(window.list()->topLevelItemCount(), 1);
    }
    fakes.messageBox().clear();
    // Reloading lists the current catalogue's favourites, after which Remove works without a
    // message.
    window.LoadQuickLinks();
    ASSERT_EQ(window.list()->topLevelItemCount(), 1);
    EXPECT_EQ(window.list()->topLevelItem(0)->text(0), "other's");
    window.list()->topLevelItem(0)->setSelected(true);
    window.removeSelected();
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);
}

}  // namespace
