/*
 * Exercises the links tab of the registration dialog: a link name, URL, keywords, description and
 * QuickLink box are filled in, Add is pressed, and then the test checks both the Object row that
 * was written and how the page looks afterwards. The RegisterTest fixture supplies the dialog
 * (`open`, `selectTab`, `pickLocation`, `typeLink`, `pressAdd`), a settable clock `now`, the
 * database and a fake message box that records every box shown. Each scenario runs in the same
 * order: open, select the tab, choose the location, type the entry, press Add. `dialog.reset()`
 * ends a pass so that the next `open()` builds a fresh dialog.
 */
#include "registration/links_page.h"
#include "catalogue/engine_rowset.h"
#include "catalogue/object_rules.h"
#include "registration/register_fixture.h"
#include "views/item_list.h"

namespace {

using platform::MsgAnswer;
using platform::MsgIcon;
using testing_support::RegisterTest;

class LinksPageTest : public RegisterTest {
  protected:
    // Returns the recordset for one ObjectID; a record count of 1 means the row exists.
    engine::RowSet row(int id) {
        return db().openRecordset("SELECT * FROM Object WHERE ObjectID = ?", {id});
    }
    // Takes the highest ObjectID, so it finds the row an Add just wrote only if that row received
    // the largest id.
    int lastRowId() { return db().scalar("SELECT max(ObjectID) FROM Object").toInt(); }
};

TEST_F(LinksPageTest, AddWritesTheWholeLinkRowAndKeepsTheLocation) {
    // Runs the whole scenario twice, once with QuickLink and once without; the flag is built into
    // the name and URL so each pass types different values.
    for (const bool quickLink : {false, true}) {
        SCOPED_TRACE(quickLink ? "QuickLink" : "no QuickLink");
        open();
        selectTab(kLinksTab);
        pickLocation("Cab\\Sub\\");
        // This is the clock at the moment the tab was selected. The clock moves on 90 seconds
        // before Add, and every stored date must still equal this value.
        const QDateTime selected = now;
        const QString url = QString("HTTP://Example.test/Path?q=%1").arg(quickLink);
        // The leading and trailing spaces are deliberate: the row must keep the name exactly as
        // typed, untrimmed.
        const QString name = QString(" Site %1 ").arg(quickLink);
        typeLink(name, url);
        child<QPlainTextEdit>("Text18")->setPlainText("k1 k2");
        child<QPlainTextEdit>("Text17")->setPlainText("about it");
        child<QCheckBox>("Check1")->setChecked(quickLink);
        // Captured before Add and compared after it, which shows that Add does not refresh the
        // time displayed on the page.
        const QString shownTime = text("Text19");
        now = now.addSecs(90);  // the time stored is the tab's, not the Add's
        pressAdd();

        EXPECT_TRUE(fakes.messageBox().shown().empty());
        const int id = lastRowId();
        engine::RowSet link = row(id);
        ASSERT_EQ(link.recordCount(), 1);
        // A link row is its own master: MasterID equals its own ObjectID.
        EXPECT_EQ(link["MasterID"].toInt(), id);
        EXPECT_EQ(link["ObjectType"].toString(), "Internet Links");
        EXPECT_EQ(link["ObjectName"].toString(), name) << "stored as typed";
        EXPECT_EQ(link["ObjectContainer"].toString(), "Cab\\Sub\\");
        EXPECT_EQ(link["FilePath"].toString(), url);
        for (const char* date : {"RegisteredOn", "Modified", "LastAccessed"})
            EXPECT_EQ(link[date].toDateTime(), selected) << date;
        EXPECT_EQ(link["Keywords"].toString(), "k1 k2");
        EXPECT_EQ(link["Description"].toString(), "about it");
        for (const char* flag : {"Migrated", "Archived", "Restored", "Published"})
            EXPECT_EQ(link[flag].toString(), "No") << flag;
        // VolName and Label are written as empty strings rather than NULL, unlike the columns
        // checked further down.
        for (const char* empty : {"VolName", "Label"}) {
            EXPECT_FALSE(link[empty].isNull()) << empty;
            EXPECT_EQ(link[empty].toString(), "") << empty;
        }
        // Favourite becomes "Yes" only with QuickLink; otherwise it stays NULL, never "No".
        if (quickLink)
            EXPECT_EQ(link["Favourite"].toString(), "Yes");
        else
            EXPECT_TRUE(link["Favourite"].isNull());
        for (const char* unset :
             {"Creator", "Password", "Status", "Type", "Arguments", "StoreType", "VersionNo",
              "CheckedOut", "CheckedToWhom", "AddressTo", "AddressedBy", "ObjDate1", "ObjDate2"})
            EXPECT_TRUE(link[unset].isNull()) << unset;

        // After a successful Add, Command13 is disabled and the entry fields and checkbox are
        // cleared, while the location and the displayed time stay as they were.
        EXPECT_FALSE(child<QPushButton>("Command13")->isEnabled());
        // Joining the two texts checks that both the name box and the URL box are empty in a
        // single comparison.
        EXPECT_EQ(text("ILinkName") + text("Text20"), "");
        EXPECT_EQ(child<QPlainTextEdit>("Text18")->toPlainText(), "");
        EXPECT_EQ(child<QPlainTextEdit>("Text17")->toPlainText(), "");
        EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
        EXPECT_EQ(text("Text26"), "Cab\\Sub\\");
        EXPECT_EQ(text("Text19"), shownTime);
        // Destroys the dialog so the next pass starts from a newly opened one.
        dialog.reset();
    }
}

TEST_F(LinksPageTest, SameUrlIsRefusedInItsOwnContainerOnly) {
    // The stored URL lives in Cab\, which is where the page adds when no location is picked.
    add("Internet Links", "stored", "Cab\\", {{"FilePath", "https://Example.test/A"}});
    add("Memo", "note", "Cab\\Sub\\", {{"Type", "Notes"}});
    explorer();
    open();
    selectTab(kLinksTab);
    // The typed URL differs from the stored one only in letter case, so the duplicate check must
    // ignore case.
    typeLink("Other name", "HTTPS://EXAMPLE.TEST/a");
    const int before = rowCount();
    pressAdd();
    // The refusal names the URL in its stored spelling, not as typed.
    ASSERT_EQ(fakes.messageBox().texts(), QStringList({"https://Example.test/A already exists."}));
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(rowCount(), before);
    EXPECT_TRUE(child<QPushButton>("Command13")->isEnabled());
    EXPECT_EQ(text("Text20"), "HTTPS://EXAMPLE.TEST/a") << "kept for correction";

    // Elsewhere the URL is new; a name that a row of any type bears there is only a warning.
    fakes.messageBox().clear();
    pickLocation("Cab\\Sub\\");
    child<QLineEdit>("ILinkName")->setText("NOTE");
    pressAdd();
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({"note already exists."}));
    EXPECT_EQ(rowCount(), before + 1);
    EXPECT_EQ(row(lastRowId())["ObjectContainer"].toString(), "Cab\\Sub\\");
}

