#include "catalogue/db_password.h"
#include "properties_fixture.h"
#include "support/damaged_files.h"
#include "support/fake_platform.h"
#include "support/moved_medium.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace {

using platform::MsgAnswer;
using platform::MsgIcon;
using testing_support::PropertiesTest;

const QString kPropertyQuestion =
    "Some properties have been modified.\r\nPress \"OK\" to apply changes.";

class PropertiesDialogTest : public PropertiesTest {
  protected:
    PropertiesDialogTest() {
        cab = add("Cabinet", "Cab", {});
        add("Folder", "Sub", "Cab\\");
    }
    QStringList locations() {
        QStringList texts;
        auto* box = child<QComboBox>("Location");
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    QStringList ticked() {
        QStringList names;
        for (const char* name : {"QuickLink", "Published", "Archived", "Migrated"})
            if (child<QCheckBox>(name)->isChecked())
                names << name;
        return names;
    }
    QPlainTextEdit* description() { return child<QPlainTextEdit>("Description"); }
    int cab = 0;
};

TEST_F(PropertiesDialogTest, EachKindOfItemShowsItsTabsCaptionsAndFlags) {
    const QDateTime start(QDate(2026, 5, 1), QTime(8, 0));
    const int reminder = add("Memo", "Call", "Cab\\",
                             {{"Type", "Reminder"},
                              {"ObjDate1", start},
                              {"ObjDate2", start.addDays(60)},
                              {"FilePath", "Active"}});
    const int archived = add("Electronic Files", "a.txt", "Cab\\",
                             {{"Archived", "Yes"}, {"Migrated", "No"}, {"FilePath", "/none"}});
    const int plain = add("Electronic Files", "b.txt", "Cab\\", {{"FilePath", "/none"}});
    const int master = add("Internet Links", "Site", "Cab\\",
                           {{"FilePath", "http://example.org"}, {"Favourite", "Yes"}});
    const int copy = add("Internet Links", "Site copy", "Cab\\Sub\\", {{"MasterID", master}});

    const struct {
        const char* what;
        std::vector<std::int32_t> ids;
        bool annotateOnly;
        QStringList tabs;
        QString frame;
        QString caption;
        QStringList locations;
        QStringList ticked;
        int entries;
    } cases[] = {
        {"cabinet",
         {cab},
         false,
         {"Detail", "Annotation"},
         "Cabinet",
         "Properties:- Cab",
         {"*"},
         {},
         1},
        {"reminder",
         {reminder},
         false,
         {"Detail", "Memo", "Annotation"},
         "Reminder",
         "Properties:- Call",
         {"*Cab\\"},
         {},
         1},
        {"archived file",
         {archived},
         false,
         {"Detail", "Electronic Files", "Status", "Annotation"},
         "Electronic Files",
         "Properties:- a.txt",
         {"*Cab\\"},
         {"Archived"},
         1},
        {"file with no version flags",
         {plain},
         false,
         {"Detail", "Electronic Files", "Annotation"},
         "Electronic Files",
         "Properties:- b.txt",
         {"*Cab\\"},
         {},
         1},
        {"a copy and its master: one record, the whole family",
         {copy, master},
         false,
         {"Detail", "Internet Links", "Annotation"},
         "Internet Links",
         "Properties:- Site",
         {"*Cab\\", "Cab\\Sub\\"},
         {"QuickLink"},
         2},
        {"annotate only",
         {reminder},
         true,
         {"Annotation"},
         "Reminder",
         "Annotate:- Call",
         {"*Cab\\"},
         {},
         1},
        {"nothing to show", {4711}, false, {"Detail"}, "Details", "Properties", {}, {}, 0},
    };
    for (const auto& c : cases) {
        open(c.ids, c.annotateOnly);
        EXPECT_EQ(tabs(), c.tabs) << c.what;
        EXPECT_EQ(child<QGroupBox>("Details")->title(), c.frame) << c.what;
        EXPECT_EQ(dialog->windowTitle(), c.caption) << c.what;
        EXPECT_EQ(locations(), c.locations) << c.what;
        EXPECT_EQ(ticked(), c.ticked) << c.what;
        EXPECT_EQ(entries()->topLevelItemCount(), c.entries) << c.what;
        EXPECT_FALSE(applyEnabled()) << c.what;
        if (!c.locations.isEmpty()) {
            EXPECT_TRUE(child<QComboBox>("Location")->currentText().startsWith("*")) << c.what;
        }
    }
    // Either entry of the family shows the master's record; each lists its own name.
    open({copy, master});
    EXPECT_EQ(entries()->topLevelItem(0)->text(0), "Site copy");
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), "Site");
    clickEntry(1);
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), "Site");
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(PropertiesDialogTest, TheImageListHoldsEveryPictureOfItsKeys) {
    open({});
    for (const char* key :
         {"folder", "ofolder", "cab2", "electronic", "memo", "internet", "cabinet", "lt"})
        EXPECT_TRUE(dialog->images().contains(QString::fromLatin1(key))) << key;
}

