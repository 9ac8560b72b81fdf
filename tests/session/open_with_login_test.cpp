#include "session/open_with_login.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/login_digest.h"
#include "catalogue/login_rows.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// Another catalogue written over the open one in place (a restore by copy, `cp` onto it): the
// next read of the open connection, or the next request for the database, finds it, says so,
// and the file is opened again as it is now by the connect step, its own login asked. The copy
// is never taken for damage: no repair is offered and nothing is written to it.
TEST_F(OpenWithLoginTest, ACatalogueCopiedOverTheOpenOneIsOpenedAgainWithItsOwnLogin) {
    const struct {
        const char* label;
        const char* password;  // of the copied catalogue's login; none without one
        std::deque<Typed> typed;
        bool metByRead;  // a read of the held connection meets it, else the next request
        bool shown;      // the copied catalogue ends open
    } cases[] = {
        {"no login, met by the next request", nullptr, {}, false, true},
        {"no login, met by a read", nullptr, {}, true, true},
        {"its login given, met by a read", "secret", {{"boss", "secret"}}, true, true},
        {"its login window closed, met by the next request", "secret", {}, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ++n;
        const QString open = makeWithLogin(QStringLiteral("f%1.vyx").arg(n), "admin", nullptr);
        const QString other =
            makeWithLogin(QStringLiteral("other%1.vyx").arg(n), "boss", c.password);
        ASSERT_NE(this->open(open), nullptr);
        int explorerClosed = 0;
        int connects = 0;
        state.OpenWindows = open_window::Explorer;
        state.hooks.closeExplorer = [&] { ++explorerClosed; };
        state.hooks.connectCatalogue = [&](const QString& path) {
            ++connects;
            this->open(path);
        };
        fakes.messageBox().clear();
        fakes.messageBox().clearAnswers();
        captions.clear();
        typed = c.typed;
        if (!c.shown) {
            fakes.messageBox().answer(MsgAnswer::OK);
            fakes.messageBox().answer(MsgAnswer::Cancel);  // at the failed login
        }
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &before), 0);
        {
            QFile from(other);
            QFile onto(open);
            ASSERT_TRUE(from.open(QIODevice::ReadOnly));
            ASSERT_TRUE(onto.open(QIODevice::WriteOnly));
            ASSERT_EQ(onto.write(from.readAll()), from.size());
        }
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino) << "written in place";
        const QByteArray copied = [&] {
            QFile file(other);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        if (c.metByRead) {
            try {
                state.CurrentDb->openRecordset("SELECT * FROM UserTab");
                ADD_FAILURE() << "the old connection read the copied file";
            } catch (const engine::DbError& error) {
                EXPECT_EQ(error.number(), engine::errc::Unreadable);
                ShowReadFailure(state, error);
            }
        } else {
            EXPECT_EQ(GetDatabase(state, state.CurrentDbPath), nullptr);
        }
        EXPECT_EQ(state.CurrentDb, nullptr);
        EXPECT_EQ(explorerClosed, 1);
        EXPECT_EQ(connects, 0) << "opened again under what asked for the database";
        QCoreApplication::processEvents();

        EXPECT_EQ(connects, 1);
        QStringList expected = {ReplacedFileText(open, true)};
        if (!c.shown)
            expected << "Invalid Login Name or Password. Please try again.";
        EXPECT_EQ(fakes.messageBox().texts(), expected);
        EXPECT_EQ(captions.size(), c.password ? 1 : 0);
        if (c.shown) {
            ASSERT_NE(state.CurrentDb, nullptr);
            EXPECT_EQ(state.CurrentDbPath, open);
            EXPECT_EQ(FirstLoginName(*state.CurrentDb), std::optional<QString>("boss"));
        } else {
            EXPECT_EQ(state.CurrentDb, nullptr);
            EXPECT_EQ(state.CurrentDbPath, "");
        }
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        state.hooks = {};
        state.OpenWindows = 0;
        QFile file(open);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == copied) << "the copied catalogue was written to";
        EXPECT_FALSE(QFileInfo::exists(open + ".damaged"));
    }
}