TEST_F(LinksPageTest, ConsecutiveAddsTakeTheNextIdsAndTheTabsTime) {
    explorer();
    open();
    selectTab(kLinksTab);
    const QDateTime selected = now;
    typeLink("one", "https://one.test/");
    pressAdd();
    // The clock moves an hour between the two Adds, yet both rows must get the time from when the
    // tab was selected.
    now = now.addSecs(3600);
    typeLink("two", "https://two.test/");
    pressAdd();
    const int second = lastRowId();
    // Consecutive Adds take consecutive ids, so the first link sits directly below the second.
    EXPECT_EQ(row(second - 1)["ObjectName"].toString(), "one");
    EXPECT_EQ(row(second)["ObjectName"].toString(), "two");
    EXPECT_EQ(row(second)["MasterID"].toInt(), second);
    EXPECT_EQ(row(second - 1)["RegisteredOn"].toDateTime(), selected);
    EXPECT_EQ(row(second)["RegisteredOn"].toDateTime(), selected);

    // Leaving the tab and selecting it again takes a fresh time from the clock, which by now has
    // moved on.
    selectTab(kMemoTab);
    selectTab(kLinksTab);
    EXPECT_EQ(dialog->linksPage()->registeredOn(), now) << "each selection takes a new time";
}

TEST_F(LinksPageTest, NewLinkIsListedInTheExplorer) {
    int recomputed = 0;
    state.hooks.refreshCommandState = [&] { ++recomputed; };
    ExplorerWindow& form = explorer();
    open();
    selectTab(kLinksTab);
    typeLink("site", "https://x.test/");
    // Reset just before Add so that only recomputations caused by Add itself are counted.
    recomputed = 0;
    pressAdd();
    // Explorer list rows for objects are keyed as "O:" followed by the ObjectID.
    const int listed = form.list()->row(QString("O:%1").arg(lastRowId()));
    ASSERT_GE(listed, 0);
    EXPECT_EQ(form.list()->text(listed, 0), "site");
    EXPECT_GE(recomputed, 1);
}

