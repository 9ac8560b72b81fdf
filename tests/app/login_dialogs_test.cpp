/*
 * Drives the login, create-login and change-password dialogs with simulated keys and clicks
 * against a real catalogue made in a temporary folder. LoginWindowTest opens the catalogue through
 * GetDatabase, adds UserTab rows with digested passwords, and records the password menu caption
 * through the state's hook. It also watches the fake message box. ChangePasswordTest adds the
 * login Owner with password "old" and makes it current. The tests check which buttons are enabled,
 * where Return moves focus, what lands in UserTab, what AppState ends up holding, and that no
 * override cursor is left after an action.
 */
#include "app/change_password_dialog.h"
#include "app/create_login_dialog.h"
#include "app/login_dialog.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/login_digest.h"
#include "platform/fixed_form.h"
#include "platform/window_place.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using platform::MsgIcon;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

class LoginWindowTest : public ::testing::Test {
  protected:
    LoginWindowTest() {
        path = testing_support::MakeCatalogue(folder.path("home.vyx"));
        // The caption is kept in an optional, so tests can tell a caption that was never set from
        // one set to any text.
        state.hooks.setPasswordMenuCaption = [this](const QString& text) { menuCaption = text; };
    }

    // Fetches the catalogue through the state's shared connection, recording a failure when none
    // opens.
    engine::Database& db() {
        engine::Database* open = GetDatabase(state, path);
        EXPECT_NE(open, nullptr);
        return *open;
    }

    // Stores the digest, the form the dialogs compare with and write.
    void addLogin(const QString& name, const QString& password) {
        db().insert("UserTab",
                    {{"LoginName", name}, {"LoginPassword", DigestLoginPassword(password)}});
    }

    // Another program writes to the catalogue after this program's own change of its login:
    // the login is not taken for one that changed under the program, and nothing is asked.
    void expectOwnLoginAfterAnotherProgramsWrite() {
        // The count is taken first, so only boxes shown after the other program's write are
        // counted.
        const size_t boxes = fakes.messageBox().shown().size();
        {
            // The inner scope closes the other connection before the program's own connection is
            // fetched again.
            auto other = engine::Database::open(path, DatabasePassword());
            // The update changes no value but is still a write to the catalogue by a second
            // connection.
            other->execute("UPDATE UserTab SET LoginName = LoginName");
        }
        EXPECT_NE(GetDatabase(state, path), nullptr);
        EXPECT_EQ(fakes.messageBox().shown().size(), boxes);
    }

    engine::RowSet logins() {
        return db().openRecordset("SELECT LoginName, LoginPassword FROM UserTab");
    }

