// The program that the durability harnesses start, kill and run side by side:
//   durability_child run OPERATION RUN_FOLDER FILES_FOLDER TAG [--go]
//     sets the operation up, says "ready", waits for a line on stdin when --go is given, says
//     "start", writes, and says what it showed ("box ..."), its fields ("fields ...") and "done";
//   durability_child lock CATALOGUE
//     holds the catalogue's write lock, says "locked", and lets go when stdin ends;
//   durability_child watch CATALOGUE
//     reads the catalogue's summary over and over until stdin ends, then says every distinct
//     summary it read ("seen ...");
//   durability_child template CATALOGUE
//     writes the generated catalogue that every run copies (once per test run, for all the
//     harness's test processes), complete or not at all;
//   durability_child delete-container CATALOGUE KEY
//     deletes the cabinet or folder KEY with everything in it, as the Delete command does when
//     its question is answered Yes, and says how many rows went ("deleted N") and "done";
//   durability_child write-held CATALOGUE HOLD_MS STATEMENT...
//     begins a write transaction, runs the statements in it, says "begun", holds the write
//     lock HOLD_MS milliseconds more, commits and says "done" (another program writing the
//     same file while this program asks, or waits for the lock).
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "durability/catalogue_state.h"
#include "durability/write_operations.h"
#include "operations/delete_plan.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line) {
    QString text = line;
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), "\\n");
    std::cout << text.toStdString() << std::endl;
}

bool stdinEnded(int waitMs) {
    pollfd in{0, POLLIN, 0};
    if (::poll(&in, 1, waitMs) <= 0)
        return false;
    char c;
    return ::read(0, &c, 1) <= 0;
}

int runOperation(const QStringList& args) {
    const durability::WriteOperation* operation = durability::FindWriteOperation(args.value(0));
    if (!operation || args.size() < 4) {
        say("no such operation");
        return 2;
    }
    const durability::RunFolder run{args[1], args[2]};
    const QString tag = args[3];
    testing_support::FakeServices fakes;
    platform::SetClock([] { return durability::FixedNow(); });
    AppState state;
    operation->setUp(state, run, tag);
    say("ready");
    if (args.contains("--go")) {
        std::string line;
        std::getline(std::cin, line);
    }
    fakes.messageBox().clear();
    say("start");
    QElapsedTimer timer;
    timer.start();
    const durability::Fields fields = operation->write(state, run, tag);
    say(QStringLiteral("elapsed %1").arg(timer.elapsed()));
    for (const QString& text : fakes.messageBox().texts())
        say("box " + text);
    say("fields-before " + fields.before);
    say("fields-after " + fields.after);
    say("done");
    durability::EndOperation();
    return 0;
}

int holdLock(const QString& path) {
    auto db = engine::Database::open(path, DatabasePassword());
    db->execute("BEGIN IMMEDIATE");
    say("locked");
    while (!stdinEnded(-1)) {
    }
    db->execute("ROLLBACK");
    return 0;
}

int watch(const QString& path) {
    testing_support::FakeServices fakes;
    AppState state;
    engine::Database* db = GetDatabase(state, path);
    if (!db)
        return 2;
    say("ready");
    QStringList seen;
    int reads = 0, waits = 0;
    do {
        try {
            const QString summary = durability::SummaryOf(*db);
            ++reads;
            if (!seen.contains(summary))
                seen << summary;
        } catch (const engine::DbError& error) {
            if (error.number() != engine::errc::Locked)
                throw;
            ++waits;
        }
    } while (!stdinEnded(2));
    for (const QString& summary : seen)
        say("seen " + summary);
    say(QStringLiteral("reads %1 waits %2").arg(reads).arg(waits));
    return 0;
}

int deleteContainer(const QStringList& args) {
    testing_support::FakeServices fakes;
    AppState state;
    state.CurrentDbPath = args.value(0);
    engine::Database* db = GetDatabase(state, state.CurrentDbPath);
    const QString path = args.value(1).chopped(1);
    if (!db || path.isEmpty())
        return 2;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    const QString container = cut < 0 ? QString() : path.left(cut + 1);
    const QString type = cut < 0 ? QStringLiteral("Cabinet") : QStringLiteral("Folder");
    const QVariant id = db->scalar(
        QStringLiteral("SELECT ObjectID FROM Object WHERE ObjectType = ? AND ObjectName = ? AND "
                       "coalesce(ObjectContainer, '') = ?"),
        {type, path.mid(cut + 1), container});
    if (id.isNull()) {
        say("no such container");
        return 2;
    }
    DeleteQuestions questions;
    questions.deleteNonEmptyCabinet = [] { return true; };
    const DeletePlan plan = PlanDelete(*db, {{id.toInt(), type, container}}, false, questions);
    const DeleteOutcome outcome = CarryOutDelete(*db, plan, {});
    say(QStringLiteral("deleted %1")
            .arg(outcome.done.items.size() + outcome.done.containers.size()));
    say("done");
    return 0;
}

int writeHeld(const QStringList& args) {
    auto db = engine::Database::open(args.value(0), DatabasePassword());
    db->execute("BEGIN IMMEDIATE");
    for (const QString& statement : args.mid(2))
        db->execute(statement);
    say("begun");
    ::usleep(useconds_t(args.value(1).toInt()) * 1000);
    db->execute("COMMIT");
    say("done");
    return 0;
}

int makeTemplate(const QString& path) {
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    durability::MakeGeneratedCatalogue(partial);
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        say("cannot write " + path);
        return 2;
    }
    say("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const QString mode = args.value(0);
    if (!args.isEmpty())
        args.removeFirst();
    try {
        if (mode == QLatin1String("run"))
            return runOperation(args);
        if (mode == QLatin1String("lock"))
            return holdLock(args.value(0));
        if (mode == QLatin1String("watch"))
            return watch(args.value(0));
        if (mode == QLatin1String("template"))
            return makeTemplate(args.value(0));
        if (mode == QLatin1String("delete-container"))
            return deleteContainer(args);
        if (mode == QLatin1String("write-held"))
            return writeHeld(args);
    } catch (const std::exception& error) {
        say(QStringLiteral("failed ") + QString::fromLocal8Bit(error.what()));
        return 3;
    }
    say("unknown mode");
    return 2;
}
