/*
 * Tests for the annotations page and the versions page of the properties dialog, built on the
 * PropertiesTest fixture. Each test writes rows straight into the Annotation or Migration table,
 * opens the dialog on one or more items, drives its widgets and then checks the stored rows, the
 * page's widgets and the texts of the fake message box. A second connection to the same catalogue
 * stands in for another program that changes an annotation between the page's read and the user's
 * Update or Delete. In most tests the rows are written before open() so that the page reads them
 * when it is shown.
 */
#include "catalogue/db_password.h"
#include "properties_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

using platform::MsgAnswer;
using testing_support::PropertiesTest;

// Every annotations test starts with a cabinet "Cab" and one memo added under "Cab\\", whose
// ObjectID is kept in item.
class AnnotationsTest : public PropertiesTest {
  protected:
    AnnotationsTest() {
        add("Cabinet", "Cab", {});
        item = add("Memo", "n", "Cab\\", {{"Type", "Notes"}});
    }
    // Inserts the row directly, without the page; creation and modification get the same stamp,
    // and the default is the stamp the first test compares the kept creation date against.
    void addAnnotation(int objectId, int annoId, const QString& text,
                       const QDateTime& created = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))) {
        db().insert("Annotation", {{"ObjectID", objectId},
                                   {"AnnoID", annoId},
                                   {"AnnoCreation", created},
                                   {"AnnoModification", created},
                                   {"Annotation", text}});
    }
    // Returns the first column of each top-level row of AnnotationList, the text the page shows,
    // which can be shortened.
    QStringList listed() {
        QStringList texts;
        auto* list = child<QTreeWidget>("AnnotationList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    }
    // A real mouse click, so the button reacts as it does for a user.
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    QPlainTextEdit* editor() { return child<QPlainTextEdit>("txtAnnotation"); }
    int item = 0;
};

TEST_F(AnnotationsTest, ListTextsNewIdentifiersAndKeptCreationDates) {
    const int other = add("Memo", "other", "Cab\\", {{"Type", "Notes"}});
    const QDateTime created(QDate(2026, 1, 2), QTime(3, 4, 5));
    addAnnotation(item, 3, QString(50, 'a'), created);
    addAnnotation(item, 4, QString(51, 'b'));
    // The other item's AnnoID 40 is the largest in the table, so the next new annotation of item
    // must get 41, not 4 + 1 = 5.
    addAnnotation(other, 40, "the largest identifier is another item's");

    open({item}, true);
    // A text of 50 characters is listed whole; one of 51 is listed as its first 47 characters plus
    // "...", which again makes 50.
    EXPECT_EQ(listed(), QStringList({QString(50, 'a'), QString(47, 'b') + "..."}));
    // The first listed annotation is loaded into the editor when the page opens.
    EXPECT_EQ(editor()->toPlainText(), QString(50, 'a'));

    // An update keeps the creation date as it was stored, to the second.
    editor()->setPlainText("changed");
    click("AnnotationUpdate");
    EXPECT_EQ(db().scalar("SELECT AnnoCreation FROM Annotation WHERE AnnoID = 3").toDateTime(),
              created);
    // now is the fixture's clock, so the modification date is the time of the Update.
    EXPECT_EQ(db().scalar("SELECT AnnoModification FROM Annotation WHERE AnnoID = 3").toDateTime(),
              now);
    EXPECT_EQ(listed().front(), "changed");

    // A new one takes the largest AnnoID of the whole table plus one.
    click("AnnotationNew");
    editor()->setPlainText("new");
    click("AnnotationUpdate");
    // 40 + 1 = 41, and the row belongs to item even though AnnoID 40 belonged to other.
    EXPECT_EQ(db().scalar("SELECT ObjectID FROM Annotation WHERE AnnoID = 41").toInt(), item);
    EXPECT_EQ(db().scalar("SELECT AnnoCreation FROM Annotation WHERE AnnoID = 41").toDateTime(),
              now);
    // The list now holds "changed", the shortened "b" text and "new".
    EXPECT_EQ(listed().size(), 3);
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(AnnotationsTest, AnEditIsAskedAboutBeforeAnotherAnnotationOrItemIsShown) {
    const int second = add("Memo", "second", "Cab\\", {{"Type", "Notes"}});
    addAnnotation(item, 1, "A");
    addAnnotation(item, 2, "B");
    open({item, second});
    showTab("Annotation");
    editor()->setPlainText("A edited");
    auto* list = child<QTreeWidget>("AnnotationList");
    // The answer is queued before the click, so the question that the click raises is answered
    // with OK, which saves the edit.
    fakes.messageBox().answer(MsgAnswer::OK);
    // Clicks the centre of the second row, annotation "B".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Annotation has been modified.\r\nPress \"OK\" to save changes."}));
    // The edit of annotation 1 was written before annotation 2 was loaded into the editor.
    EXPECT_EQ(db().scalar("SELECT Annotation FROM Annotation WHERE AnnoID = 1").toString(),
              "A edited");
    EXPECT_EQ(editor()->toPlainText(), "B");

    // A new annotation typed, then another entry: saved for the item it was typed for.
    click("AnnotationNew");
    editor()->setPlainText("for the first item");
    fakes.messageBox().answer(MsgAnswer::OK);
    // Switching to the second item saves the typed new annotation under the first item's ObjectID,
    // the item it was typed for.
    clickEntry(1);
    EXPECT_EQ(
        db().scalar("SELECT ObjectID FROM Annotation WHERE Annotation = ?", {"for the first item"})
            .toInt(),
        item);
    // The second item has no annotations of its own.
    EXPECT_TRUE(listed().isEmpty());
}

// Adds an archived, unmigrated electronic file with versions "2", "10" and "1" of type "A",
// inserted in that order so that the list's order is the page's own.
class VersionsTest : public AnnotationsTest {
  protected:
    VersionsTest() {
        file = add("Electronic Files", "f.doc", "Cab\\",
                   {{"FilePath", "/none"}, {"Archived", "Yes"}, {"Migrated", "No"}});
        for (const char* version : {"2", "10", "1"})
            addVersion(version, "A", QString("label %1").arg(version));
    }
    void addVersion(const QString& version, const QString& type, const QString& label) {
        db().insert("Migration", {{"ObjectID", file},
                                  {"Version", version},
                                  {"Type", type},
                                  {"Label", label},
                                  {"Comment", "c" + version},
                                  {"Source", "s"},
                                  {"Destination", "d"},
                                  {"Storetype", "Fixed"},
                                  {"Attributes", "a"}});
    }
    // Looks a label up by Version alone, which works because only this file has Migration rows.
    QString label(const char* version) {
        return db().scalar("SELECT Label FROM Migration WHERE Version = ?", {version}).toString();
    }
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    void choose(int index) {
        auto* box = child<QComboBox>("MA_ArchVer");
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    int file = 0;
};

TEST_F(VersionsTest, VersionsListAsTextAndALabelEditChangesOnlyItsVersion) {
    open({file});
    auto* box = child<QComboBox>("MA_ArchVer");
    QStringList versions;
    for (int i = 0; i < box->count(); ++i)
        versions << box->itemText(i);
    // The versions are sorted as text, not as numbers: "10" comes before "2".
    EXPECT_EQ(versions, QStringList({"1", "10", "2"}));
    auto* labelBox = child<QLineEdit>("MA_Label");
    EXPECT_EQ(labelBox->text(), "label 1");
    EXPECT_EQ(labelBox->maxLength(), 100);

    // Index 1 is version "10".
    choose(1);
    labelBox->setText("relabelled");
    EXPECT_TRUE(applyEnabled());
    pressApply();
    // Only the chosen version's row is relabelled; the other two keep their labels.
    EXPECT_EQ(label("10"), "relabelled");
    EXPECT_EQ(label("1"), "label 1");
    EXPECT_EQ(label("2"), "label 2");
}

TEST_F(VersionsTest, ChoosingAnotherVersionAsksAboutAnUnsavedEdit) {
    open({file});
    child<QPlainTextEdit>("MA_Description")->setPlainText("pasted or deleted");
    EXPECT_TRUE(applyEnabled());
    // OK writes the edited description to version 1 before version 2 (index 2) is shown with its
    // comment "c2".
    fakes.messageBox().answer(MsgAnswer::OK);
    choose(2);
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_EQ(db().scalar("SELECT Comment FROM Migration WHERE Version = '1'").toString(),
              "pasted or deleted");
    EXPECT_EQ(child<QPlainTextEdit>("MA_Description")->toPlainText(), "c2");

    child<QLineEdit>("MA_Label")->setText("dropped");
    // Cancel drops the label edit of version 2 without writing it, and version 1 is still shown.
    fakes.messageBox().answer(MsgAnswer::Cancel);
    choose(0);
    EXPECT_EQ(label("2"), "label 2");
    EXPECT_EQ(child<QLineEdit>("MA_Label")->text(), "label 1");
}

// A change of the description made without typing a character (the Delete key here, a paste
// by the mouse as well) is an edit like a typed one: closing the dialog asks about it instead of
// losing it without a word.
TEST_F(VersionsTest, ADescriptionChangedByTheDeleteKeyIsAskedAboutOnClosing) {
    open({file});
    auto* description = child<QPlainTextEdit>("MA_Description");
    ASSERT_EQ(description->toPlainText(), "c1");
    description->setFocus();
    description->moveCursor(QTextCursor::Start);
    QTest::keyClick(description, Qt::Key_Delete);
    // Delete at the start of "c1" removes the "c" and leaves "1".
    ASSERT_EQ(description->toPlainText(), "1");
    EXPECT_TRUE(applyEnabled());
    fakes.messageBox().answer(MsgAnswer::OK);
    // Closing the dialog raises the question, and OK writes the edit.
    dialog->reject();
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_TRUE(
        fakes.messageBox().texts().front().startsWith("Some properties have been modified."));
    EXPECT_EQ(db().scalar("SELECT Comment FROM Migration WHERE Version = '1'").toString(), "1");
}

// Entering a version box shows its version, by the keyboard as by a choice in its list; the
// focus coming back from the box's own list enters nothing.
TEST_F(VersionsTest, EnteringAVersionBoxShowsItsVersion) {
    // Marking the file migrated and adding a version of type "M" gives the page a migrated
    // version, which it shows first.
    db().execute("UPDATE Object SET Migrated = 'Yes' WHERE ObjectID = ?", {file});
    addVersion("5", "M", "label 5");
    open({file});
    auto* labelBox = child<QLineEdit>("MA_Label");
    ASSERT_EQ(labelBox->text(), "label 5") << "the first migrated version is shown first";
    // Sends a FocusIn event with the given reason straight to the box, so the reason is the test's
    // choice and real focus does not move.
    const auto enter = [](QWidget* box, Qt::FocusReason reason) {
        QFocusEvent focus(QEvent::FocusIn, reason);
        QApplication::sendEvent(box, &focus);
    };
    enter(child<QComboBox>("MA_ArchVer"), Qt::TabFocusReason);
    EXPECT_EQ(labelBox->text(), "label 1");
    enter(child<QComboBox>("MA_MigVer"), Qt::BacktabFocusReason);
    EXPECT_EQ(labelBox->text(), "label 5");
    // Focus that comes back from the box's own popup list leaves the label of version 5 as it was.
    enter(child<QComboBox>("MA_ArchVer"), Qt::PopupFocusReason);
    EXPECT_EQ(labelBox->text(), "label 5");
}

// An annotation deleted elsewhere after it was shown, whatever was written after it: Update
// says so instead of changing its list text over nothing, and keeps the text, which the next
// Update saves as a new annotation.
TEST_F(AnnotationsTest, UpdatingAnAnnotationWhoseRowIsGoneSaysSoAndKeepsTheText) {
    const int other = add("Memo", "other", "Cab\\", {{"Type", "Notes"}});
    // Each way removes annotation 1 after the page has read it; the second also puts a row for
    // another item under the same AnnoID.
    const struct {
        const char* what;
        QStringList sql;
    } gone[] = {
        {"deleted", {"DELETE FROM Annotation WHERE AnnoID = 1"}},
        {"deleted, and another written under its AnnoID for another item",
         {"DELETE FROM Annotation WHERE AnnoID = 1",
          QString("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (%1, 1, "
                  "'newcomer')")
              .arg(other)}},
    };
    for (const auto& way : gone) {
        SCOPED_TRACE(way.what);
        // The table is emptied on each pass, so both annotations are written afresh.
        db().execute("DELETE FROM Annotation");
        fakes.messageBox().clear();
        addAnnotation(item, 1, "first");
        addAnnotation(item, 2, "second");
        open({item}, true);
        for (const QString& sql : way.sql)
            db().execute(sql);
        editor()->setPlainText("rewritten");
        click("AnnotationUpdate");
        EXPECT_EQ(fakes.messageBox().texts(),
                  QStringList({"The annotation no longer exists in the catalogue. Its text is "
                               "kept in the editor as a new annotation."}));
        // The row that is gone is dropped from the list rather than relabelled.
        EXPECT_EQ(listed(), QStringList({"second"}));
        EXPECT_EQ(editor()->toPlainText(), "rewritten");
        EXPECT_TRUE(child<QPushButton>("AnnotationUpdate")->isEnabled());

        // The kept text is saved as a new row; the largest remaining AnnoID is 2 in both ways, so
        // it gets 3, and item ends with two annotations.
        click("AnnotationUpdate");
        EXPECT_EQ(listed(), QStringList({"second", "rewritten"}));
        EXPECT_EQ(db().scalar("SELECT Annotation FROM Annotation WHERE AnnoID = 3").toString(),
                  "rewritten");
        EXPECT_EQ(db().scalar("SELECT count(*) FROM Annotation WHERE ObjectID = ?", {item}).toInt(),
                  2);
        // Closes the dialog so that the next pass opens a fresh page.
        dialog.reset();
    }
}

// Another tool gave two annotations one AnnoID, before the catalogue was opened or while the
// page shows one of them: each is shown, updated and deleted as its own row, and the other is
// left as it was.
TEST_F(AnnotationsTest, AnnotationsSharingAnAnnoIdAreEachShownUpdatedAndDeletedAsThemselves) {
    const int other = add("Memo", "other", "Cab\\", {{"Type", "Notes"}});
    // Lists an item's rows as "AnnoID|text" for comparison.
    const auto rowOf = [this](int objectId) {
        const engine::RowSet row = db().openRecordset(
            "SELECT AnnoID, Annotation FROM Annotation WHERE ObjectID = ?", {objectId});
        QStringList rows;
        for (const auto& fields : row.rows())
            rows << fields[0].toString() + "|" + fields[1].toString();
        return rows;
    };
    // The other item's twin with AnnoID 5 is written either before the page opens or while it
    // shows "mine".
    for (const bool afterShown : {false, true}) {
        SCOPED_TRACE(afterShown ? "twin written while it is shown" : "twin written before");
        db().execute("DELETE FROM Annotation");
        fakes.messageBox().clear();
        if (!afterShown)
            addAnnotation(other, 5, "the other item's");
        addAnnotation(item, 5, "mine");
        if (afterShown) {
            open({item}, true);
            addAnnotation(other, 5, "the other item's");
        } else {
            open({item}, true);
        }
        EXPECT_EQ(listed(), QStringList({"mine"}));
        EXPECT_EQ(editor()->toPlainText(), "mine");

        editor()->setPlainText("edited");
        click("AnnotationUpdate");
        EXPECT_TRUE(fakes.messageBox().shown().empty());
        EXPECT_EQ(rowOf(item), QStringList({"5|edited"}));
        // Only item's row with AnnoID 5 changed; the other item's twin keeps its text.
        EXPECT_EQ(rowOf(other), QStringList({"5|the other item's"}));

        // A new annotation takes the largest AnnoID plus one, and is then its own row too.
        click("AnnotationNew");
        editor()->setPlainText("added");
        click("AnnotationUpdate");
        // 5 + 1 = 6.
        EXPECT_EQ(rowOf(item), QStringList({"5|edited", "6|added"}));

        // Selects "edited", AnnoID 5, so that Delete removes only item's row and not the twin.
        child<QTreeWidget>("AnnotationList")
            ->setCurrentItem(child<QTreeWidget>("AnnotationList")->topLevelItem(0));
        click("AnnotationDelete");
        EXPECT_TRUE(fakes.messageBox().shown().empty());
        EXPECT_EQ(rowOf(item), QStringList({"6|added"}));
        EXPECT_EQ(rowOf(other), QStringList({"5|the other item's"}));
        EXPECT_EQ(listed(), QStringList({"added"}));
        dialog.reset();
    }
}

// What another program does to the shown annotation "first" (AnnoID 1 of the item) between the
// page's read and the user's Update or Delete.
struct AnnotationRace {
    const char* what;
    QStringList sql;  // %1: the item's ObjectID, %2: another item's, %3: the row's rowid
};

// Each race changes one part of row 1: its whole row, its text, its modification date, its item or
// its AnnoID.
const AnnotationRace kAnnotationRaces[] = {
    {"deleted, and written again under its AnnoID and row number",
     {"DELETE FROM Annotation WHERE AnnoID = 1",
      "INSERT INTO Annotation (rowid, ObjectID, AnnoID, AnnoCreation, AnnoModification, "
      "Annotation) VALUES (%3, %1, 1, '2026-01-02 03:04:05', '2026-01-02 03:04:05', 'newcomer')"}},
    {"its text rewritten", {"UPDATE Annotation SET Annotation = 'theirs' WHERE AnnoID = 1"}},
    {"its modification date set",
     {"UPDATE Annotation SET AnnoModification = '2026-03-03 10:00:00' WHERE AnnoID = 1"}},
    {"moved to another item", {"UPDATE Annotation SET ObjectID = %2 WHERE AnnoID = 1"}},
    {"its AnnoID rewritten", {"UPDATE Annotation SET AnnoID = 9 WHERE AnnoID = 1"}},
};

// Update and Delete write only the annotation the page read, checked inside their own write:
// where another program changed or replaced it since, the user is told, nothing is
// written and the edit stays in the editor.
TEST_F(AnnotationsTest, UpdateAndDeleteLeaveAnAnnotationAnotherProgramChangedSinceItWasRead) {
    const int other = add("Memo", "other", "Cab\\", {{"Type", "Notes"}});
    const auto annotations = [this] {
        QStringList rows;
        const engine::RowSet all = db().openRecordset(
            "SELECT rowid, ObjectID, AnnoID, AnnoCreation, AnnoModification, Annotation FROM "
            "Annotation ORDER BY rowid");
        for (const auto& row : all.rows()) {
            QStringList fields;
            for (const QVariant& field : row)
                fields << field.toString();
            rows << fields.join('|');
        }
        return rows;
    };
    // A second connection to the same catalogue plays the other program.
    const std::unique_ptr<engine::Database> second =
        engine::Database::open(path, DatabasePassword());
    const QString told =
        "The annotation \"first\" was changed by another program. Nothing was written.";
    for (const AnnotationRace& race : kAnnotationRaces) {
        SCOPED_TRACE(race.what);
        db().execute("DELETE FROM Annotation");
        addAnnotation(item, 1, "first");
        addAnnotation(item, 2, "second");
        // The rowid is read before the race, for the %3 placeholder.
        const qint64 rowNumber =
            db().scalar("SELECT rowid FROM Annotation WHERE AnnoID = 1").toLongLong();
        fakes.messageBox().clear();
        open({item}, true);
        ASSERT_EQ(editor()->toPlainText(), "first");
        for (const QString& sql : race.sql)
            second->execute(QString(sql)
                                .replace("%1", QString::number(item))
                                .replace("%2", QString::number(other))
                                .replace("%3", QString::number(rowNumber)));
        // Snapshot of the table after the race, which both Update and Delete must leave as it is.
        const QStringList before = annotations();

        editor()->setPlainText("mine");
        click("AnnotationUpdate");
        EXPECT_EQ(fakes.messageBox().texts(), QStringList({told}));
        EXPECT_EQ(annotations(), before);
        EXPECT_EQ(editor()->toPlainText(), "mine");
        // Update stays enabled so that the kept edit can still be saved.
        EXPECT_TRUE(child<QPushButton>("AnnotationUpdate")->isEnabled());

        fakes.messageBox().clear();
        click("AnnotationDelete");
        EXPECT_EQ(fakes.messageBox().texts(), QStringList({told}));
        EXPECT_EQ(annotations(), before);
        // The list still shows both annotations as the page read them.
        EXPECT_EQ(listed(), QStringList({"first", "second"}));
        dialog.reset();
    }

    // Left alone, an annotation whose dates another tool stored in a form of its own is updated
    // and then deleted.
    db().execute("DELETE FROM Annotation");
    // Turns off CHECK constraints on the second connection, so that the dates below are stored
    // whatever the schema checks.
    second->execute("PRAGMA ignore_check_constraints = ON");
    // Creation is stored as a "T"-separated stamp and modification as a bare date.
    second->execute(QString("INSERT INTO Annotation (ObjectID, AnnoID, AnnoCreation, "
                            "AnnoModification, Annotation) VALUES (%1, 1, '2026-01-02T03:04:05', "
                            "'2026-01-02', 'first')")
                        .arg(item));
    fakes.messageBox().clear();
    open({item}, true);
    editor()->setPlainText("mine");
    click("AnnotationUpdate");
    EXPECT_EQ(db().scalar("SELECT Annotation FROM Annotation WHERE AnnoID = 1").toString(), "mine");
    click("AnnotationDelete");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Annotation").toInt(), 0);
    EXPECT_TRUE(listed().isEmpty());
    // Dates stored in another form are not on their own taken as a change by another program, so
    // no box is shown.
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

}  // namespace
