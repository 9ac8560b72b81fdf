#include "session/open_with_login.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/login_digest.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <deque>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

struct Typed {
    QString name;
    QString password;
};

class OpenWithLoginTest : public ::testing::Test {
  protected:
    // A catalogue whose UserTab holds one row; a login when password is not null.
    QString makeWithLogin(const QString& file, const QString& name, const char* password) {
        const QString path = testing_support::MakeCatalogue(folder.path(file));
        auto db = engine::Database::open(path, DatabasePassword());
        engine::FieldValues row = {{"LoginName", name}};
        if (password)
            row.push_back({"LoginPassword", DigestLoginPassword(QString::fromUtf8(password))});
        db->insert("UserTab", row);
        return path;
    }

    engine::Database* open(const QString& path) {
        return OpenWithLogin(state, path, DbConnectString(),
                             [this](AppState& s, const QString& caption) {
                                 captions.push_back(caption);
                                 if (typed.empty()) {
                                     s.CurrentLoginName.clear();  // closed with the close box
                                     s.CurrentLoginPassword.clear();
                                     return;
                                 }
                                 s.CurrentLoginName = typed.front().name;
                                 s.CurrentLoginPassword = typed.front().password;
                                 typed.pop_front();
                             });
    }

    FakeServices fakes;
    TempFolder folder;
    AppState state;
    std::deque<Typed> typed;
    QStringList captions;
};

TEST_F(OpenWithLoginTest, AdminWithoutPasswordOpensWithoutTheLoginWindow) {
    const QString path = makeWithLogin("home.vyx", "admin", nullptr);
    engine::Database* db = open(path);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_NE(state.MainWorkspace, nullptr);
    EXPECT_EQ(state.MainWorkspace->name, "MainWs");
}

// The connect step's way in: a file damaged in the middle, as another tool left it, is offered
// the repair, told what was kept, and opened repaired.
TEST_F(OpenWithLoginTest, DamagedFileIsOfferedTheRepairAndOpensRepaired) {
    const QString path = testing_support::MakeForeignCatalogue(folder.path("damaged.vyx"), 5000);
    testing_support::OverwritePages(
        path, QFileInfo(path).size() / testing_support::kCataloguePageSize / 2, 4);

    engine::Database* db = open(path);

    const QStringList texts = fakes.messageBox().texts();
    ASSERT_NE(db, nullptr) << texts.join("\n").toStdString();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_EQ(texts[0], RepairQuestionText(path));
    EXPECT_TRUE(texts[1].startsWith("The database was repaired.\r\nRows kept: Object "))
        << texts[1].toStdString();
    EXPECT_EQ(state.CurrentDbPath, path);
    EXPECT_LT(db->scalar("SELECT count(*) FROM Object").toInt(), 5000);
    EXPECT_TRUE(captions.isEmpty());
}

TEST_F(OpenWithLoginTest, RightLoginOpensInAnyLetterCaseOfTheName) {
    const QString path = makeWithLogin("home.vyx", "Owner", "s3cret");
    typed = {{"oWNER", "s3cret"}};
    ASSERT_NE(open(path), nullptr);
    EXPECT_EQ(captions, QStringList({"Login:- home.vyx"}));
    EXPECT_EQ(state.CurrentDbPath, path);
}

TEST_F(OpenWithLoginTest, WrongPasswordAsksAgainUntilItMatches) {
    const QString path = makeWithLogin("home.vyx", "Owner", "s3cret");
    typed = {{"Owner", "S3CRET"}, {"Owner", "s3cret"}};
    fakes.messageBox().answer(MsgAnswer::OK);
    ASSERT_NE(open(path), nullptr);
    EXPECT_EQ(captions.size(), 2);
    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const auto& box = fakes.messageBox().shown().front();
    EXPECT_EQ(box.text, "Invalid Login Name or Password. Please try again.");
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::OKCancel);
}

TEST_F(OpenWithLoginTest, GivingUpReopensThePreviousCatalogue) {
    const QString previous = makeWithLogin("previous.vyx", "admin", nullptr);
    ASSERT_NE(open(previous), nullptr);
    const QString path = makeWithLogin("locked.vyx", "Owner", "s3cret");
    typed = {{"Owner", "wrong"}};
    fakes.messageBox().answer(MsgAnswer::Cancel);

    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(state.CurrentDbPath, previous);
    ASSERT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDb->path(), previous);
}

TEST_F(OpenWithLoginTest, ClosedLoginWindowMatchesNothing) {
    const QString path = makeWithLogin("home.vyx", "Owner", "s3cret");
    fakes.messageBox().answer(MsgAnswer::Cancel);
    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDbPath, "");
}

TEST_F(OpenWithLoginTest, MissingOrEmptyPathShowsNothingAndChangesNothing) {
    const QString previous = makeWithLogin("previous.vyx", "admin", nullptr);
    ASSERT_NE(open(previous), nullptr);
    for (const QString& path : {folder.path("none.vyx"), QString()}) {
        EXPECT_EQ(open(path), nullptr);
        EXPECT_EQ(state.CurrentDbPath, previous);
        EXPECT_NE(state.CurrentDb, nullptr);
    }
    EXPECT_TRUE(fakes.messageBox().shown().empty());
    EXPECT_FALSE(QFileInfo::exists(folder.path("none.vyx")));
}

TEST_F(OpenWithLoginTest, FailedVersionCheckShowsItsBoxAndReopensThePrevious) {
    const QString previous = makeWithLogin("previous.vyx", "admin", nullptr);
    ASSERT_NE(open(previous), nullptr);
    // A Custom table without ParamName cannot be checked.
    const QString path = folder.path("odd.vyx");
    {
        auto db = engine::Database::create(path);
        db->execute("CREATE TABLE Custom (Other TEXT)");
        db->changePassword(DatabasePassword());
    }
    EXPECT_EQ(open(path), nullptr);
    const QStringList texts = fakes.messageBox().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts[0].startsWith("Error # ")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], path + "\r\nInvalid Database Version.");
    EXPECT_EQ(fakes.messageBox().shown()[1].icon, MsgIcon::Critical);
    EXPECT_EQ(state.CurrentDbPath, previous);
    ASSERT_NE(state.CurrentDb, nullptr);
    EXPECT_EQ(state.CurrentDb->path(), previous);
}

TEST_F(OpenWithLoginTest, MainCaptionIsTheBaseName) {
    std::optional<QString> caption;
    state.hooks.setMainCaption = [&](const QString& text) { caption = text; };
    state.CurrentDbPath = folder.path("a.b.vyx");
    SetMainCaption(state);
    EXPECT_EQ(caption, "a.b - Tarvel VYXView");
}

}  // namespace