    // The template keyword is needed because findChild is called on a dependent type.
    template <class W>
    static QLineEdit* box(W& window, const char* name) {
        return window.template findChild<QLineEdit*>(name);
    }
    template <class W>
    static QPushButton* button(W& window, const char* name) {
        return window.template findChild<QPushButton*>(name);
    }
    static void type(QLineEdit* edit, const QString& text) {
        // Focus moves to the box before typing, as it would for a user; later checks read
        // focusWidget.
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void enter(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }

    FakeServices fakes;
    TempFolder folder;
    AppState state;
    QString path;
    std::optional<QString> menuCaption;
};

TEST_F(LoginWindowTest, LoginWindowEnablesOkOnlyWithBothBoxesFilled) {
    state.CurrentDbPath = path;
    state.CurrentLoginName = "stale";
    LoginDialog window(state);
    window.show();
    EXPECT_EQ(state.CurrentLoginName, "") << "opening clears the last login";
    QPushButton* ok = button(window, "CmdOk");
    EXPECT_FALSE(ok->isEnabled());
    // OK is not an auto-default button, so Return in a box is left to the dialog's own handling,
    // traced below.
    EXPECT_FALSE(ok->autoDefault());
    type(box(window, "TxtLogin"), "Owner");
    EXPECT_FALSE(ok->isEnabled());
    // Return in the login box moves focus to the password box instead of accepting.
    enter(box(window, "TxtLogin"));
    EXPECT_EQ(window.focusWidget(), box(window, "TxtPassword"));
    type(box(window, "TxtPassword"), "s3cret");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(box(window, "TxtPassword")->echoMode(), QLineEdit::Password);
    // The password box takes at most 14 characters and the login box 20.
    EXPECT_EQ(box(window, "TxtPassword")->maxLength(), 14);
    EXPECT_EQ(box(window, "TxtLogin")->maxLength(), 20);

    // Return in the password box accepts the dialog and hands both texts back through the state.
    enter(box(window, "TxtPassword"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(state.CurrentLoginName, "Owner");
    EXPECT_EQ(state.CurrentLoginPassword, "s3cret");
}

TEST_F(LoginWindowTest, EnterInThePasswordBoxPerformsOkEvenWhenDisabled) {
    state.CurrentDbPath = path;
    LoginDialog window(state);
    window.show();
    type(box(window, "TxtPassword"), "x");
    ASSERT_FALSE(button(window, "CmdOk")->isEnabled());
    // OK is disabled because the login is empty, yet Return still accepts, handing back an empty
    // name with the typed password.
    enter(box(window, "TxtPassword"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(state.CurrentLoginName, "");
    EXPECT_EQ(state.CurrentLoginPassword, "x");
}

TEST_F(LoginWindowTest, LoginWindowStaysOpenWithoutACatalogue) {
    state.CurrentDbPath = folder.path("gone.vyx");
    LoginDialog window(state);
    window.show();
    type(box(window, "TxtLogin"), "Owner");
    type(box(window, "TxtPassword"), "s3cret");
    // The catalogue file does not exist: OK leaves the dialog open and clears no more than the
    // name, and the one box shown comes from the shared connection.
    QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(state.CurrentLoginName, "");
    EXPECT_EQ(fakes.messageBox().shown().size(), 1u) << "the shared connection's own message";
}

TEST_F(LoginWindowTest, CreateLoginChangesTheAdminRowAndTheMenuCaption) {
    // An admin row with no password is seeded. After OK, exactly one row remains, holding the new
    // name and digest.
    db().insert("UserTab", {{"LoginName", "admin"}});
    CreateLoginDialog window(state);
    window.show();
    QPushButton* ok = button(window, "CmdOk");
    EXPECT_FALSE(ok->isEnabled());
    type(box(window, "TxtLogin"), "Owner");
    EXPECT_TRUE(ok->isEnabled());
    enter(box(window, "TxtLogin"));
    EXPECT_EQ(window.focusWidget(), box(window, "txtPassword"));
    type(box(window, "txtPassword"), "s3cret");
    enter(box(window, "txtPassword"));
    EXPECT_EQ(window.focusWidget(), box(window, "TxtRePassword"));
    type(box(window, "TxtRePassword"), "s3cret");
    enter(box(window, "TxtRePassword"));

    EXPECT_EQ(window.result(), QDialog::Accepted);
    const auto rows = logins();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["LoginName"].toString(), "Owner");
    EXPECT_EQ(rows["LoginPassword"].toString(), DigestLoginPassword("s3cret"));
    EXPECT_EQ(state.CurrentLoginName, "Owner");
    // Creating a login switches the menu caption to offer changing the password.
    EXPECT_EQ(menuCaption, "Change Password");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    expectOwnLoginAfterAnotherProgramsWrite();
}

TEST_F(LoginWindowTest, CreateLoginRefusesADifferentConfirmation) {
    state.CurrentDbPath = path;
    CreateLoginDialog window(state);
    window.show();
    type(box(window, "TxtLogin"), "Owner");
    type(box(window, "txtPassword"), "one");
    type(box(window, "TxtRePassword"), "two");
    // The confirmation differs: one Information box is shown, both password boxes empty while the
    // name stays, and nothing is written.
    QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);

    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    EXPECT_EQ(fakes.messageBox().shown()[0].text,
              "Invalid Login Name or Password. Please try again.");
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(box(window, "txtPassword")->text(), "");
    EXPECT_EQ(box(window, "TxtRePassword")->text(), "");
    EXPECT_EQ(box(window, "TxtLogin")->text(), "Owner");
    EXPECT_EQ(logins().recordCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LoginWindowTest, CreateLoginWithEmptyPasswordWritesNothing) {
    state.CurrentDbPath = path;
    CreateLoginDialog window(state);
    window.show();
    type(box(window, "TxtLogin"), "Owner");
    QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);
    // An empty password still accepts the dialog, but writes no row and leaves the caption
    // untouched.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(logins().recordCount(), 0);
    EXPECT_FALSE(menuCaption.has_value());
}

TEST_F(LoginWindowTest, CreateLoginWritesIntoTheCatalogueJustCreated) {
    const QString other = testing_support::MakeCatalogue(folder.path("new.vyx"));
    state.CurrentDbPath = path;
    // A pending path is set; after OK it becomes the current path, and the new row lands in that
    // catalogue.
    state.PendingDbPath = other;
    CreateLoginDialog window(state);
    window.show();
    type(box(window, "TxtLogin"), "Owner");
    type(box(window, "txtPassword"), "pw");
    type(box(window, "TxtRePassword"), "pw");
    QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);
    EXPECT_EQ(state.CurrentDbPath, other);
    EXPECT_EQ(state.CurrentDb->scalar("SELECT count(*) FROM UserTab").toInt(), 1);
}

TEST_F(LoginWindowTest, CreateLoginWithoutACatalogueStaysOpenWithTheDefaultPointer) {
    state.CurrentDbPath = folder.path("gone.vyx");
    CreateLoginDialog window(state);
    window.show();
    type(box(window, "TxtLogin"), "Owner");
    type(box(window, "txtPassword"), "pw");
    type(box(window, "TxtRePassword"), "pw");
    // No catalogue exists: the dialog stays open, no wait cursor is left behind, and the caption
    // is not set.
    QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(menuCaption.has_value());
}

class ChangePasswordTest : public LoginWindowTest {
  protected:
    ChangePasswordTest() {
        addLogin("Owner", "old");
        // The change dialog shows this name, read-only, as the login being changed.
        state.CurrentLoginName = "Owner";
    }
    void fill(ChangePasswordDialog& window, const QString& old, const QString& fresh,
              const QString& again) {
        type(box(window, "TxtOldPwd"), old);
        type(box(window, "TxtNewPwd"), fresh);
        type(box(window, "txtRePwd"), again);
    }
};

TEST_F(ChangePasswordTest, ShowsTheLoginAndChangesThePassword) {
    ChangePasswordDialog window(state);
    window.show();
    EXPECT_EQ(box(window, "txtlogin")->text(), "Owner");
    EXPECT_TRUE(box(window, "txtlogin")->isReadOnly());
    EXPECT_FALSE(button(window, "CmdOk")->isEnabled());
    fill(window, "old", "new", "new");
    EXPECT_TRUE(button(window, "CmdOk")->isEnabled());
    // Return in the last box accepts once all three boxes are filled; the stored digest becomes
    // that of "new".
    enter(box(window, "txtRePwd"));

    EXPECT_EQ(window.result(), QDialog::Accepted);
    const auto rows = logins();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows["LoginPassword"].toString(), DigestLoginPassword("new"));
    EXPECT_FALSE(menuCaption.has_value());
    expectOwnLoginAfterAnotherProgramsWrite();
}

TEST_F(ChangePasswordTest, EmptyNewPasswordRemovesTheLogin) {
    ChangePasswordDialog window(state);
    window.show();
    // An empty new password and confirmation remove the login row, and the caption returns to "Add
    // Login/Password".
    fill(window, "old", "", "");
    QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(logins().recordCount(), 0);
    EXPECT_EQ(menuCaption, "Add Login/Password");
}

TEST_F(ChangePasswordTest, RefusalsEmptyTheBoxesAndKeepTheLogin) {
    const struct {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;
        MsgIcon icon;
    } cases[] = {
        {"wrong", "new", "new", "Invalid Login Name or Old Password.", MsgIcon::None},
        {"old", "new", "other", "Invalid Login Name or Password. Please try again.",
         MsgIcon::Information},
    };
    for (const auto& c : cases) {
        // Boxes are cleared between cases, so each case sees exactly its own one message.
        fakes.messageBox().clear();
        // A new dialog for each case starts with empty boxes.
        ChangePasswordDialog window(state);
        window.show();
        fill(window, c.old, c.fresh, c.again);
        QTest::mouseClick(button(window, "CmdOk"), Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
        EXPECT_EQ(fakes.messageBox().shown()[0].text, c.message);
        EXPECT_EQ(fakes.messageBox().shown()[0].icon, c.icon);
        for (const char* name : {"TxtOldPwd", "TxtNewPwd", "txtRePwd"})
            EXPECT_EQ(box(window, name)->text(), "") << name;
        // After a refusal all three boxes are empty and focus goes back to the old-password box,
        // while the stored digest stays that of "old".
        EXPECT_EQ(window.focusWidget(), box(window, "TxtOldPwd"));
        EXPECT_EQ(logins()["LoginPassword"].toString(), DigestLoginPassword("old"));
    }
}

// Escape does what each window's close box does: the window closes, nothing is written and no
// login is handed back.
TEST_F(LoginWindowTest, EscapeClosesEachWindowAsItsCloseBoxDoes) {
    state.CurrentDbPath = path;
    addLogin("Owner", "old");
    // The whole table is turned into name=digest strings, so before and after can be compared in
    // one check.
    const auto stored = [this] {
        QStringList texts;
        const engine::RowSet rows = logins();
        for (const auto& row : rows.rows())
            texts << row[0].toString() + "=" + row[1].toString();
        return texts;
    };
    const QStringList before = stored();
    LoginDialog login(state);
    CreateLoginDialog create(state);
    // Set just before the change dialog is made, as that dialog shows the current login.
    state.CurrentLoginName = "Owner";
    ChangePasswordDialog change(state);
    const struct {
        QDialog* window;
        std::vector<std::pair<const char*, const char*>> typed;
    } cases[] = {
        {&login, {{"TxtLogin", "Owner"}, {"TxtPassword", "old"}}},
        {&create, {{"TxtLogin", "Other"}, {"txtPassword", "new"}, {"TxtRePassword", "new"}}},
        {&change, {{"TxtOldPwd", "old"}, {"TxtNewPwd", ""}, {"txtRePwd", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->windowTitle().toStdString());
        c.window->show();
        // The dialog is made active, so the key reaches it as it would for a user.
        QApplication::setActiveWindow(c.window);
        QLineEdit* last = nullptr;
        for (const auto& [name, text] : c.typed) {
            last = box(*c.window, name);
            type(last, text);
        }
        // Escape is sent to the last box typed into, after every box has text.
        QTest::keyClick(last, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_EQ(c.window->result(), QDialog::Rejected);
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(menuCaption.has_value());
    }
    // Even after typing a password and pressing Escape, the login dialog leaves the state's
    // password empty.
    EXPECT_EQ(state.CurrentLoginPassword, "") << "the login window hands nothing back";
    EXPECT_TRUE(fakes.messageBox().shown().empty());
}

TEST_F(LoginWindowTest, WindowsCarryTheirCaptionsAndSizes) {
    state.CurrentDbPath = path;
    LoginDialog login(state);
    CreateLoginDialog create(state);
    ChangePasswordDialog change(state);
    EXPECT_EQ(login.windowTitle(), "Login");
    EXPECT_EQ(create.windowTitle(), "Login/Password");
    EXPECT_EQ(change.windowTitle(), "Change/Remove Password");
    // The designed sizes in twips, enlarged as the application font is; a window narrower
    // than its title grows, in its own proportions, until the window manager can show the
    // whole title, its controls in the middle.
    using platform::Twips;
    using platform::WholeTitleWidth;
    EXPECT_GT(change.width(), 202) << "the default font is larger than the designed one";
    const struct {
        QDialog* window;
        QSize designed;
    } windows[] = {{&login, {3075, 2415}}, {&create, {2970, 3240}}, {&change, {3030, 3795}}};
    for (const auto& [window, designed] : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // The designed twips become pixels. When that width already fits the whole title, the
        // window must match this size exactly.
        const QSize twips(Twips(designed.width()), Twips(designed.height()));
        EXPECT_GE(window->width(), WholeTitleWidth(*window)) << "the title is not cut";
        if (twips.width() >= WholeTitleWidth(*window)) {
            EXPECT_EQ(window->size(), twips);
            continue;
        }
        // Otherwise the width equals the title width, and the height keeps the designed ratio
        // within 0.01.
        EXPECT_EQ(window->width(), WholeTitleWidth(*window));
        EXPECT_NEAR(double(window->height()) / window->width(),
                    double(twips.height()) / twips.width(), 0.01);
        const QRect controls = window->childrenRect();
        // right() is left + width − 1, so the right margin is width − 1 − right. For example,
        // width 300 and controls at 20..279 give margins 20 and 20, a difference of 0.
        EXPECT_LE(std::abs(controls.left() - (window->width() - 1 - controls.right())), Twips(400));
        EXPECT_LE(std::abs(controls.top() - (window->height() - 1 - controls.bottom())),
                  Twips(800));
    }
    EXPECT_EQ(button(create, "CmdOk")->toolTip(), "Press to assign login name and passowrd.");
    EXPECT_EQ(button(change, "CmdCancel")->text(), "&Cancel");
}

}  // namespace
