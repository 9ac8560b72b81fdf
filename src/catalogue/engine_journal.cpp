// The journal that a write cut off leaves beside a catalogue file, looked at before the engine
// plays it back.
#include "catalogue/derived_key.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"
#include "catalogue/layer_file.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace engine {

namespace {

QString journalOf(const QString& path) {
    return path + QStringLiteral("-journal");
}

void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(journalOf(path));
}

// Runs the first read of a connection, which is where the engine looks at the journal; its
// result code, extended.
int firstRead(sqlite3* db, const QString& password, const QString& path) {
    if (!password.isEmpty()) {
        const QByteArray text = KeyTextFor(password.toUtf8(), path);
        sqlite3_key(db, text.constData(), int(text.size()));
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
}

// Why the played-back copy of `path` could not be made, from the failing call's code.
DbError notCopied(const QString& path, int rc) {
    if ((rc & 0xff) == SQLITE_FULL)
        return DbError(errc::DiskFull,
                       QStringLiteral("There is no room beside '%1' to play back the journal "
                                      "that a cut-off write left, so the file and its journal "
                                      "were left as they lie.")
                           .arg(path),
                       QStringLiteral("Engine.DBEngine"));
    return DbError(errc::General,
                   QStringLiteral("The journal that a cut-off write left beside '%1' could not "
                                  "be played back into a copy (%2), so the file and its journal "
                                  "were left as they lie.")
                       .arg(path, QString::fromUtf8(sqlite3_errstr(rc))),
                   QStringLiteral("Engine.DBEngine"));
}

}  // namespace

bool Database::hotJournalBeside(const QString& path, const QString& password) {
    if (QFileInfo(journalOf(path)).size() <= 0)
        return false;
    // The engine's own test: a connection that may not write finds a journal that it would
    // have to play back, and says so instead of reading. A journal that another program is
    // writing through is not hot, and the read then goes on (or waits for that program).
    sqlite3* db = nullptr;
    try {
        db = openHandle(path, SQLITE_OPEN_READONLY);
    } catch (const DbError&) {
        return false;
    }
    // A file that another program holds locked for its write is not waited for here: its
    // journal is being written through, not left behind, and the opening waits as it always
    // does (or, for a timer's tick, not at all).
    sqlite3_busy_timeout(db, 0);
    const int rc = firstRead(db, password, path);
    sqlite3_close_v2(db);
    return rc == SQLITE_READONLY_ROLLBACK;
}

QString Database::playedBackCopy(const QString& path, const QString& password) {
    const QString copy = TemporaryPathBeside(path);
    int rc = CopyThroughLayer(fileLayer(), path, copy, SQLITE_OPEN_MAIN_DB);
    if (rc == SQLITE_OK)
        rc = CopyThroughLayer(fileLayer(), journalOf(path), journalOf(copy),
                              SQLITE_OPEN_MAIN_JOURNAL);
    if (rc != SQLITE_OK) {
        removeWithJournal(copy);
        throw notCopied(path, rc);
    }
    sqlite3* db = nullptr;
    try {
        db = openHandle(copy, SQLITE_OPEN_READWRITE);
    } catch (const DbError&) {
        removeWithJournal(copy);
        throw;
    }
    // The journal goes back into the copy before anything of it is read, whatever the read
    // then finds.
    rc = firstRead(db, password, copy);
    sqlite3_close_v2(db);
    if (QFileInfo::exists(journalOf(copy))) {
        // Not played back (the copy could not be written): it is not the committed file.
        removeWithJournal(copy);
        throw notCopied(path, rc == SQLITE_OK || rc == SQLITE_ROW ? SQLITE_IOERR : rc);
    }
    return copy;
}

bool Database::soundOncePlayedBack(const QString& path, const QString& password) {
    const QString copy = playedBackCopy(path, password);
    bool sound = true;
    try {
        // The opening's own checks, and every page: the opening of the file itself could meet
        // damage only once the journal is gone.
        const std::unique_ptr<Database> trial = openAsItLies(copy, password, true);
        sound = trial->scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() ==
                QLatin1String("ok");
    } catch (const DbError& error) {
        sound = error.number() != errc::Unreadable;
    }
    removeWithJournal(copy);
    return sound;
}

}  // namespace engine
