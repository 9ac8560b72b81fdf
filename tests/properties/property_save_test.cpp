/*
 * Tests what Apply writes to the Object and Annotation tables once the Properties dialog has been
 * edited. Each case adds rows under the cabinet "Cab", opens the dialog on one item, changes one
 * or more widgets, presses Apply and checks the stored columns, the message boxes shown and
 * whether Apply is still enabled. The cases cover columns the user did not touch being kept as
 * stored, the status a reminder is given when it is saved, the order of the dates, a local time
 * that a clock change skips, and texts too long for their column.
 */
#include "properties_fixture.h"
#include "support/scoped_time_zone.h"
#include "views/date_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace {

using testing_support::PropertiesTest;

class PropertySaveTest : public PropertiesTest {
  protected:
    // lastId starts at 0, so the cabinet is row 1 in every test here and "Cab\\" is the container
    // of every item below it.
    PropertySaveTest() { add("Cabinet", "Cab", {}); }
    void editDescription(const QString& text) {
        child<QPlainTextEdit>("Description")->setPlainText(text);
    }
};

TEST_F(PropertySaveTest, ADescriptionOnlyEditOfAFolderRewritesNoPath) {
    const int folder = add("Folder", "Sub", "Cab\\");
    add("Folder", "Deeper", "Cab\\Sub\\");
    add("Memo", "n", "Cab\\Sub\\Deeper\\", {{"Type", "Notes"}});
    // The temporary trigger logs every row whose ObjectContainer is updated, so a count of zero
    // shows that saving the description of "Sub" rewrote no path, neither its own nor those of
    // "Deeper" and the note inside it.
    db().execute("CREATE TEMP TABLE rewritten (id INT)");
    db().execute(
        "CREATE TEMP TRIGGER logRewrite AFTER UPDATE OF ObjectContainer ON Object "
        "BEGIN INSERT INTO rewritten VALUES (NEW.ObjectID); END");
    open({folder});
    editDescription("the folder of 2026");
    pressApply();
    EXPECT_EQ(field(folder, "Description").toString(), "the folder of 2026");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM rewritten").toInt(), 0);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_FALSE(applyEnabled());
}

TEST_F(PropertySaveTest, TheQuickLinkBoxWritesNoOverANullOrEmptyFavourite) {
    // Both a null and an empty Favourite leave the box unticked; each pass adds a new row and
    // opens a new dialog, and the save writes "No".
    for (const QVariant& stored : {QVariant(), QVariant(QString(""))}) {
        const int link = add("Internet Links", "Site", "Cab\\",
                             {{"FilePath", "http://example.org"}, {"Favourite", stored}});
        open({link});
        EXPECT_FALSE(child<QCheckBox>("QuickLink")->isChecked());
        editDescription("d");
        pressApply();
        EXPECT_EQ(field(link, "Favourite").toString(), "No");
        EXPECT_EQ(field(link, "FilePath").toString(), "http://example.org");
    }
}

TEST_F(PropertySaveTest, AnEmptiedUrlBoxWritesTheLinksName) {
    const int link = add("Internet Links", "Site", "Cab\\", {{"FilePath", "http://example.org"}});
    open({link});
    // Clearing the URL counts as an edit and enables Apply; the save then stores the link's name
    // "Site" as its FilePath.
    child<QPlainTextEdit>("ILinkURL")->clear();
    EXPECT_TRUE(applyEnabled());
    pressApply();
    EXPECT_EQ(field(link, "FilePath").toString(), "Site");
}

TEST_F(PropertySaveTest, ANoteWithEqualDatesSaves) {
    const QDateTime day(QDate(2026, 5, 1), QTime(8, 0));
    // The start and end are the same instant, which still enables Apply; Modified takes the fake
    // clock's `now`.
    const int note =
        add("Memo", "n", "Cab\\", {{"Type", "Notes"}, {"ObjDate1", day}, {"ObjDate2", day}});
    open({note});
    editDescription("body");
    ASSERT_TRUE(applyEnabled());
    pressApply();
    EXPECT_EQ(field(note, "Description").toString(), "body");
    EXPECT_EQ(field(note, "ObjDate1").toDateTime(), day);
    EXPECT_EQ(field(note, "Modified").toDateTime(), now);
}

