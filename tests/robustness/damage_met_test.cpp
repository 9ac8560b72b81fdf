// Damage that the program meets after a catalogue was opened (the file cut short, or pages in
// the middle overwritten, by another program while it is open): whichever command meets it,
// the user is asked once, for the repair, and told what the repair kept; the engine's own
// words are never shown beside that question.
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "operations/delete_item.h"
#include "properties/annotation_page.h"
#include "properties/container_rename.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"
#include "session/guarded.h"
#include "session/selected_object.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/row_pages.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::MsgAnswer;

// One of the folder's notes as the explorer collects it: rows were written in the order of
// their identifiers, so each engine row number is its identifier.
SelectedObject DamageMetNote(int id) {
    return SelectedObject(id, "Memo", "Cab\\Sub\\", QString("Note %1").arg(id - 3), id);
}

class DamageMetTest : public ::testing::Test {
  protected:
    // A cabinet "Cab" (1) with a folder "Sub" (2) that holds 120 notes, each on a page of its
    // own (3-122), opened as the program opens it, the connection holding the file.
    QString openCatalogue(const QString& name) {
        const QString path = testing_support::MakeCatalogue(folder.path(name));
        {
            auto db = engine::Database::open(path, DatabasePassword());
            testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", QVariant());
            testing_support::AddObjectRow(*db, 2, "Folder", "Sub", "Cab\\");
            testing_support::AddPageFillingNotes(*db, 3, 120, "Cab\\Sub\\");
        }
        state.setCurrentDbPath(path);
        EXPECT_NE(GetDatabase(state, path), nullptr);
        return path;
    }

    testing_support::TempFolder folder;
    testing_support::FakeServices fakes;
    AppState state;
};

TEST_F(DamageMetTest, ACommandThatMeetsDamageAsksOnlyForTheRepair) {
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
    } damages[] = {
        {"cut to half",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.resize(file.size() / 2 / testing_support::kCataloguePageSize *
                                     testing_support::kCataloguePageSize));
         }},
        {"pages overwritten in the middle", &testing_support::OverwriteMiddlePages},
    };
    const struct {
        const char* name;
        std::function<void(AppState&, const QString&)> command;
    } commands[] = {
        {"add a folder",
         [](AppState& state, const QString& path) {
             CatalogueFiles(state).CreateContainer(path, 2, "New", {}, {});
         }},
        {"rename",
         [](AppState& state, const QString& path) {
             RunGuarded([&] {
                 if (engine::Database* db = GetDatabase(state, path))
                     RenameContainerPaths(*db, 2, "Renamed");
             });
         }},
        // The folder's notes deleted one after the other, from the last: the first delete
        // whose rows lie on a damaged page meets the damage.
        {"delete",
         [this](AppState& state, const QString&) {
             for (int id = 122; id >= 3 && fakes.messageBox().shown().empty(); --id)
                 DeleteItem(state, DamageMetNote(id));
         }},
        {"a listing",
         [](AppState& state, const QString& path) {
             RunGuarded([&] {
                 if (engine::Database* db = GetDatabase(state, path))
                     db->openRecordset("SELECT * FROM Object WHERE ObjectContainer = ?",
                                       {"Cab\\Sub\\"});
             });
         }},
    };
    int n = 0;
    for (const auto& damage : damages) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(damage.name) + ", " + command.name);
            const QString path = openCatalogue(QString("c%1.vyx").arg(++n));
            damage.damage(path);
            fakes.messageBox().clear();
            fakes.messageBox().clearAnswers();
            fakes.messageBox().answer(MsgAnswer::OK);
            command.command(state, path);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QStringList boxes = fakes.messageBox().texts();
            ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
            EXPECT_EQ(boxes[0], RepairQuestionText(path));
            EXPECT_TRUE(boxes[1].startsWith("The database was repaired."))
                << boxes[1].toStdString();
            // The repaired file is the open catalogue, and what it holds is read without a word.
            ASSERT_NE(state.CurrentDb, nullptr);
            EXPECT_EQ(state.CurrentDbPath, path);
            fakes.messageBox().clear();
            RunGuarded([&] { state.CurrentDb->scalar("SELECT count(*) FROM Object"); });
            EXPECT_TRUE(fakes.messageBox().texts().isEmpty());
            GetDatabase(state, QString());
        }
    }
}

// Declined, the repair leaves no connection and nothing else is said: the windows close, and
// the question comes again at the next opening.
TEST_F(DamageMetTest, ADeclinedRepairOfDamageMetByACommandSaysNothingMore) {
    int explorerClosed = 0;
    state.hooks.closeExplorer = [&] { ++explorerClosed; };
    state.OpenWindows = open_window::Explorer;
    const QString path = openCatalogue("declined.vyx");
    testing_support::OverwriteMiddlePages(path);
    fakes.messageBox().answer(MsgAnswer::Cancel);
    CatalogueFiles(state).CreateContainer(path, 1, "New", {}, {});
    DeleteItem(state, DamageMetNote(60));
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({RepairQuestionText(path)}));
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(explorerClosed, 1);
}

// A long annotation whose last overflow page was damaged while the file lay closed: the engine
// hands that page over as zeros and says so only at a later read, so the text would show with
// its tail as empty boxes. Properties > Annotation meets it as damage instead, and asks only
// for the repair; nothing of the cut text is shown.
TEST_F(DamageMetTest, AnAnnotationCutByADamagedPageIsNeverShownAsIfWhole) {
    const QString path = testing_support::MakeCatalogue(folder.path("annotation.vyx"));
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QChar(u'a' + i % 26);
    {
        auto db = engine::Database::open(path, DatabasePassword());
        testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", QVariant());
        testing_support::AddObjectRow(*db, 2, "Memo", "Note", "Cab\\");
        db->insert("Annotation", {{"ObjectID", 2}, {"AnnoID", 1}, {"Annotation", text}});
    }
    const auto pages = testing_support::RowPagesOfTables(path, DatabasePassword());
    testing_support::FlipByte(
        path,
        (pages.at("Annotation").at(1).back() - 1) * testing_support::kCataloguePageSize + 100);
    state.setCurrentDbPath(path);
    ASSERT_NE(GetDatabase(state, path), nullptr) << "the damage lies where no opening reads";
    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::Cancel);
    AnnotationPage page(state);
    page.LoadAnnotationList(2);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({RepairQuestionText(path)}));
    EXPECT_TRUE(page.editor()->toPlainText().isEmpty());
}

}  // namespace