TEST_F(PropertiesDialogTest, APastedEditIsAskedAboutOnASwitchAndOKSavesIt) {
    const int first = add("Memo", "First", "Cab\\", {{"Type", "Notes"}});
    const int second = add("Memo", "Second", "Cab\\", {{"Type", "Notes"}});
    open({first, second});
    QApplication::clipboard()->setText("pasted text");
    description()->paste();
    EXPECT_TRUE(applyEnabled());
    fakes.messageBox().answer(MsgAnswer::OK);
    clickEntry(1);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({kPropertyQuestion}));
    EXPECT_EQ(fakes.messageBox().shown().front().icon, MsgIcon::Information);
    EXPECT_EQ(field(first, "Description").toString(), "pasted text");
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), "Second");
    EXPECT_FALSE(applyEnabled());

    // Deleting text is an edit too; Cancel gives it up and the switch goes on.
    description()->setFocus();
    QTest::keyClick(description(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(description(), Qt::Key_Delete);
    description()->setPlainText("typed");
    fakes.messageBox().answer(MsgAnswer::Cancel);
    clickEntry(0);
    EXPECT_EQ(fakes.messageBox().texts().size(), 2);
    EXPECT_TRUE(field(second, "Description").isNull());
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), "First");
}

TEST_F(PropertiesDialogTest, ARefusedSaveKeepsTheItemAndTheDialogOverItsEdits) {
    add("Folder", "beta", "Cab\\");
    const int alpha = add("Folder", "Alpha", "Cab\\");
    const QDateTime day(QDate(2026, 5, 1), QTime(8, 0));
    const int paper =
        add("Memo", "Bill", "Cab\\", {{"Type", "PaperDocs"}, {"ObjDate1", day}, {"ObjDate2", day}});
    open({alpha, paper});

    // A name that a sibling folder bears in another case: refused with its words, no icon,
    // the stored name back in the box, the item still shown and its edit still pending.
    auto* name = child<QLineEdit>("ObjectName");
    name->selectAll();
    QTest::keyClicks(name, "BETA");
    fakes.messageBox().answer(MsgAnswer::OK);
    clickEntry(1);
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({kPropertyQuestion, "Error Renaming Cabinet/Folder - BETA exists"}));
    EXPECT_EQ(fakes.messageBox().shown().back().icon, MsgIcon::None);
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_EQ(dialog->shownMasterId(), alpha);
    EXPECT_EQ(entries()->currentItem(), entries()->topLevelItem(0));
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(field(alpha, "ObjectName").toString(), "Alpha");

    // Dates put out of order: Apply goes off, yet closing asks, and a refused save keeps the
    // dialog open with the edits.
    fakes.messageBox().answer(MsgAnswer::Cancel);
    clickEntry(1);
    ASSERT_EQ(dialog->shownMasterId(), paper);
    description()->setPlainText("kept");
    EXPECT_TRUE(applyEnabled()) << "equal dates stay savable";
    child<QDateEdit>("DTPicker2Date")->setDate(day.date().addDays(-1));
    EXPECT_FALSE(applyEnabled());
    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::OK);
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(
        fakes.messageBox().texts(),
        QStringList({kPropertyQuestion, "The start date must be earlier than the end date."}));
    EXPECT_EQ(description()->toPlainText(), "kept");
    EXPECT_TRUE(field(paper, "Description").isNull());
    // An end equal to the start holds Apply off too, and is refused as one before it.
    child<QDateEdit>("DTPicker2Date")->setDate(day.date());
    EXPECT_FALSE(applyEnabled()) << "equal date-times set on the page";
    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::OK);
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(
        fakes.messageBox().texts(),
        QStringList({kPropertyQuestion, "The start date must be earlier than the end date."}));
    EXPECT_TRUE(field(paper, "Description").isNull());
    // Put right, the dates save.
    child<QDateEdit>("DTPicker2Date")->setDate(day.date().addDays(1));
    EXPECT_TRUE(applyEnabled());
    pressApply();
    EXPECT_EQ(field(paper, "Description").toString(), "kept");
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