TEST_F(PropertySaveTest, ApplySavesAPendingAnnotationWithoutAQuestion) {
    const int note = add("Memo", "n", "Cab\\", {{"Type", "Notes"}});
    open({note});
    // The annotation is left pending; Apply saves it along with the description, asks nothing and
    // then disables AnnotationUpdate.
    child<QPushButton>("AnnotationNew")->click();
    child<QPlainTextEdit>("txtAnnotation")->setPlainText("remember this");
    editDescription("d");
    pressApply();
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_EQ(
        db().scalar("SELECT Annotation FROM Annotation WHERE ObjectID = ?", {note}).toString(),
        "remember this");
    EXPECT_FALSE(child<QPushButton>("AnnotationUpdate")->isEnabled());
    EXPECT_EQ(field(note, "Description").toString(), "d");
}

TEST_F(PropertySaveTest, AReminderSavedIsBroughtUpToDateByTheStatusRules) {
    // The reminder started a day before `now` and ends six days after it, so `now` falls inside
    // its window; saving sets the status in FilePath to "Active" and the box shows it.
    const QDateTime start = now.addDays(-1);
    const int reminder = add("Memo", "r", "Cab\\",
                             {{"Type", "Reminder"},
                              {"ObjDate1", start},
                              {"ObjDate2", start.addDays(7)},
                              {"FilePath", ""},
                              {"Status", 0}});
    open({reminder});
    editDescription("due");
    pressApply();
    EXPECT_EQ(field(reminder, "FilePath").toString(), "Active");
    EXPECT_EQ(child<QComboBox>("cbPlacedAt")->currentText(), "Active");
    EXPECT_FALSE(applyEnabled());
}

// A status proposed while the dates are out of order changes the status box but leaves Apply
// off: a save then could only write an end before its start, which no page lets the user
// register. Put in order, the dates and the proposed status save together.
TEST_F(PropertySaveTest, AStatusProposedForDatesOutOfOrderLeavesApplyOff) {
    const int reminder = add("Memo", "r", "Cab\\",
                             {{"Type", "Reminder"},
                              {"ObjDate1", now.addDays(-1)},
                              {"ObjDate2", now.addDays(7)},
                              {"FilePath", "Active"},
                              {"Status", 0}});
    open({reminder});
    auto* status = child<QComboBox>("cbPlacedAt");
    // A start ten days ahead lies after the stored end, seven days ahead: the box proposes
    // "Rescheduled" but Apply stays off until the end is moved to twelve days ahead.
    child<QDateEdit>("DTPicker1Date")->setDate(now.date().addDays(10));
    EXPECT_EQ(status->currentText(), "Rescheduled") << "a start after now";
    EXPECT_FALSE(applyEnabled());
    child<QDateEdit>("DTPicker2Date")->setDate(now.date().addDays(12));
    EXPECT_TRUE(applyEnabled());
    pressApply();
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_EQ(field(reminder, "ObjDate1").toDateTime().date(), now.date().addDays(10));
    EXPECT_EQ(field(reminder, "FilePath").toString(), "Rescheduled");
    EXPECT_FALSE(applyEnabled());
}

