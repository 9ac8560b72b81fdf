#include "session/repair_offer.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/failing_vfs.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using testing_support::FakeServices;
using testing_support::TempFolder;

namespace {

// How the steps of an opening end on the repaired file, and what the routine then answers.
struct RepairOfferCase {
    const char* name;
    bool salvageable;     // the file still holds rows the password reads
    bool diskFull;        // the disk fills while the repaired copy is written
    MsgAnswer answer;     // to the repair question
    bool damagedAgain;    // the steps meet damage on the repaired file too
    OpenOutcome outcome;  // what the routine answers
    int passes;           // how often the steps ran
    int questions;        // how often the repair was asked about
    int repairedTold;     // hooks.catalogueRepaired
    bool fileChanged;     // the file under the name is another one afterwards
};

void PrintTo(const RepairOfferCase& c, std::ostream* os) {
    *os << c.name;
}

const RepairOfferCase kRepairOfferCases[] = {
    {"DeclinedLeavesTheFile", true, false, MsgAnswer::Cancel, false, OpenOutcome::Declined, 1, 1, 0,
     false},
    {"AcceptedRepairsAndRunsTheStepsAgain", true, false, MsgAnswer::OK, false, OpenOutcome::Opened,
     2, 1, 1, true},
    {"AFailedRepairLeavesTheFile", true, true, MsgAnswer::OK, false, OpenOutcome::Failed, 1, 1, 0,
     false},
    {"DamageOnTheRepairedFileIsToldNotAskedAgain", true, false, MsgAnswer::OK, true,
     OpenOutcome::Failed, 2, 1, 0, true},
    {"NothingToSalvageIsNotOfferedARepair", false, false, MsgAnswer::OK, false, OpenOutcome::Failed,
     1, 0, 0, false},
};

class RepairOfferTest : public ::testing::TestWithParam<RepairOfferCase> {
  protected:
    QByteArray bytesOf(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeServices fakes;
    TempFolder folder;
    AppState state;
};

TEST_P(RepairOfferTest, AsksOnceAndTellsWhatCameOfIt) {
    const RepairOfferCase& c = GetParam();
    const QString path = folder.path("damaged.vyx");
    if (c.salvageable) {
        testing_support::MakeForeignCatalogue(path, 3000);
        testing_support::OverwritePages(
            path, QFileInfo(path).size() / testing_support::kCataloguePageSize / 2, 4);
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
    }
    const QByteArray before = bytesOf(path);
    int repairedTold = 0;
    state.hooks.catalogueRepaired = [&repairedTold] { ++repairedTold; };
    fakes.messageBox().answer(c.answer);
    const engine::DbError damage(engine::errc::Unreadable, "damaged page", "Engine.Database");

    testing_support::FailingFileLayer layer;
    if (c.diskFull)
        layer.arm(testing_support::FileFault::DiskFull, 1, true);

    int passes = 0;
    const OpenOutcome outcome = OpenOfferingRepair(state, path, [&] {
        ++passes;
        if (passes == 1 || c.damagedAgain) {
            // An opening nested in the steps meets the damage as well: it is not asked again.
            if (passes > 1) {
                EXPECT_EQ(
                    OpenOfferingRepair(state, path, [&] { return OpeningPass::damaged(damage); }),
                    OpenOutcome::Failed);
            }
            return OpeningPass::damaged(damage);
        }
        return OpeningPass::ended(OpenOutcome::Opened);
    });

    layer.disarm();
    const QStringList texts = fakes.messageBox().texts();
    EXPECT_EQ(c.diskFull, layer.triggered());
    EXPECT_EQ(outcome, c.outcome) << texts.join("\n").toStdString();
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(texts.count(RepairQuestionText(path)), c.questions) << texts.join("\n").toStdString();
    EXPECT_EQ(repairedTold, c.repairedTold);
    EXPECT_EQ(bytesOf(path) != before, c.fileChanged);
    if (!c.salvageable) {
        EXPECT_EQ(texts, QStringList{UnreadableFileText(path)});
    }
    if (c.diskFull) {
        EXPECT_EQ(texts.last(), RepairDiskFullText(path));
    }
    if (c.damagedAgain) {
        EXPECT_TRUE(texts.last().contains("damaged page")) << texts.join("\n").toStdString();
    }
    EXPECT_EQ(state.CurrentDb, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairOfferTest, ::testing::ValuesIn(kRepairOfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
