// Two programs on one catalogue, one of them removing a container while the other writes into
// it: whichever comes second finds the container as the first left it, inside the transaction
// that writes, so no row is left in a container that is gone, and the one that gave way says
// so.
#include "durability/harness.h"
#include "operations/delete_objects.h"
#include "platform/clock.h"
#include "registration/register_files.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"

namespace durability {
namespace {

class ContainerGone : public ::testing::Test {
  protected:
    ContainerGone() {
        platform::SetClock([] { return FixedNow(); });
    }
    ~ContainerGone() override { platform::SetClock({}); }

    static int rowsIn(const QString& catalogue, const QString& sql) {
        testing_support::FakeServices quiet;
        AppState reader;
        engine::Database* db = GetDatabase(reader, catalogue);
        return db ? db->scalar(sql).toInt() : -1;
    }

    testing_support::TempFolder folder;
};

// Program A deletes the cabinet Cab2; while its "Cabinet is not empty." question is up,
// program B adds a reminder into Cab2\D0\. A's Yes then deletes nothing and says why.
TEST_F(ContainerGone, ADeleteWhoseQuestionIsUpWhileAnotherProgramAddsBeneathDeletesNothing) {
    const WriteOperation& addMemo = *FindWriteOperation("register-memo");
    const RunFolder run = FreshRun(folder, addMemo, "delete");
    testing_support::FakeServices fakes;
    AppState a;
    a.CurrentDbPath = run.catalogue();
    engine::Database* db = GetDatabase(a, run.catalogue());
    ASSERT_NE(db, nullptr);
    const int cab2 = db->scalar(
                           "SELECT ObjectID FROM Object WHERE ObjectType = 'Cabinet' AND "
                           "ObjectName = 'Cab2'")
                         .toInt();
    QString saidByB;
    fakes.messageBox().answer(platform::MsgAnswer::Yes);
    fakes.messageBox().whileNextShown([&] {
        Child b(RunArgs(addMemo, run, "B"));
        EXPECT_TRUE(b.finish() && b.saw("done")) << b.transcript().toStdString();
        saidByB = b.boxes().join('|');
    });
    DeleteObjects(a, {{cab2, "Cabinet", QString()}}, false);
    a.CurrentDb.close();

    EXPECT_EQ(saidByB, "");
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Cabinet is not empty.  Do you wish to delete it anyways?",
                           "Nothing was deleted: what lies in Cab2\\ was changed by another "
                           "program while the delete was asked about."}));
    const CatalogueState after = ReadCatalogue(run.catalogue());
    EXPECT_TRUE(after.faults.isEmpty()) << after.faults.join("; ").toStdString();
    EXPECT_EQ(rowsIn(run.catalogue(),
                     "SELECT count(*) FROM Object WHERE ObjectName = 'call B' "
                     "AND ObjectContainer = 'Cab2\\D0\\'"),
              1);
    EXPECT_EQ(rowsIn(run.catalogue(), "SELECT count(*) FROM Object WHERE ObjectName = 'Cab2'"), 1);
}

// Program A registers 1,000 files with the mirror option into Cab3\Files\A\; after its first
// batch program B deletes that folder. A's later batches write nothing into it and name it.
TEST_F(ContainerGone, RegistrationBatchesAfterAnotherProgramDeletedTheirFolderWriteNothingThere) {
    const WriteOperation& registerFiles = *FindWriteOperation("register-files");
    const RunFolder run = FreshRun(folder, registerFiles, "register");
    testing_support::FakeServices fakes;
    AppState a;
    registerFiles.setUp(a, run, "A");
    FileRegistration what;
    what.container = "Cab3\\Files\\";
    what.folderPath = run.filesRoot + "/A";
    what.volumeName = "DATA";
    what.mediaLabel = "Shelf";
    what.mirror = true;
    QString saidByB;
    RegisterElectronicFiles(a, what, [&](int done, int) {
        if (done == kFileBatchSize) {
            Child b({"delete-container", run.catalogue(), "Cab3\\Files\\A\\"});
            EXPECT_TRUE(b.finish() && b.saw("done")) << b.transcript().toStdString();
            saidByB = b.linesStartingWith("deleted ").join('|');
        }
        return true;
    });
    EndOperation();
    a.CurrentDb.close();

    EXPECT_EQ(saidByB, QString::number(kFileBatchSize + 1)) << "the folder and its first batch";
    const CatalogueState after = ReadCatalogue(run.catalogue());
    EXPECT_TRUE(after.faults.isEmpty()) << after.faults.join("; ").toStdString();
    EXPECT_EQ(rowsIn(run.catalogue(),
                     "SELECT count(*) FROM Object WHERE ObjectContainer LIKE 'Cab3\\Files\\%'"),
              0);
    ASSERT_EQ(fakes.messageBox().texts().size(), 1)
        << fakes.messageBox().texts().join('|').toStdString();
    const QString told = fakes.messageBox().texts()[0];
    EXPECT_EQ(told.count("Cab3\\Files\\A\\ does not exist."),
              kFilesPerRegistration - kFileBatchSize)
        << told.left(400).toStdString();
}

}  // namespace
}  // namespace durability
