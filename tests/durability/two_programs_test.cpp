// Two programs running one write operation on one catalogue at the same moment, with a third
// reading it: what they leave is what the two would leave one after the other, each says what
// became of its write, and the reader sees no operation half done. A program locked out past
// the busy timeout says that the catalogue is in use and keeps its fields.
#include "durability/harness.h"
#include "registration/register_files.h"

#include <cstdio>
#include <map>
#include <memory>

namespace durability {
namespace {

// A program counts as locked out only when it waited at least this long less 100 ms, so at least
// 4,900 ms; one that reports after a shorter wait must have written.
constexpr int kBusyTimeoutMs = 5000;

// What one run folder holds once its programs have finished. Rounds are compared with the
// one-after-the-other runs through the digest, the summary and the row count.
struct Result {
    QByteArray digest;  // of the catalogue without identifiers, or of the copy and the source
    QString summary;
    int objectRows = 0;
    QStringList faults;
};

// For Outcome::Target the digest joins the catalogue's full digest and the target's with '/',
// because the copy's bytes are what the operation made. Otherwise it is the catalogue's
// identifier-free digest, so runs that differ only in the identifiers they handed out still match.
// Faults from both reads are gathered. The summary stays empty when the catalogue did not open.
Result resultOf(const WriteOperation& operation, const RunFolder& run) {
    Result result;
    const CatalogueState catalogue = ReadCatalogue(run.catalogue());
    result.faults << catalogue.faults;
    result.objectRows = catalogue.objectRows;
    result.digest = catalogue.idFreeDigest;
    if (operation.outcome == Outcome::Target) {
        const CatalogueState target = ReadCatalogue(run.target());
        result.faults << target.faults;
        result.digest = catalogue.digest + '/' + target.digest;
    }
    if (catalogue.opened)
        result.summary = SummaryOfFile(run.catalogue());
    return result;
}

// What one child program reported: the text of each message box it showed, whether those boxes
// said the catalogue was in use, whether its window's fields were unchanged, and how long it ran.
struct Said {
    QStringList boxes;
    bool inUse = false;  // every box says so, and there is one
    bool fieldsKept = false;
    int elapsedMs = 0;
    QString text() const { return boxes.join(QLatin1Char('|')); }
};

// inUse starts true only if there is at least one box, and each box must then contain "in use".
// For example, boxes {"... in use ...", "Saved"} give false. fieldsKept compares all
// "fields-before " lines with all "fields-after " lines, so a child that prints neither counts as
// keeping them. elapsedMs takes the first "elapsed " line, or 0 when there is none.
Said saidBy(const Child& child) {
    Said said;
    said.boxes = child.boxes();
    said.inUse = !said.boxes.isEmpty();
    for (const QString& box : said.boxes)
        said.inUse = said.inUse && box.contains(QLatin1String("in use"));
    said.fieldsKept =
        child.linesStartingWith("fields-before ") == child.linesStartingWith("fields-after ");
    said.elapsedMs = child.linesStartingWith("elapsed ").value(0).toInt();
    return said;
}

// One program after the other on one run folder.
struct Serial {
    // The report of each program that ran, keyed by its tag "A" or "B".
    std::map<QString, Said> said;
    Result result;
};

// One instance per write operation. Each test builds its own baselines in fresh run folders under
// the fixture's temporary folder.
class TwoPrograms : public ::testing::TestWithParam<WriteOperation> {
  protected:
    void SetUp() override {
        // Operations whose table entry is not marked for two programs at once are skipped by both
        // tests.
        if (!GetParam().twoPrograms)
            GTEST_SKIP() << "not run by two programs at once";
    }

    // Runs the tagged programs one after another on one fresh run folder, each to its end before
    // the next starts, then reads what the folder holds. An empty order gives the untouched
    // catalogue after the operation's preparation.
    Serial serial(const QStringList& order) {
        const WriteOperation& operation = GetParam();
        const RunFolder run = FreshRun(folder, operation, "serial");
        Serial serial;
        for (const QString& tag : order) {
            Child child(RunArgs(operation, run, tag));
            EXPECT_TRUE(child.finish() && child.saw("done")) << child.transcript().toStdString();
            serial.said[tag] = saidBy(child);
        }
        serial.result = resultOf(operation, run);
        EXPECT_TRUE(serial.result.faults.isEmpty())
            << serial.result.faults.join("; ").toStdString();
        return serial;
    }