// After a rename the dialog shows the new name: in its title and in the entry of the item, of
// each of its copies too, while the other entries keep theirs.
TEST_F(PropertiesDialogTest, ASavedNameIsShownInTheTitleAndTheItemsEntries) {
    const int folder = add("Folder", "Old folder", "Cab\\");
    const int note = add("Memo", "Old note", "Cab\\", {{"Type", "Notes"}});
    const int copy = add("Memo", "Old note", "Cab\\Old folder\\", {{"MasterID", note}});
    open({folder, note, copy});
    const auto names = [this] {
        QStringList shown;
        for (int i = 0; i < entries()->topLevelItemCount(); ++i)
            shown << entries()->topLevelItem(i)->text(0);
        return shown;
    };
    auto* name = child<QLineEdit>("ObjectName");
    name->selectAll();
    QTest::keyClicks(name, "New folder");
    pressApply();
    ASSERT_EQ(field(folder, "ObjectName").toString(), "New folder");
    EXPECT_EQ(dialog->windowTitle(), "Properties:- New folder");
    EXPECT_EQ(names(), QStringList({"New folder", "Old note", "Old note"}));

    clickEntry(1);
    name->selectAll();
    QTest::keyClicks(name, "New note");
    pressApply();
    EXPECT_EQ(dialog->windowTitle(), "Properties:- New note");
    EXPECT_EQ(names(), QStringList({"New folder", "New note", "New note"}));
    EXPECT_EQ(child<QGroupBox>("Miscellaneous")->title(), "Notes: New note") << "the Memo page too";
}

// The dialog knows no reminder window: a saved reminder or to-do is told through the notice,
// with its master's identifier whichever copy was shown; other items tell nothing.
TEST_F(PropertiesDialogTest, ASavedReminderOrToDoIsToldThroughTheNotice) {
    const QDateTime start(QDate(2026, 5, 1), QTime(8, 0));
    const int reminder = add("Memo", "Call", "Cab\\",
                             {{"Type", "Reminder"},
                              {"ObjDate1", start},
                              {"ObjDate2", start.addDays(60)},
                              {"FilePath", "Active"}});
    const int copy = add("Memo", "Call", "Cab\\Sub\\", {{"MasterID", reminder}});
    const int note = add("Memo", "Jot", "Cab\\", {{"Type", "Notes"}});
    std::vector<std::pair<QString, std::int32_t>> told;
    state.reminderSaved.listen([&](const QString& type, std::int32_t id) {
        told.push_back({type, id});
    });

    const struct {
        int shown;
        int master;
        const char* newName;
        std::vector<std::pair<QString, std::int32_t>> told;
    } cases[] = {{copy, reminder, "Call again", {{"Reminder", reminder}}},
                 {note, note, "Jot down", {}}};
    for (const auto& c : cases) {
        told.clear();
        open({c.shown});
        auto* name = child<QLineEdit>("ObjectName");
        name->selectAll();
        QTest::keyClicks(name, c.newName);
        pressApply();
        ASSERT_EQ(field(c.master, "ObjectName").toString(), c.newName);
        EXPECT_EQ(told, c.told) << c.newName;
    }
}

