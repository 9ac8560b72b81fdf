// What the Properties dialog does with a row that changed while it was shown: a change this
// program made itself, or one to a field the user left alone, is taken as the row now holds it;
// a change to a field the user edited is told, nothing is written, and a second Apply saves the
// edit over it.
#include "catalogue/db_password.h"
#include "catalogue/rows_as_read.h"
#include "properties_fixture.h"
#include "reminders/reminder_automation.h"
#include "reminders/reminder_status.h"
#include "reminders/status_pass_beside.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <memory>

namespace {

using testing_support::PropertiesTest;

class ChangesMeanwhileTest : public PropertiesTest {
  protected:
    ChangesMeanwhileTest() { add("Cabinet", "Cab", {}); }

    // A one-time reminder that is current now and ends within the hour.
    int addReminder() {
        return add("Memo", "r", "Cab\\",
                   {{"Type", "Reminder"},
                    {"ObjDate1", now.addDays(-1)},
                    {"ObjDate2", now.addSecs(3600)},
                    {"FilePath", "Active"},
                    {"Status", 0},
                    {"Description", "as registered"}});
    }
    void editDescription(const QString& text) {
        child<QPlainTextEdit>("Description")->setPlainText(text);
    }
    // Its stop time passes, and the program's status pass runs as the status bar's ticker runs
    // it while the dialog is open.
    void stopTimePasses() {
        now = now.addSecs(2 * 3600);
        UpdateReminderStatus(state, "Reminder", WhenBusy::GiveUp);
    }
    QComboBox* statusBox() { return child<QComboBox>("cbPlacedAt"); }
};

// The program writes the shown reminder while its description is edited: the status pass on
// the window's connection, the same pass beside the window on a connection and thread of its
// own (a large catalogue), or a status written through the reminder windows' path. Apply saves
// the description and keeps what the program wrote.
TEST_F(ChangesMeanwhileTest, TheProgramsOwnWriteIsKeptAndTheEditSaved) {
    enum class Writer { StatusPass, StatusPassBeside, ReminderWindow };
    const struct {
        const char* what;
        Writer writer;
        const char* status;
    } cases[] = {
        {"the status pass", Writer::StatusPass, "Expired"},
        {"the status pass beside the window", Writer::StatusPassBeside, "Expired"},
        {"a status set through the reminder window", Writer::ReminderWindow, "Stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.CurrentDb.setLargeCatalogueRows(c.writer == Writer::StatusPassBeside ? 1
                                                                                   : 1'000'000'000);
        fakes.messageBox().clear();
        ASSERT_EQ(StatusPassGoesBeside(state), c.writer == Writer::StatusPassBeside);
        const int reminder = addReminder();
        open({reminder});
        editDescription("mine");
        if (c.writer == Writer::ReminderWindow) {
            const std::optional<RowAsRead> row = ReadRowAsRead(db(), reminder);
            ASSERT_TRUE(row);
            SetObjectStatus(state, *row, "Stopped", true, true);
        } else {
            stopTimePasses();
        }
        ASSERT_EQ(field(reminder, "FilePath").toString(), c.status);

        pressApply();
        EXPECT_TRUE(fakes.messageBox().texts().isEmpty())
            << fakes.messageBox().texts().join('|').toStdString();
        EXPECT_EQ(field(reminder, "Description").toString(), "mine");
        EXPECT_EQ(field(reminder, "FilePath").toString(), c.status);
        EXPECT_EQ(statusBox()->currentText(), c.status);
        EXPECT_FALSE(applyEnabled());
        dialog.reset();
    }
}

// The user stopped the reminder in the dialog while the pass expired it, each way the pass can
// make its writes: Apply says what the program wrote and writes nothing; the edits stay, and a
// second Apply saves them whole.
TEST_F(ChangesMeanwhileTest, AnEditOfWhatTheProgramChangedIsToldPlainlyAndSavedBySecondApply) {
    enum class Pass { Planned, ReadAgainUnderLock, Beside };
    for (const Pass pass : {Pass::Planned, Pass::ReadAgainUnderLock, Pass::Beside}) {
        SCOPED_TRACE(int(pass));
        state.CurrentDb.setLargeCatalogueRows(pass == Pass::Beside ? 1 : 1'000'000'000);
        fakes.messageBox().clear();
        const int reminder = addReminder();
        open({reminder});
        editDescription("mine");
        statusBox()->setEditText("Stopped");
        if (pass == Pass::ReadAgainUnderLock) {
            now = now.addSecs(2 * 3600);
            UpdateStatuses(db(), "Reminder", now, StatusPassShape::ReadAgainUnderLock);
        } else {
            stopTimePasses();
        }
        ASSERT_EQ(field(reminder, "FilePath").toString(), "Expired");

        pressApply();
        EXPECT_EQ(fakes.messageBox().texts(),
                  QStringList({"While \"r\" was shown here, this program changed its Status to "
                               "\"Expired\". Nothing was written: press Apply again to save your "
                               "changes over it."}));
        EXPECT_EQ(field(reminder, "Description").toString(), "as registered");
        EXPECT_EQ(field(reminder, "FilePath").toString(), "Expired");
        EXPECT_TRUE(applyEnabled());
        EXPECT_EQ(statusBox()->currentText(), "Stopped");

        fakes.messageBox().clear();
        pressApply();
        EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
        EXPECT_EQ(field(reminder, "Description").toString(), "mine");
        EXPECT_EQ(field(reminder, "FilePath").toString(), "Stopped");
        EXPECT_FALSE(applyEnabled());
        dialog.reset();
    }
}

// Another program writes the shown note while the user edits its description. Its change to
// a field the user left is kept, and stays kept by later saves although the dialog still shows
// the old value; its change to the description itself, or a row written in the note's place,
// is told as another program's, and a second Apply saves the user's text over it.
TEST_F(ChangesMeanwhileTest, AnotherProgramsChangeIsKeptWhereTheUserLeftItAndToldWhereNot) {
    const std::unique_ptr<engine::Database> other =
        engine::Database::open(path, DatabasePassword());
    const struct {
        const char* what;
        const char* byOther;
        QStringList told;
    } cases[] = {
        {"its keywords", "UPDATE Object SET Keywords = 'theirs' WHERE ObjectID = ?", {}},
        {"its description",
         "UPDATE Object SET Description = 'theirs', Keywords = 'theirs' WHERE ObjectID = ?",
         {"n was changed by another program. Nothing was written."}},
        {"the row written again under its identifier",
         "UPDATE Object SET rowid = rowid + 1000, Keywords = 'theirs' WHERE ObjectID = ?",
         {"n was changed by another program. Nothing was written."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakes.messageBox().clear();
        const int note = add("Memo", "n", "Cab\\",
                             {{"Type", "Notes"}, {"Description", "old"}, {"Keywords", "old"}});
        open({note});
        editDescription("mine");
        other->execute(c.byOther, {note});

        pressApply();
        EXPECT_EQ(fakes.messageBox().texts(), c.told);
        if (!c.told.isEmpty()) {
            EXPECT_NE(field(note, "Description").toString(), "mine");
            EXPECT_TRUE(applyEnabled());
            fakes.messageBox().clear();
            pressApply();
            EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
        }
        EXPECT_EQ(field(note, "Description").toString(), "mine");
        EXPECT_EQ(field(note, "Keywords").toString(), "theirs");
        EXPECT_FALSE(applyEnabled());

        editDescription("mine again");
        pressApply();
        EXPECT_EQ(field(note, "Description").toString(), "mine again");
        EXPECT_EQ(field(note, "Keywords").toString(), "theirs");
        dialog.reset();
    }
}

}  // namespace
