#include "app/main_window.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "properties/properties_dialog.h"
#include "reminders/reminder_window.h"
#include "session/app_state.h"
#include "support/fake_file_dialog.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

// Answers the modal windows that come up, one step each, as a person at the screen would: a
// timer looks at the active modal window and hands it to the next step, which returns true
// once it has dealt with it. A step whose action brings up another modal window acts from a
// zero timer: this timer does not fire again while one of its steps runs.
class ModalAnswers {
  public:
    using Step = std::function<bool(QWidget* modal)>;

    ModalAnswers() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !steps_.empty() && steps_.front()(modal))
                steps_.pop_front();
        });
        timer_.start();
    }
    void then(Step step) { steps_.push_back(std::move(step)); }
    bool done() const { return steps_.empty(); }

  private:
    QTimer timer_;
    std::deque<Step> steps_;
};

// The box up now, when its text is `text`.
QMessageBox* boxSaying(QWidget* modal, const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box && box->text() == text ? box : nullptr;
}

void press(QMessageBox* box, QMessageBox::StandardButton button) {
    box->button(button)->click();
}

// The main window over a catalogue whose file is then lost while a dialog or box that a window
// opened is up, with the program's real message boxes.
class SelfClosingWindowsTest : public ::testing::Test {
  protected:
    SelfClosingWindowsTest() {
        platform::CurrentServices().setFileDialog(
            std::make_shared<testing_support::FakeFileDialog>());
        platform::CurrentServices().setMessageBox(nullptr);
        window = std::make_unique<MainWindow>(state);
        window->show();
        connectNewCatalogue();
    }
    ~SelfClosingWindowsTest() override {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::CurrentServices().setFileDialog(nullptr);
    }

    // A new catalogue holding the cabinet Home with a current reminder, connected.
    void connectNewCatalogue() {
        path = testing_support::MakeCatalogue(folder.path("home.vyx"));
        {
            auto db = engine::Database::open(path, DatabasePassword());
            const QDateTime now = QDateTime::currentDateTime();
            db->insert("Object", {{"ObjectID", 1},
                                  {"MasterID", 1},
                                  {"ObjectType", "Cabinet"},
                                  {"ObjectName", "Home"}});
            db->insert("Object", {{"ObjectID", 2},
                                  {"MasterID", 2},
                                  {"ObjectType", "Memo"},
                                  {"Type", "Reminder"},
                                  {"ObjectName", "call"},
                                  {"ObjectContainer", "Home\\"},
                                  {"FilePath", "Active"},
                                  {"ObjDate1", now.addDays(-1)},
                                  {"ObjDate2", now.addDays(1)}});
        }
        window->Connect(path);
    }

    // The catalogue file goes, and the reminder tick that finds it gone comes at once.
    void loseTheCatalogue() {
        ASSERT_TRUE(QFile::remove(path));
        window->findChild<QTimer*>("WakeupTimer")->start(0);
    }
    QString lostText() const { return path + " is no longer accessible."; }

    // The box telling of the lost file, answered once events have run under it for a moment
    // (long enough for a window that closes itself to try).
    ModalAnswers::Step answerTheLossBox() {
        return [this, polls = 0](QWidget* modal) mutable {
            QMessageBox* box = boxSaying(modal, lostText());
            if (!box || ++polls < 5)
                return false;
            lossBoxSeen = true;
            press(box, QMessageBox::Ok);
            return true;
        };
    }

    testing_support::FakeServices fakes;  // replaced by the real boxes above
    testing_support::TempFolder folder;
    QString path;
    AppState state;
    std::unique_ptr<MainWindow> window;
    bool lossBoxSeen = false;
};

// The Reminders window closes itself when the catalogue is lost; a dialog or box it opened is
// up at that moment. The window waits for them to close before it goes, and they are not taken
// with it (which crashed the program).
TEST_F(SelfClosingWindowsTest, AReminderWindowGoesOnlyOnceWhatItOpenedIsClosed) {
    struct Case {
        const char* button;
        // The dialog or box the button opens: true when `modal` is it.
        std::function<bool(QWidget* modal)> isOpened;
        // Closes it, refusing what it asks.
        std::function<void(QWidget* modal)> close;
    };
    const Case cases[] = {
        {"cmdProperties",
         [](QWidget* modal) { return qobject_cast<PropertiesDialog*>(modal) != nullptr; },
         [](QWidget* modal) { modal->findChild<QPushButton*>("Cancel")->click(); }},
        {"cmdDelete",
         [](QWidget* modal) {
             return boxSaying(modal, "Permanently delete the Reminder?") != nullptr;
         },
         [](QWidget* modal) { press(qobject_cast<QMessageBox*>(modal), QMessageBox::Cancel); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (state.CurrentDbPath.isEmpty())
            connectNewCatalogue();  // the case before lost it
        lossBoxSeen = false;
        window->menuItem("mnuReminder", 1)->trigger();
        QPointer<ReminderWindow> reminders = OpenReminderWindow(state, ReminderKind::Reminders);
        ASSERT_NE(reminders, nullptr);
        ASSERT_EQ(reminders->reminderList()->topLevelItemCount(), 1);
        // As when the user clicks in it: what it opens comes up over the active window.
        QApplication::setActiveWindow(reminders);
        ASSERT_EQ(QApplication::activeWindow(), reminders);

        bool keptUnderWhatItOpened = false;
        ModalAnswers answers;
        answers.then([&](QWidget* modal) {
            if (!c.isOpened(modal))
                return false;
            loseTheCatalogue();
            return true;
        });
        answers.then(answerTheLossBox());
        answers.then([&](QWidget* modal) {
            if (!c.isOpened(modal))
                return false;
            keptUnderWhatItOpened = !reminders.isNull();
            c.close(modal);
            return true;
        });
        reminders->findChild<QPushButton*>(c.button)->click();

        EXPECT_TRUE(answers.done());
        EXPECT_TRUE(lossBoxSeen);
        EXPECT_TRUE(keptUnderWhatItOpened);
        EXPECT_EQ(state.CurrentDbPath, "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return reminders.isNull(); }, 2000))
            << "the window goes once the dialog is closed";
        EXPECT_EQ(state.ReminderWindow, nullptr);
        EXPECT_FALSE(window->menuItem("mnuReminder", 1)->isEnabled())
            << "without a catalogue the command states say so, also after the window went";
    }
}

// Owned by the main window, the Properties dialog still hands the user back to the window it
// was opened from.
TEST_F(SelfClosingWindowsTest, PropertiesGivesBackTheReminderWindowItWasOpenedFrom) {
    window->menuItem("mnuReminder", 1)->trigger();
    QPointer<ReminderWindow> reminders = OpenReminderWindow(state, ReminderKind::Reminders);
    ASSERT_NE(reminders, nullptr);
    QApplication::setActiveWindow(reminders);
    ModalAnswers answers;
    answers.then([this](QWidget* modal) {
        if (!qobject_cast<PropertiesDialog*>(modal))
            return false;
        EXPECT_EQ(modal->parentWidget(), window.get()) << "owned by the main window";
        modal->findChild<QPushButton*>("Cancel")->click();
        return true;
    });
    reminders->findChild<QPushButton*>("cmdProperties")->click();
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == reminders; }, 2000));
}

}  // namespace