TEST_F(PropertiesDialogTest, ShownFieldsAreTheRowsOwnEmptyOnesIncluded) {
    add("Memo", "Shelved", "Cab\\", {{"Type", "PaperDocs"}, {"FilePath", "Shelf"}});
    const int unplaced = add("Memo", "Loose", "Cab\\", {{"Type", "PaperDocs"}});
    const int file =
        add("Electronic Files", "f.txt", "Cab\\", {{"FilePath", "/none"}, {"LastAccessed", now}});
    const int orphan = add("Memo", "Orphan copy", "Cab\\Sub\\",
                           {{"Type", "Notes"}, {"MasterID", 999}, {"Description", "own"}});

    open({unplaced, file, cab, orphan});
    auto* place = child<QComboBox>("cbPlacedAt");
    EXPECT_EQ(place->currentText(), "") << "the first place is only offered";
    EXPECT_EQ(place->findText("Shelf"), 0);

    clickEntry(1);
    EXPECT_FALSE(child<QLineEdit>("LastAccessed")->text().isEmpty());
    clickEntry(2);
    EXPECT_EQ(child<QLineEdit>("LastAccessed")->text(), "") << "a cabinet has none of its own";
    EXPECT_EQ(description()->toPlainText(), "");

    clickEntry(3);
    EXPECT_EQ(child<QLineEdit>("ObjectName")->text(), "Orphan copy");
    EXPECT_EQ(description()->toPlainText(), "own");
    EXPECT_EQ(child<QGroupBox>("Frame3")->title(), "Note");

    EXPECT_EQ(child<QCheckBox>("Archived")->toolTip(), "Document is archived.");
    EXPECT_EQ(child<QCheckBox>("Migrated")->toolTip(), "Document is migrated.");
    // Saving the place untouched keeps it empty.
    clickEntry(0);
    description()->setPlainText("d");
    pressApply();
    EXPECT_EQ(field(unplaced, "FilePath").toString(), "");
    EXPECT_FALSE(field(unplaced, "FilePath").isNull());
}

}  // namespace

namespace {

// The catalogue closed under the open dialog (its file went away, say): Apply and a pending
// annotation say that nothing can be saved, nothing is written when the file is back, and the
// dialog then closes without asking again.
TEST_F(PropertiesDialogTest, SavingAfterTheCatalogueClosedSaysSoAndWritesNothing) {
    const int folderId = add("Folder", "Alpha", "Cab\\");
    open({folderId});
    auto* name = child<QLineEdit>("ObjectName");
    name->selectAll();
    QTest::keyClicks(name, "Beta");
    showTab("Annotation");
    QTest::mouseClick(child<QPushButton>("AnnotationNew"), Qt::LeftButton);
    child<QPlainTextEdit>("txtAnnotation")->setPlainText("a note");

    const QString catalogue = state.CurrentDbPath;
    state.setCurrentDbPath(QString());
    const QString gone =
        "The changes cannot be saved: the catalogue " + catalogue + " is no longer open.";
    pressApply();
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({gone}));
    EXPECT_EQ(fakes.messageBox().shown().back().icon, MsgIcon::Critical);
    EXPECT_FALSE(applyEnabled());
    EXPECT_EQ(name->text(), "Beta") << "the edit stays on screen";

    fakes.messageBox().clear();
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({gone})) << "the annotation, once";

    state.setCurrentDbPath(catalogue);
    EXPECT_EQ(field(folderId, "ObjectName").toString(), "Alpha");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Annotation").toInt(), 0);
}

}  // namespace

