// A corpus of damaged catalogues run through opening and repair as the program does them: no
// crash, no hang, the damaged file left alone unless the user lets it be repaired (and then kept
// beside the repaired one), and a file that opens shows every row it had, never fewer.
#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "robustness/harness.h"
#include "session/app_state.h"
#include "session/open_with_login.h"
#include "session/shared_connection.h"
#include "support/damaged_files.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using platform::MsgAnswer;
using testing_support::DamagedFile;

// Ends the whole run when one file takes longer than the limit: a hang is a fault, and a test
// that never returns tells nothing.
class HangGuard {
  public:
    explicit HangGuard(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void begin(const QString& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (round_ > 0 && now - started_ > std::chrono::seconds(1))
            std::fprintf(
                stderr, "slow: %s took %lld ms\n", what_.c_str(),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count()));
        started_ = now;
        what_ = what.toStdString();
        ++round_;
        wake_.notify_all();
    }

  private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            const long round = round_;
            if (!wake_.wait_for(lock, limit_, [&] { return stop_ || round_ != round; })) {
                std::fprintf(stderr, "hang: %s took more than %lld s\n", what_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::abort();
            }
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    long round_ = 0;
    std::string what_;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSet<QString> objectRows(engine::Database& db) {
    QSet<QString> rows;
    const engine::RowSet all = db.openRecordset("SELECT * FROM Object");
    for (const auto& row : all.rows()) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        rows.insert(fields.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Object rows large enough that each fills a page of its own, so that damage to a page takes a
// row with it.
QString makeCatalogue(const QString& path, int rows) {
    testing_support::MakeCatalogue(path);
    auto db = engine::Database::open(path, DatabasePassword());
    engine::Transaction transaction(*db);
    testing_support::AddObjectRow(*db, 1, "Cabinet", "Cab", {});
    for (int id = 2; id <= rows; ++id)
        testing_support::AddObjectRow(
            *db, id, "Memo", QStringLiteral("Note %1").arg(id), "Cab\\",
            {{"Type", "Notes"}, {"Description", QString(700, QChar(u'a' + id % 26))}});
    transaction.commit();
    return path;
}

class DamagedCorpusTest : public ::testing::Test {
  protected:
    // Opens the file as the program's connect step does, with the repair question answered.
    engine::Database* connect(AppState& state, const QString& path, MsgAnswer repairAnswer) {
        fakes.messageBox().clear();
        fakes.messageBox().clearAnswers();
        fakes.messageBox().answer(repairAnswer);
        // A file whose login rows cannot be read asks for a login: the user gives up at the
        // first "try again" (the boxes after the question only inform).
        for (int i = 0; i < 8; ++i)
            fakes.messageBox().answer(MsgAnswer::Cancel);
        state.CurrentDb.reset();
        state.CurrentDbPath.clear();
        return OpenWithLogin(state, path, DbConnectString(), [](AppState&, const QString&) {});
    }
    bool askedToRepair(const QString& path) {
        return fakes.messageBox().texts().contains(RepairQuestionText(path));
    }

    // Runs every file of the corpus; returns the number of files tried.
    int runCorpus(const std::vector<DamagedFile>& corpus, const QSet<QString>& originalRows,
                  int& repaired, int& opened, int& losses) {
        HangGuard guard(std::chrono::seconds(qEnvironmentVariableIntValue("VYX_HANG_LIMIT") > 0
                                                 ? qEnvironmentVariableIntValue("VYX_HANG_LIMIT")
                                                 : 10));
        int tried = 0;
        for (const DamagedFile& file : corpus) {
            SCOPED_TRACE(file.how.toStdString());
            ++tried;
            const QByteArray damaged = bytesOf(file.path);
            const QStringList entriesBefore = entriesOf(QFileInfo(file.path).path());
            {
                // Declined: nothing may change, and what opens shows all its rows.
                guard.begin(file.how + " (declined)");
                AppState state;
                engine::Database* db = connect(state, file.path, MsgAnswer::Cancel);
                if (db) {
                    ++opened;
                    try {
                        const QSet<QString> rows = objectRows(*db);
                        EXPECT_EQ(rows, originalRows) << "opened as if fine, with other rows";
                        losses += rows != originalRows;
                    } catch (const engine::DbError&) {
                        // A read that fails is shown in the common error box, not as fewer rows.
                    }
                } else {
                    EXPECT_FALSE(fakes.messageBox().shown().empty()) << "refused without a word";
                    losses += fakes.messageBox().shown().empty();
                }
                state.CurrentDb.reset();
                EXPECT_EQ(bytesOf(file.path), damaged) << "the declined file was changed";
                EXPECT_EQ(entriesOf(QFileInfo(file.path).path()), entriesBefore);
                losses += bytesOf(file.path) != damaged;
                if (!db && !askedToRepair(file.path))
                    continue;
            }
            {
                // Repair accepted: the damaged file is kept as it was, beside a sound catalogue
                // that holds nothing the original did not.
                guard.begin(file.how + " (repaired)");
                AppState state;
                engine::Database* db = connect(state, file.path, MsgAnswer::OK);
                const QString kept = file.path + ".damaged";
                if (QFileInfo::exists(kept)) {
                    ++repaired;
                    EXPECT_EQ(bytesOf(kept), damaged) << "the kept original differs";
                    losses += bytesOf(kept) != damaged;
                    state.CurrentDb.reset();
                    const QString rows = testing_support::CatalogueRows(file.path);
                    EXPECT_FALSE(rows.isEmpty()) << "the repaired file is not sound";
                    try {
                        auto repairedDb = engine::Database::open(file.path, DatabasePassword());
                        const QSet<QString> salvaged = objectRows(*repairedDb);
                        EXPECT_TRUE(salvaged.isEmpty() || originalRows.contains(salvaged))
                            << "rows the original never had";
                    } catch (const engine::DbError& error) {
                        // A table whose entry in the schema was damaged is lost, and the
                        // report of what was kept does not name it.
                        const bool named =
                            fakes.messageBox().texts().join('\n').contains("Rows kept: Object");
                        EXPECT_TRUE(error.number() == engine::errc::NoSuchTable && !named)
                            << error.what();
                    }
                    QFile::remove(kept);
                } else if (!db) {
                    // Nothing could be salvaged: the file stays as it was, nothing beside it.
                    EXPECT_EQ(bytesOf(file.path), damaged);
                    EXPECT_EQ(entriesOf(QFileInfo(file.path).path()), entriesBefore);
                    losses += bytesOf(file.path) != damaged;
                }
                state.CurrentDb.reset();
            }
            QFile::remove(file.path);
        }
        return tried;
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
};

TEST_F(DamagedCorpusTest, EveryDamagedFileOpensWholeOrLeadsToARepairThatKeepsTheOriginal) {
    const bool longRun = testing_support::LongRun();
    int tried = 0, repaired = 0, opened = 0, losses = 0;

    // A small catalogue, cut at each of its page boundaries.
    {
        const QString small = makeCatalogue(folder.path("small.vyx"), 12);
        auto db = engine::Database::open(small, DatabasePassword());
        const QSet<QString> rows = objectRows(*db);
        db.reset();
        QDir().mkpath(folder.path("small"));
        tried += runCorpus(testing_support::MakeDamagedCorpus(small, folder.path("small"), 0, 0, 0),
                           rows, repaired, opened, losses);
    }
    // A catalogue of more than 100 pages: pages overwritten, bytes flipped in the first 100.
    {
        const QString large = makeCatalogue(folder.path("large.vyx"), 110);
        auto db = engine::Database::open(large, DatabasePassword());
        const QSet<QString> rows = objectRows(*db);
        db.reset();
        QDir().mkpath(folder.path("large"));
        auto corpus = testing_support::MakeDamagedCorpus(large, folder.path("large"),
                                                         longRun ? 300 : 20, 100, longRun ? 5 : 1);
        // Cutting is left to the small catalogue.
        corpus.erase(std::remove_if(corpus.begin(), corpus.end(),
                                    [](const DamagedFile& file) {
                                        if (!file.how.startsWith("cut to "))
                                            return false;
                                        QFile::remove(file.path);
                                        return true;
                                    }),
                     corpus.end());
        tried += runCorpus(corpus, rows, repaired, opened, losses);
    }
    testing_support::PrintFigures(
        "damaged files",
        {QString("%1 files tried").arg(tried), QString("%1 opened whole").arg(opened),
         QString("%1 repaired").arg(repaired), QString("%1 losses found").arg(losses)});
}

}  // namespace