TEST_F(LinksPageTest, RefusedEntriesWriteNothingAndKeepThePage) {
    // A folder name of exactly 255 characters fits its field. It lets the "location" case build a
    // container 261 characters long ("Cab2\" + 255 + "\").
    const QString longName(255, QLatin1Char('x'));
    add("Folder", longName, "Cab2\\");
    const QString url = "https://x.test/";
    // Each case sets `errorBox` to say whether the refusal comes as the common "Error # " box or
    // as the page's own message. `meanwhile` runs after the entry is typed but before Add.
    const struct {
        const char* what;
        QString name;
        QString location;
        std::function<void()> meanwhile;
        QString message;
        bool errorBox;
        QString url;
    } cases[] = {
        {"a pasted address longer than its field",
         "site",
         "Cab\\",
         {},
         "\"Internet Link\" is 261 characters long; at most 255 characters can be stored.",
         false,
         url + QString(240, 'q') + "&end=1"},
        {"a name longer than its field",
         QString(256, 'n'),
         "Cab\\",
         {},
         "\"Link Name\" is 256 characters long; at most 255 characters can be stored.",
         false,
         url},
        {"no name",
         "",
         "Cab\\",
         {},
         "Field 'ObjectName' can't be a zero-length string.",
         true,
         url},
        {"a location longer than its field",
         "site",
         "Cab2\\" + longName + "\\",
         {},
         "The field 'ObjectContainer' is too small to accept the amount of data you attempted "
         "to add.",
         true,
         url},
        {"a location whose folder is gone", "site", "Cab\\Sub\\",
         [this] { db().execute("DELETE FROM Object WHERE ObjectName = 'Sub'"); },
         "Cab\\Sub\\ does not exist.", false, url},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        selectTab(kLinksTab);
        pickLocation(c.location);
        typeLink(c.name, c.url);
        // For the vanished-folder case, this deletes Sub after it has been picked, so the page has
        // to notice at Add time.
        if (c.meanwhile)
            c.meanwhile();
        const int before = rowCount();
        fakes.messageBox().clear();
        pressAdd();
        // Each refused Add shows exactly one box, and the row count and every typed field stay as
        // they were.
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        const QString shown = fakes.messageBox().texts()[0];
        EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
        EXPECT_EQ(shown.startsWith("Error # "), c.errorBox) << "the common error box";
        EXPECT_EQ(rowCount(), before);
        EXPECT_TRUE(child<QPushButton>("Command13")->isEnabled());
        EXPECT_EQ(text("ILinkName"), c.name);
        // The URL in the first case is 15 + 240 + 6 = 261 characters; the box keeps all of it
        // rather than cutting it to the limit.
        EXPECT_EQ(text("Text20"), c.url) << "nothing is cut short";
        child<QLineEdit>("Text20")->clear();
        dialog.reset();
    }

    // Opens a fresh dialog, since the loop's last pass reset it.
    open();
    // The boxes take what is pasted whole; the limit counts characters as the catalogue counts
    // them, so 255 emoji (two UTF-16 units each) are no longer than the field.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x81");
    // OverlongTextRefusal returns an empty text when the value fits. 255 emoji take 510 UTF-16
    // units but count as 255 characters, so they fit; 256 do not.
    EXPECT_TRUE(OverlongTextRefusal("Link Name", emoji.repeated(255), "ObjectName").isEmpty());
    EXPECT_FALSE(OverlongTextRefusal("Link Name", emoji.repeated(256), "ObjectName").isEmpty());
    // The keywords box trims what is set to 255 characters: 300 become 255, and 256 emoji become
    // 255 whole emoji with no half pair left at the end.
    child<QPlainTextEdit>("Text18")->setPlainText(QString(300, QLatin1Char('k')));
    EXPECT_EQ(child<QPlainTextEdit>("Text18")->toPlainText().size(), 255);
    child<QPlainTextEdit>("Text18")->setPlainText(emoji.repeated(256));
    EXPECT_EQ(child<QPlainTextEdit>("Text18")->toPlainText(), emoji.repeated(255));
}

}  // namespace
