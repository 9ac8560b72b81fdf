// Each write operation, killed with SIGKILL at a random moment while it runs: the catalogue it
// leaves opens without a repair, passes integrity_check and is wholly as before or wholly as
// after the operation; a copy it makes is the old file or the complete new one; no row is left
// whose file a delete took away.
#include "durability/harness.h"
#include "registration/register_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

namespace durability {
namespace {

// The states a run may leave, read from an untouched run and a finished one.
struct Expected {
    CatalogueState before;
    CatalogueState after;
    QString afterFile;         // the finished run's catalogue, for whole batches
    QByteArray damagedHash;    // repair: the damaged original
    CatalogueState oldTarget;  // backup, compact: what stood at the target
    qint64 durationUs = 0;     // from "start" to the end of a finished run
};

QStringList faultsOf(const CatalogueState& state, const QString& what) {
    QStringList faults;
    for (const QString& fault : state.faults)
        faults << what + QStringLiteral(": ") + fault;
    return faults;
}

class KillAtAnyPoint : public ::testing::TestWithParam<WriteOperation> {
  protected:
    // What the run left, against what it may leave; "" when it is one of those, with the
    // state it is in.
    QStringList check(const RunFolder& run, QString& kind) {
        const WriteOperation& operation = GetParam();
        QStringList faults;
        if (operation.outcome == Outcome::Repair) {
            if (FileHash(run.catalogue()) == expected.damagedHash) {
                kind = "before";
                return faults;
            }
            const CatalogueState state = ReadCatalogue(run.catalogue());
            faults << faultsOf(state, "catalogue");
            if (state.digest != expected.after.digest)
                faults << "the catalogue is neither the damaged original nor its repair";
            if (FileHash(run.catalogue() + ".damaged") != expected.damagedHash)
                faults << "the damaged original was not kept";
            kind = "after";
            return faults;
        }
        if (operation.outcome == Outcome::Target) {
            // The copy is made from the catalogue; its bytes, unchanged, need no reading.
            if (FileHash(run.catalogue()) != FileHash(SharedTemplates().catalogue)) {
                const CatalogueState source = ReadCatalogue(run.catalogue());
                faults << faultsOf(source, "catalogue");
                if (source.digest != expected.before.digest)
                    faults << "the source catalogue changed";
            }
            const CatalogueState target = ReadCatalogue(run.target());
            faults << faultsOf(target, "target");
            if (target.digest == expected.oldTarget.digest)
                kind = "before";
            else if (target.digest == expected.before.digest)
                kind = "after";
            else
                faults << "the target is neither the old file nor the complete copy";
            return faults;
        }
        const CatalogueState state = ReadCatalogue(run.catalogue());
        faults << faultsOf(state, "catalogue");
        if (state.digest == expected.before.digest) {
            kind = "before";
        } else if (state.digest == expected.after.digest) {
            kind = "after";
        } else if (operation.outcome == Outcome::CatalogueBatches &&
                   (state.objectRows - expected.before.objectRows) % kFileBatchSize == 0 &&
                   state.objectRows < expected.after.objectRows &&
                   ObjectDigestUpTo(run.catalogue(), state.maxObjectId) ==
                       ObjectDigestUpTo(expected.afterFile, state.maxObjectId)) {
            kind = "whole batches";
        } else {
            faults << QStringLiteral("neither before nor after: %1 rows (before %2, after %3)")
                          .arg(state.objectRows)
                          .arg(expected.before.objectRows)
                          .arg(expected.after.objectRows);
        }
        if (faults.isEmpty() && operation.checkFiles)
            faults << operation.checkFiles(run, kind);
        return faults;
    }

    testing_support::TempFolder folder;
    Expected expected;
};

TEST_P(KillAtAnyPoint, LeavesTheCatalogueWhollyBeforeOrWhollyAfter) {
    const WriteOperation& operation = GetParam();

    // An untouched run and a finished one tell the two states apart.
    const RunFolder untouched = FreshRun(folder, operation, "untouched");
    if (operation.outcome == Outcome::Repair)
        expected.damagedHash = FileHash(untouched.catalogue());
    else
        expected.before = ReadCatalogue(untouched.catalogue());
    if (operation.outcome == Outcome::Target)
        expected.oldTarget = ReadCatalogue(untouched.target());

    const RunFolder finished = FreshRun(folder, operation, "finished");
    {
        Child child(RunArgs(operation, finished, "A"));
        ASSERT_TRUE(child.waitFor("start")) << child.transcript().toStdString();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(child.waitFor("elapsed")) << child.transcript().toStdString();
        expected.durationUs = timer.nsecsElapsed() / 1000;
        ASSERT_TRUE(child.finish());
        ASSERT_TRUE(child.saw("done")) << child.transcript().toStdString();
        // The finished run's own report: the repair tells what it kept, nothing else speaks.
        if (operation.outcome != Outcome::Repair) {
            EXPECT_TRUE(child.boxes().isEmpty()) << child.transcript().toStdString();
        }
    }
    expected.after = ReadCatalogue(operation.outcome == Outcome::Target ? finished.target()
                                                                        : finished.catalogue());
    expected.afterFile = finished.catalogue();
    ASSERT_TRUE(expected.after.faults.isEmpty()) << expected.after.faults.join("; ").toStdString();
    if (operation.outcome == Outcome::Catalogue || operation.outcome == Outcome::CatalogueBatches) {
        ASSERT_NE(expected.before.digest, expected.after.digest) << "the operation wrote nothing";
    }
    {
        QString kind;
        const QStringList faults = check(finished, kind);
        ASSERT_TRUE(faults.isEmpty() && kind == "after") << faults.join("; ").toStdString();
    }

    std::mt19937_64 random(std::random_device{}());
    // Kills spread over the whole run and a little past it, where the last steps of an
    // operation (a rename, a commit's journal removal) happen.
    std::uniform_int_distribution<qint64> delay(0, expected.durationUs * 5 / 4 + 1000);
    const int kills = KillsPerOperation();
    int killed = 0, losses = 0;
    std::map<QString, int> states;
    int leftovers = 0;
    for (int k = 0; k < kills; ++k) {
        const RunFolder run = FreshRun(folder, operation, "run");
        {
            Child child(RunArgs(operation, run, "A"));
            ASSERT_TRUE(child.waitFor("start")) << child.transcript().toStdString();
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            child.kill();
            child.finish();
            if (child.linesStartingWith("elapsed").isEmpty())
                ++killed;
        }
        QString kind;
        const QStringList faults = check(run, kind);
        if (!faults.isEmpty()) {
            ++losses;
            ADD_FAILURE() << "kill " << k << ": " << faults.join("; ").toStdString();
        } else {
            ++states[kind];
        }
        leftovers += int(QDir(run.root).entryList({".*.tmp"}, QDir::Files | QDir::Hidden).size());
    }
    QStringList seen;
    for (const auto& [kind, count] : states)
        seen << QStringLiteral("%1 %2").arg(kind).arg(count);
    std::printf(
        "[durability] kill %s: runs %d kills %d (%s) losses %d, temporary files left %d, "
        "run %lld ms\n",
        qPrintable(operation.name), kills, killed, qPrintable(seen.join(", ")), losses, leftovers,
        static_cast<long long>(expected.durationUs / 1000));
    EXPECT_EQ(losses, 0);
}

INSTANTIATE_TEST_SUITE_P(WriteOperations, KillAtAnyPoint, ::testing::ValuesIn(WriteOperations()),
                         OperationTestName);

}  // namespace
}  // namespace durability