// A copy of the open catalogue itself (the same key, so the same salt), written over it with a
// login the opening never asked for, or another program adding one: the next request for the
// database finds the login rows changed and the file is opened again with its login, as any
// opening is. Other programs' writes that leave the login as it was change nothing.
TEST_F(OpenWithLoginTest, ALoginThatAppearsUnderTheOpenCatalogueIsAskedForBeforeItIsShownAgain) {
    const struct {
        const char* label;
        bool copyOver;  // a copy of the file with a login written over it, else another
                        // connection adding the login
        bool given;
    } cases[] = {
        {"a copy with a login written over it, the login given", true, true},
        {"another program adding a login, the login window closed", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ++n;
        const QString open = makeWithLogin(QStringLiteral("same%1.vyx").arg(n), "admin", nullptr);
        const QString copy = folder.path(QStringLiteral("same%1-copy.vyx").arg(n));
        ASSERT_TRUE(QFile::copy(open, copy));
        ASSERT_NE(this->open(open), nullptr);
        int connects = 0;
        state.hooks.connectCatalogue = [&](const QString& path) {
            ++connects;
            this->open(path);
        };
        fakes.messageBox().clear();
        fakes.messageBox().clearAnswers();
        captions.clear();
        {
            // Another program writes what leaves the login as it was: no change.
            auto other = engine::Database::open(open, DatabasePassword());
            other->execute("UPDATE UserTab SET LoginName = 'admin'");
        }
        ASSERT_NE(GetDatabase(state, open), nullptr);
        EXPECT_TRUE(fakes.messageBox().shown().empty());

        if (c.copyOver) {
            {
                auto db = engine::Database::open(copy, DatabasePassword());
                StoreOnlyLogin(*db, "boss", "secret");
            }
            QFile from(copy);
            QFile onto(open);
            ASSERT_TRUE(from.open(QIODevice::ReadOnly));
            ASSERT_TRUE(onto.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(onto.write(from.readAll()), from.size());
        } else {
            auto other = engine::Database::open(open, DatabasePassword());
            StoreOnlyLogin(*other, "boss", "secret");
        }
        typed.clear();
        if (c.given) {
            typed = {{"boss", "secret"}};
        } else {
            fakes.messageBox().answer(MsgAnswer::OK);
            fakes.messageBox().answer(MsgAnswer::Cancel);  // at the failed login
        }
        EXPECT_EQ(GetDatabase(state, open), nullptr) << "shown without its login";
        EXPECT_EQ(state.CurrentDb, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(connects, 1);
        EXPECT_EQ(captions.size(), 1) << "the login was asked for";
        QStringList expected = {ReplacedFileText(open, true)};
        if (!c.given)
            expected << "Invalid Login Name or Password. Please try again.";
        EXPECT_EQ(fakes.messageBox().texts(), expected);
        EXPECT_EQ(state.CurrentDb != nullptr, c.given);
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        state.hooks = {};
    }
}

// Damage that a read of an open catalogue with a login meets: once repaired, the file is not
// opened by that read without the login but by the connect step, which asks for it as it asks
// any opening; a login not given leaves nothing shown.
TEST_F(OpenWithLoginTest, ARepairOfDamageMetAfterTheOpeningAsksForTheLoginAgain) {
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "the login given again" : "the login window closed");
        const QString path = testing_support::MakeForeignCatalogue(
            folder.path(QStringLiteral("login%1.vyx").arg(given)), 5000);
        {
            auto db = engine::Database::open(path, DatabasePassword());
            db->insert("UserTab",
                       {{"LoginName", "boss"}, {"LoginPassword", DigestLoginPassword("secret")}});
        }
        typed = {{"boss", "secret"}};
        captions.clear();
        ASSERT_NE(open(path), nullptr);
        ASSERT_EQ(captions.size(), 1);
        int connects = 0;
        state.hooks.connectCatalogue = [&](const QString& asked) {
            ++connects;
            open(asked);
        };
        if (given)
            typed = {{"boss", "secret"}};
        fakes.messageBox().clear();
        fakes.messageBox().clearAnswers();
        for (const MsgAnswer answer : {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::Cancel})
            fakes.messageBox().answer(answer);
        // Dropped as the backup drops it, so that what the connection held of the file is gone.
        state.CurrentDb.close();
        testing_support::OverwriteMiddlePages(path);

        const bool read = ReadRepairingDamage(
            state, [](engine::Database& db) { db.openRecordset("SELECT * FROM Object"); });

        EXPECT_FALSE(read) << "the repaired file was read without its login";
        EXPECT_EQ(state.CurrentDb, nullptr);
        EXPECT_EQ(state.CurrentDbPath, "");
        EXPECT_EQ(captions.size(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(connects, 1);
        const QStringList texts = fakes.messageBox().texts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], RepairQuestionText(path));
        EXPECT_TRUE(texts[1].startsWith("The database was repaired.")) << texts[1].toStdString();
        EXPECT_EQ(texts.size(), given ? 2 : 3) << texts.join(" | ").toStdString();
        EXPECT_EQ(captions.size(), 2);
        if (given) {
            ASSERT_NE(state.CurrentDb, nullptr);
            EXPECT_EQ(state.CurrentDbPath, path);
            EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
        } else {
            EXPECT_EQ(state.CurrentDb, nullptr);
            EXPECT_EQ(state.CurrentDbPath, "");
        }
        state.CurrentDb.close();
        state.setCurrentDbPath(QString());
        state.hooks = {};
    }
}

}  // namespace