namespace {

// The catalogue file went away under the open dialog: closing asks about the edits, the
// connection reports the loss, the user is told once that nothing can be saved, and the
// dialog closes at the first try, whichever edits were pending.
TEST_F(PropertiesDialogTest, ClosingAfterTheCatalogueFileVanishedSaysSoOnceAndCloses) {
    const int folderId = add("Folder", "Alpha", "Cab\\");
    const QString lost = path + " is no longer accessible.";
    const QString gone =
        "The changes cannot be saved: the catalogue " + path + " is no longer open.";
    const QString annotationQuestion =
        "Annotation has been modified.\r\nPress \"OK\" to save changes.";
    const struct {
        const char* what;
        bool name;
        bool annotation;
        QString question;
    } cases[] = {
        {"a property edit", true, false, kPropertyQuestion},
        {"a property edit and an annotation", true, true, kPropertyQuestion},
        {"an annotation", false, true, annotationQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.setCurrentDbPath(path);
        open({folderId});
        if (c.name) {
            auto* name = child<QLineEdit>("ObjectName");
            name->selectAll();
            QTest::keyClicks(name, "Beta");
        }
        if (c.annotation) {
            showTab("Annotation");
            QTest::mouseClick(child<QPushButton>("AnnotationNew"), Qt::LeftButton);
            child<QPlainTextEdit>("txtAnnotation")->setPlainText("a note");
        }
        ASSERT_TRUE(QFile::rename(path, path + ".away"));
        fakes.messageBox().clear();

        dialog->reject();  // the question is answered OK

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(fakes.messageBox().texts(), QStringList({c.question, lost, gone}));
        dialog.reset();
        ASSERT_TRUE(QFile::rename(path + ".away", path));
    }
    state.setCurrentDbPath(path);
    EXPECT_EQ(field(folderId, "ObjectName").toString(), "Alpha");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Annotation").toInt(), 0);
}

// Dates stored out of order (by another tool, say) hold up only a change of the dates: the
// order rule applies to the dates the user sets.
TEST_F(PropertiesDialogTest, StoredDatesOutOfOrderHoldUpOnlyADateChange) {
    const QDateTime day(QDate(2026, 5, 1), QTime(8, 0));
    const int paper =
        add("Memo", "Bill", "Cab\\",
            {{"Type", "PaperDocs"}, {"ObjDate1", day}, {"ObjDate2", day.addDays(-3)}});
    open({paper});
    description()->setPlainText("kept");
    EXPECT_TRUE(applyEnabled());
    pressApply();
    EXPECT_TRUE(fakes.messageBox().shown().empty())
        << fakes.messageBox().texts().join("\n").toStdString();
    EXPECT_EQ(field(paper, "Description").toString(), "kept");
    EXPECT_EQ(field(paper, "ObjDate1").toDateTime(), day);
    EXPECT_EQ(field(paper, "ObjDate2").toDateTime(), day.addDays(-3));

    auto* end = child<QDateEdit>("DTPicker2Date");
    end->setDate(day.date().addDays(-1));
    EXPECT_FALSE(applyEnabled()) << "an end the user sets before the start";
    end->setDate(day.date().addDays(1));
    EXPECT_TRUE(applyEnabled());
    pressApply();
    EXPECT_EQ(field(paper, "ObjDate2").toDateTime().date(), day.date().addDays(1));
}

// The pickers show the date stored, however early, and a stored value that is no date as an
// empty box: never another date. Other edits save without touching either.
TEST_F(PropertiesDialogTest, ThePickersShowAnEarlyDateAsStoredAndNoDateForAnUnreadableOne) {
    const int paper = add("Memo", "Charter", "Cab\\", {{"Type", "PaperDocs"}});
    db().execute(
        "UPDATE Object SET ObjDate1 = '1215-06-15 10:00:00', ObjDate2 = '2026-13-45 99:00:00' "
        "WHERE ObjectID = ?",
        {paper});
    open({paper});
    auto* start = child<QDateEdit>("DTPicker1Date");
    auto* end = child<QDateEdit>("DTPicker2Date");
    EXPECT_EQ(start->date(), QDate(1215, 6, 15));
    EXPECT_EQ(child<QTimeEdit>("DTPicker1Time")->time(), QTime(10, 0));
    EXPECT_EQ(end->text().trimmed(), "") << end->text().toStdString();
    EXPECT_NE(end->date(), now.date());
    description()->setPlainText("kept");
    pressApply();
    EXPECT_EQ(field(paper, "Description").toString(), "kept");
    EXPECT_EQ(db().scalar("SELECT ObjDate1 FROM Object WHERE ObjectID = ?", {paper}).toDateTime(),
              QDateTime(QDate(1215, 6, 15), QTime(10, 0)));
    EXPECT_EQ(db().scalar("SELECT ObjDate2 FROM Object WHERE ObjectID = ?", {paper}).toString(),
              "2026-13-45 99:00:00");
}

// Another tool stored a time of day without its day: the time picker shows it, the date picker
// no date, and other edits save without touching it.
TEST_F(PropertiesDialogTest, ATimeStoredWithoutItsDayShowsItsTimeAndNoDate) {
    const int paper = add("Memo", "Alarm", "Cab\\", {{"Type", "PaperDocs"}});
    const auto another = engine::Database::open(path, DatabasePassword());
    another->execute("PRAGMA ignore_check_constraints = ON");
    another->execute("UPDATE Object SET ObjDate1 = '08:00:00' WHERE ObjectID = ?", {paper});
    open({paper});
    EXPECT_EQ(child<QTimeEdit>("DTPicker1Time")->time(), QTime(8, 0));
    EXPECT_EQ(child<QDateEdit>("DTPicker1Date")->text().trimmed(), "");
    description()->setPlainText("kept");
    pressApply();
    EXPECT_EQ(field(paper, "Description").toString(), "kept");
    EXPECT_EQ(field(paper, "ObjDate1").toString(), "08:00:00");
}

// An entry whose row was deleted elsewhere after the dialog listed it: clicking it says so, and
// an edit then saved is said to go nowhere rather than dropped without a word.
// Pages overwritten in the middle of the file are met by the dialog's reads, not by the opening:
// the user is asked once, for the repair, with no error box before it, and the dialog shows
// what the repaired file holds.
TEST_F(PropertiesDialogTest, DamageMetByItsReadsAsksOnceForTheRepair) {
    std::vector<std::int32_t> notes;
    testing_support::AddPageFillingNotes(db(), lastId + 1, 60, "Cab\\Sub\\");
    for (int i = 0; i < 60; ++i)
        notes.push_back(++lastId);
    state.CurrentDb.close();
    const QString intact = folder.path("intact.vyx");
    ASSERT_TRUE(QFile::copy(path, intact));
    const auto damage = [&] {
        state.CurrentDb.close();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(intact, path));
        testing_support::OverwriteMiddlePages(path);
        fakes.messageBox().clear();
        fakes.messageBox().answer(MsgAnswer::OK);
    };
    const auto askedOnce = [&] {
        const QStringList boxes = fakes.messageBox().texts();
        ASSERT_GE(boxes.size(), 2) << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes[0], RepairQuestionText(path));
        EXPECT_TRUE(boxes[1].startsWith("The database was repaired.")) << boxes[1].toStdString();
        // An entry whose row the damage took is then said to be gone, and nothing else.
        for (const QString& box : boxes.mid(2))
            EXPECT_TRUE(box.endsWith("\" no longer exists in the catalogue.")) << box.toStdString();
    };
    {
        SCOPED_TRACE("the entries read as the dialog opens");
        damage();
        open(notes);
        askedOnce();
        const int kept =
            db().scalar("SELECT count(*) FROM Object WHERE ObjectType = 'Memo'").toInt();
        EXPECT_LT(kept, 60);
        EXPECT_EQ(entries()->topLevelItemCount(), kept);
        dialog.reset();
    }
    {
        SCOPED_TRACE("an entry clicked");
        state.CurrentDb.close();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(intact, path));
        open(notes);
        ASSERT_EQ(entries()->topLevelItemCount(), 60);
        damage();
        for (int row = 0; row < 60 && fakes.messageBox().texts().isEmpty(); ++row) {
            entries()->scrollToItem(entries()->topLevelItem(row));
            clickEntry(row);
        }
        askedOnce();
    }
}