// A date the user did not touch is written back as it was stored, a missing one included: a
// paper document registered without dates keeps none after a description edit.
TEST_F(PropertySaveTest, DatesTheUserDidNotTouchAreWrittenBackAsStored) {
    const QDateTime day(QDate(2026, 5, 1), QTime(8, 0));
    // setEnd picks the date in the end picker; every case also edits the description, and each
    // start is expected back exactly as it was stored, null included.
    const struct {
        const char* what;
        QVariant start, end;
        bool setEnd;
    } cases[] = {
        {"no dates, only the description edited", {}, {}, false},
        {"no dates, the end set", {}, {}, true},
        {"both dates, the end set", day, day, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int paper = add("Memo", "Bill", "Cab\\",
                              {{"Type", "PaperDocs"}, {"ObjDate1", c.start}, {"ObjDate2", c.end}});
        open({paper});
        editDescription("edited");
        QVariant end = c.end;
        if (c.setEnd) {
            child<QDateEdit>("DTPicker2Date")->setDate(QDate(2026, 7, 1));
            // Only the date is set here, so the expected end takes whatever time the end time
            // picker already shows.
            end = QDateTime(QDate(2026, 7, 1), child<QTimeEdit>("DTPicker2Time")->time());
        }
        pressApply();
        EXPECT_EQ(field(paper, "Description").toString(), "edited");
        EXPECT_EQ(field(paper, "ObjDate1").isNull(), c.start.isNull());
        EXPECT_EQ(field(paper, "ObjDate1").toDateTime(), c.start.toDateTime());
        EXPECT_EQ(field(paper, "ObjDate2").isNull(), end.isNull());
        EXPECT_EQ(field(paper, "ObjDate2").toDateTime(), end.toDateTime());
    }
}

// A reminder's time typed into the hour the clocks skip in spring is stored as typed, once the
// page has told when it will be due (the first moment after the gap); Cancel saves nothing and
// keeps the edit. Shown again, the stored time is what the pickers show, and an edit elsewhere
// keeps it without a word. Before, Apply stored the time moved on by the gap in one press.
TEST_F(PropertySaveTest, ATimeTheClocksSkipIsToldWhenDueAndStoredAsTyped) {
    // In Europe/Berlin the clocks go from 02:00 to 03:00 on 28 March 2027, so 02:30 that day does
    // not exist locally.
    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    now = QDateTime(QDate(2027, 3, 20), QTime(12, 0));
    // Appending '' makes the column come back as its stored text, so the check sees the exact
    // string instead of a converted QDateTime.
    const auto stored = [this](int id) {
        return db().scalar("SELECT ObjDate2 || '' FROM Object WHERE ObjectID = ?", {id}).toString();
    };
    const int reminder = add("Memo", "r", "Cab\\",
                             {{"Type", "Reminder"},
                              {"ObjDate1", QDateTime(QDate(2027, 3, 27), QTime(10, 0))},
                              {"ObjDate2", QDateTime(QDate(2027, 3, 29), QTime(10, 0))},
                              {"FilePath", ""},
                              {"Status", 0}});
    open({reminder});
    child<QDateEdit>("DTPicker2Date")->setDate(QDate(2027, 3, 28));
    child<QTimeEdit>("DTPicker2Time")->setTime(QTime(2, 30));
    // The first Apply shows one notice, naming 03:00 as the time it falls due; answering Cancel
    // writes nothing and leaves Apply enabled.
    fakes.messageBox().answer(platform::MsgAnswer::Cancel);
    pressApply();
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const QString notice = fakes.messageBox().texts().front();
    EXPECT_TRUE(notice.contains("it will be due at " +
                                DateText(QDateTime(QDate(2027, 3, 28), QTime(3, 0))) + "."))
        << notice.toStdString();
    EXPECT_EQ(stored(reminder), "2027-03-29 10:00:00") << "Cancel saves nothing";
    EXPECT_TRUE(applyEnabled());

    fakes.messageBox().clear();
    // Answered OK, the typed 02:30 is stored as it was typed, not moved on to 03:00.
    fakes.messageBox().answer(platform::MsgAnswer::OK);
    pressApply();
    EXPECT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(stored(reminder), "2027-03-28 02:30:00");
    EXPECT_EQ(child<QTimeEdit>("DTPicker2Time")->time(), QTime(2, 30));

    // Shown again: as stored, and kept by an edit elsewhere.
    open({reminder});
    EXPECT_EQ(child<QTimeEdit>("DTPicker2Time")->time(), QTime(2, 30));
    fakes.messageBox().clear();
    editDescription("edited");
    pressApply();
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_EQ(stored(reminder), "2027-03-28 02:30:00");
}

// A text too long for its field is refused by the name of the box it was typed into, with the
// limit, and nothing is written.
TEST_F(PropertySaveTest, AnOverlongTextIsRefusedByItsBoxsName) {
    // The URL box of a link and the place box of a paper document both save to FilePath, so the
    // stored "kept" checks that nothing was written in either case.
    const struct {
        const char* type;
        const char* memoType;
        const char* box;
        const char* refusal;
    } cases[] = {
        {"Internet Links", "", "ILinkURL",
         "\"Internet Resource URL\" is 256 characters long; at most 255 characters can be "
         "stored."},
        {"Memo", "PaperDocs", "cbPlacedAt",
         "\"Stored At\" is 256 characters long; at most 255 characters can be stored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        engine::FieldValues stored = {{"FilePath", "kept"}, {"Description", "d"}};
        if (*c.memoType)
            stored.push_back({"Type", c.memoType});
        const int item = add(c.type, "Item", "Cab\\", stored);
        open({item});
        // The 19-character prefix plus 237 x's makes 256 characters, one more than the 255
        // allowed.
        const QString overlong = "http://example.org/" + QString(237, 'x');
        // findChild is used here rather than child, since a failed lookup is expected: when no
        // plain-text box has this name, the box is the combo and its edit text is set instead.
        if (auto* url = dialog->findChild<QPlainTextEdit*>(c.box))
            url->setPlainText(overlong);
        else
            child<QComboBox>(c.box)->setEditText(overlong);
        editDescription("changed");
        // Earlier boxes are cleared so that the refusal must be the only message Apply shows.
        fakes.messageBox().clear();
        pressApply();
        EXPECT_EQ(fakes.messageBox().texts(), QStringList({c.refusal}));
        EXPECT_EQ(field(item, "FilePath").toString(), "kept");
        EXPECT_EQ(field(item, "Description").toString(), "d");
    }
}

}  // namespace