    testing_support::TempFolder folder;
};

TEST_P(TwoPrograms, AtOnceLeaveWhatTheyWouldOneAfterTheOther) {
    const WriteOperation& operation = GetParam();
    // Five baselines: untouched, A alone, B alone, A then B, and B then A. A round must match one
    // of them.
    const Serial none = serial({});
    const Serial onlyA = serial({"A"});
    const Serial onlyB = serial({"B"});
    const Serial ab = serial({"A", "B"});
    const Serial ba = serial({"B", "A"});
    // Without every baseline, a round has nothing valid to be compared with.
    if (HasFailure())
        return;
    const QStringList summaries{none.result.summary, onlyA.result.summary, onlyB.result.summary,
                                ab.result.summary, ba.result.summary};
    // The reader's summary is accepted if it equals any baseline summary. When files are
    // registered in batches, it is also accepted if everything after the first word equals the
    // untouched summary and the first word, a row count, exceeds the untouched count by a whole
    // number of batches. For example, with N untouched rows, N plus two batches passes and N plus
    // one and a half batches does not.
    const auto readable = [&](const QString& summary) {
        if (summaries.contains(summary))
            return true;
        // Files are registered batch by batch: the reader may see whole batches of each.
        const QString tail = summary.section(' ', 1);
        return operation.outcome == Outcome::CatalogueBatches &&
               tail == none.result.summary.section(' ', 1) &&
               (summary.section(' ', 0, 0).toInt() - none.result.objectRows) % kFileBatchSize == 0;
    };
    // A program that stays locked out past the busy timeout may give up and say so; one that
    // waited less must have written.
    const auto gaveUp = [&](const Said& said) {
        // An operation that stays silent when locked shows no box, so an empty box list stands in
        // for saying "in use".
        const bool quiet = operation.whenLocked == WhenLocked::Silent && said.boxes.isEmpty();
        return (said.inUse || quiet) && said.elapsedMs >= kBusyTimeoutMs - 100;
    };

    // Each round starts from a fresh copy of the run folder, so the rounds do not affect one
    // another.
    const int rounds = RoundsPerOperation();
    int bothWrote = 0, oneGaveUp = 0, losses = 0, reads = 0;
    for (int round = 0; round < rounds; ++round) {
        const RunFolder run = FreshRun(folder, operation, "round");
        // The reader is started and ready before either writer, so it watches the whole of both
        // writes.
        Child reader({"watch", run.catalogue()});
        ASSERT_TRUE(reader.waitFor("ready")) << reader.transcript().toStdString();
        // The two writers are sent "go" only after both have reported ready, so their writes start
        // as close together as the harness allows.
        Child a(RunArgs(operation, run, "A", true));
        Child b(RunArgs(operation, run, "B", true));
        ASSERT_TRUE(a.waitFor("ready") && b.waitFor("ready"))
            << a.transcript().toStdString() << b.transcript().toStdString();
        a.send("go");
        b.send("go");
        ASSERT_TRUE(a.finish() && b.finish());
        // Closing the reader's input ends its watch after both writers have finished.
        reader.closeInput();
        ASSERT_TRUE(reader.finish());
        ASSERT_TRUE(a.saw("done") && b.saw("done")) << a.transcript().toStdString() << "\n"
                                                    << b.transcript().toStdString();

        const Said saidA = saidBy(a), saidB = saidBy(b);
        const Result result = resultOf(operation, run);
        QStringList faults = result.faults;
        // Each candidate end state, with the programs that must have written to reach it.
        const struct {
            const Serial& serial;
            bool aWrote, bWrote;
        } accepted[] = {{ab, true, true},
                        {ba, true, true},
                        {onlyA, true, false},
                        {onlyB, false, true},
                        {none, false, false}};
        bool matched = false;
        // The first candidate whose digest matches is checked further. A program that wrote must
        // have shown exactly the boxes it showed in that serial run, and one that did not write
        // must have given up. The untouched candidate, where neither wrote, is counted under
        // oneGaveUp.
        for (const auto& [order, aWrote, bWrote] : accepted) {
            if (result.digest != order.result.digest)
                continue;
            const bool aSaid = aWrote ? saidA.text() == order.said.at("A").text() : gaveUp(saidA);
            const bool bSaid = bWrote ? saidB.text() == order.said.at("B").text() : gaveUp(saidB);
            if (aSaid && bSaid) {
                matched = true;
                (aWrote && bWrote ? bothWrote : oneGaveUp) += 1;
                break;
            }
        }
        // Registering files, a program locked out past the busy timeout for some of its
        // batches names the files of those batches and registers the others: the catalogue
        // then holds both programs' rows but those named.
        if (!matched && operation.outcome == Outcome::CatalogueBatches) {
            // Counts the files a program named as in use in all of its boxes joined together.
            const auto named = [](const Said& said) {
                return int(said.text().count(QStringLiteral(": The file is in use")));
            };
            // Tries A as the program that was partly locked out and B as the other, then the
            // reverse.
            for (const auto& [partial, other] : {std::pair{&saidA, &saidB}, {&saidB, &saidA}}) {
                const int left = named(*partial);
                // The partial program must have given up and named a positive whole number of
                // batches. The other must have shown the same boxes as in A then B. The catalogue
                // must hold A then B's rows less those named; for example, R rows in A then B and
                // one batch named require R minus kFileBatchSize rows.
                if (gaveUp(*partial) && left > 0 && left % kFileBatchSize == 0 &&
                    other->boxes == ab.said.at(other == &saidA ? "A" : "B").boxes &&
                    result.objectRows == ab.result.objectRows - left) {
                    matched = true;
                    ++oneGaveUp;
                    break;
                }
            }
        }
        // The fault gives both programs' messages and wait times, so a failed round can be read
        // without its transcripts.
        if (!matched)
            faults << QStringLiteral(
                          "no order of the two leaves this: A said \"%1\" after %2 ms, "
                          "B said \"%3\" after %4 ms")
                          .arg(saidA.text())
                          .arg(saidA.elapsedMs)
                          .arg(saidB.text())
                          .arg(saidB.elapsedMs);
        // A refused program must still show in its window what the user had typed.
        for (const Said* said : {&saidA, &saidB})
            if (said->inUse && !said->fieldsKept)
                faults << "a program that was refused lost its fields";
        // Each summary the reader printed must be a state some order of the two programs passes
        // through whole.
        for (const QString& summary : reader.linesStartingWith("seen "))
            if (!readable(summary))
                faults << "the reader saw an operation half done: " + summary;
        // The first word of the first "reads " line, or 0 when the reader printed none.
        reads += reader.linesStartingWith("reads ").value(0).section(' ', 0, 0).toInt();
        // A round with any fault is a loss. The test reports it and goes on with the remaining
        // rounds, so the final line counts every loss.
        if (!faults.isEmpty()) {
            ++losses;
            ADD_FAILURE() << "round " << round << ": " << faults.join("; ").toStdString();
        }
    }
    // The tally is printed whether or not the test passes.
    std::printf(
        "[durability] two programs %s: rounds %d, both written %d, one gave up %d, "
        "reader reads %d, losses %d\n",
        qPrintable(operation.name), rounds, bothWrote, oneGaveUp, reads, losses);
    EXPECT_EQ(losses, 0);
}

// This test runs every instance that SetUp does not skip.
TEST_P(TwoPrograms, LockedOutPastTheBusyTimeoutSaysTheCatalogueIsInUse) {
    const WriteOperation& operation = GetParam();
    // Only two baselines are needed: the untouched catalogue, and A alone without a lock.
    const Serial none = serial({});
    const Serial onlyA = serial({"A"});
    const RunFolder run = FreshRun(folder, operation, "locked");
    // The locker holds the catalogue's lock until its input is closed. The child is started
    // without the go handshake and must finish while the lock is still held.
    Child locker({"lock", run.catalogue()});
    ASSERT_TRUE(locker.waitFor("locked")) << locker.transcript().toStdString();
    Child child(RunArgs(operation, run, "A"));
    ASSERT_TRUE(child.finish());
    locker.closeInput();
    ASSERT_TRUE(locker.finish());
    ASSERT_TRUE(child.saw("done")) << child.transcript().toStdString();

    const Said said = saidBy(child);
    const Result result = resultOf(operation, run);
    EXPECT_TRUE(result.faults.isEmpty()) << result.faults.join("; ").toStdString();
    // An operation that reports "in use" must say so in every box, keep its fields and write
    // nothing. A silent operation must show no box and write nothing. One that does not write to
    // the catalogue must show no box and leave exactly what it leaves unlocked, so the held lock
    // makes no difference to it.
    switch (operation.whenLocked) {
        case WhenLocked::ReportsInUse:
            EXPECT_TRUE(said.inUse) << said.text().toStdString();
            EXPECT_TRUE(said.fieldsKept) << child.transcript().toStdString();
            EXPECT_EQ(result.digest, none.result.digest) << "something was written";
            break;
        case WhenLocked::Silent:
            EXPECT_TRUE(said.boxes.isEmpty()) << said.text().toStdString();
            EXPECT_EQ(result.digest, none.result.digest) << "something was written";
            break;
        case WhenLocked::DoesNotWrite:
            EXPECT_TRUE(said.boxes.isEmpty()) << said.text().toStdString();
            EXPECT_EQ(result.digest, onlyA.result.digest);
            break;
    }
    // Only the first 120 characters of the messages are printed.
    std::printf("[durability] locked out %s: said \"%s\" after %d ms\n", qPrintable(operation.name),
                qPrintable(said.text().left(120)), said.elapsedMs);
}

// One instance per entry of the operation table, named by OperationTestName.
INSTANTIATE_TEST_SUITE_P(WriteOperations, TwoPrograms, ::testing::ValuesIn(WriteOperations()),
                         OperationTestName);

}  // namespace
}  // namespace durability