TEST_F(PropertiesDialogTest, AnEntryWhoseRowIsGoneIsSaidToBeGone) {
    const int kept = add("Memo", "Kept", "Cab\\", {{"Type", "Notes"}});
    const int gone = add("Memo", "Gone", "Cab\\", {{"Type", "Notes"}});
    open({kept, gone});
    db().execute("DELETE FROM Object WHERE ObjectID = ?", {gone});
    clickEntry(1);
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"\"Gone\" no longer exists in the catalogue."}));
    EXPECT_EQ(dialog->shownMasterId(), 0);

    fakes.messageBox().clear();
    description()->setPlainText("typed");
    pressApply();
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"The changes cannot be saved: the item no longer exists in the "
                           "catalogue."}));
    EXPECT_TRUE(field(kept, "Description").isNull());
    EXPECT_FALSE(applyEnabled());
}

// The file details are those of the file where opening it would take it: on its medium mounted
// at another place than the one it was registered from.
TEST_F(PropertiesDialogTest, FileDetailsAreThoseOfTheFileOnItsMediumWhereverThatIsMounted) {
    testing_support::MovedStick stick{folder};
    testing_support::ScopedPlatform scoped{stick.paths, stick.volumes};
    const QString there = stick.write("Holidays/img_2.jpg");
    const int item = add("Electronic Files", "img_2.jpg", "Cab\\",
                         {{"FilePath", stick.registeredPath("Holidays/img_2.jpg")},
                          {"VolName", "BLUESTICK"},
                          {"Label", "Blue USB stick"}});
    open({item});
    EXPECT_EQ(child<QLineEdit>("FilePath")->text(), there);
    EXPECT_FALSE(child<QLineEdit>("FileSize")->text().isEmpty());
    EXPECT_TRUE(fakes.messageBox().shown().empty()) << "nothing is asked for";
}

}  // namespace
