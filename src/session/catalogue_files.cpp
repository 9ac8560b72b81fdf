#include "session/catalogue_files.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_files.h"
#include "catalogue/error_box.h"
#include "catalogue/missing_tables.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using platform::ProcessPendingEvents;

namespace {

// The tables of a new catalogue, one at a time, letting the window events run between them.
void appendTables(engine::Database& db) {
    ProcessPendingEvents();
    db.appendTable(ObjectTableDef());
    EnsureSpeedIndexes(db);
    ProcessPendingEvents();
    ProcessPendingEvents();
    db.appendTable(MigrationTableDef());
    ProcessPendingEvents();
    db.appendTable(UserTabTableDef());
    ProcessPendingEvents();
    db.appendTable(AnnotationTableDef());
    ProcessPendingEvents();
}

void removeBuilding(const QString& building) {
    QFile::remove(building);
    QFile::remove(building + QStringLiteral("-journal"));
}

// The longest name the folder's file system takes, in bytes of the encoded name; 0 when it
// cannot tell.
long longestNameIn(const QString& folder) {
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? longest : 0;
}

engine::DbError notCreated(const QString& target, const QString& reason, int number,
                           const QString& source) {
    return engine::DbError(
        number,
        QStringLiteral("The catalogue file '%1' could not be created: %2").arg(target, reason),
        source);
}

// A catalogue keeps its journal beside it, under its name followed by "-journal": a name that
// leaves no room for that could be made but never written to.
void refuseUnusableName(const QString& target) {
    const QFileInfo info(target);
    const long longest = longestNameIn(info.absolutePath());
    const qsizetype room = longest - QFile::encodeName(QStringLiteral("-journal")).size();
    if (longest > 0 && QFile::encodeName(info.fileName()).size() > room)
        throw notCreated(target,
                         QStringLiteral("its name is longer than the %1 bytes a catalogue's name "
                                        "may take on this disk.")
                             .arg(room),
                         engine::errc::General, QStringLiteral("Engine.DBEngine"));
}

// The engine tells only that it could not open a file (under the temporary name the file was
// being built as): the reason is looked for at the place the user chose.
engine::DbError whyNotCreated(const QString& target, const engine::DbError& error) {
    if (error.number() != engine::errc::FileNotFound)
        return error;
    const QString folder = QFileInfo(target).absolutePath();
    QString reason;
    if (!QFileInfo(folder).isDir())
        reason = QStringLiteral("the folder '%1' does not exist.").arg(folder);
    else if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        reason = QStringLiteral("the folder '%1' cannot be written.").arg(folder);
    else
        reason = error.description();
    return notCreated(target, reason, error.number(), error.source());
}

// The file is built under another name and removed when it fails, so a full disk leaves
// nothing written.
void showNotCreated(const QString& target, const engine::DbError& error) {
    if (!ShowDiskFull(error, QStringLiteral("the catalogue file %1 was not created").arg(target),
                      QFileInfo(target).absolutePath()))
        ShowDbError(whyNotCreated(target, error), std::nullopt);
}

}  // namespace

bool CatalogueFiles::createDB(const QString& dbpath1) {
    const QString building = engine::TemporaryPathBeside(dbpath1);
    try {
        refuseUnusableName(dbpath1);
        auto db = engine::Database::create(building);
        appendTables(*db);
        db->changePassword(DatabasePassword());
        db->close();

        // Nothing may go on writing into a file that is about to lose its name.
        if (state_.CurrentDb && engine::SameFile(dbpath1, state_.CurrentDbPath))
            state_.CurrentDb.close();
        engine::ReplaceFile(building, dbpath1);
    } catch (const engine::DbError& error) {
        removeBuilding(building);
        showNotCreated(dbpath1, error);
        return false;
    }

    const QString remembered = state_.CurrentDbPath;
    bool accepted = false;
    try {
        accepted =
            ValidateDbVersion(dbpath1, DbConnectString(), QString::fromLatin1(kCatalogueVersion));
    } catch (const engine::DbError& error) {
        ShowDbError(error, std::nullopt);
    }
    if (!remembered.isEmpty())
        GetDatabase(state_, remembered);
    ProcessPendingEvents();
    return accepted;
}

bool CatalogueFiles::createDBAside(const QString& dbpath1,
                                   const std::function<void()>& releaseTarget) {
    const QString building = engine::TemporaryPathBeside(dbpath1);
    try {
        refuseUnusableName(dbpath1);
        {
            auto db = engine::Database::create(building);
            appendTables(*db);
            // What the version check gives a file without its tag.
            engine::Transaction transaction(*db);
            db->appendTable(CustomTableDef());
            db->insert(QStringLiteral("Custom"),
                       {{QStringLiteral("ParamName"), QString::fromLatin1(kVersionParam)},
                        {QStringLiteral("ParamValue"), QString::fromLatin1(kCatalogueVersion)}});
            transaction.commit();
            db->changePassword(DatabasePassword());
            db->close();
        }
        {
            // The check, on a connection of its own: the file opens with the password and
            // carries its version.
            auto db = engine::Database::open(building, DatabasePassword());
            const QVariant version =
                db->scalar(QStringLiteral("SELECT ParamValue FROM Custom WHERE ParamName = ?"),
                           {QString::fromLatin1(kVersionParam)});
            if (version.toString() != QLatin1String(kCatalogueVersion))
                throw engine::DbError(engine::errc::Unreadable,
                                      QStringLiteral("The new file does not read back."),
                                      QStringLiteral("Engine.DBEngine"));
            db->close();
        }
        if (!state_.CurrentDbPath.isEmpty() && engine::SameFile(dbpath1, state_.CurrentDbPath) &&
            releaseTarget)
            releaseTarget();
        engine::ReplaceFile(building, dbpath1);
    } catch (const engine::DbError& error) {
        removeBuilding(building);
        showNotCreated(dbpath1, error);
        return false;
    }
    ProcessPendingEvents();
    return true;
}

bool CatalogueFiles::ValidateDbVersion(const QString& dbPath, const QString& dbPassword,
                                       const QString& VersionNo) {
    Q_UNUSED(dbPassword);  // the shared connection keys with its own connect string
    engine::Database* db = GetDatabase(state_, dbPath);
    if (!db)
        return false;

    bool marked = false;
    // The opening made the tables that the file lacked; this connection may have been open
    // since before another program dropped one.
    MakeMissingTables(*db);
    const auto tables = db->tableDefs();
    for (const engine::TableInfo& table : tables) {
        if (table.name == QLatin1String("Custom")) {
            const engine::RowSet rows =
                db->openRecordset(QStringLiteral("SELECT * FROM Custom WHERE ParamName = ?"),
                                  {QString::fromLatin1(kVersionParam)});
            if (rows.recordCount() > 0 &&
                rows.value(QStringLiteral("ParamValue")).toString() == VersionNo)
                marked = true;
        }
        if (table.name == QLatin1String("UserTab") && table.fields.size() == 1)
            db->appendField(table.name, LoginPasswordFieldDef());
    }
    if (marked)
        return true;

    const engine::TableDef custom = CustomTableDef();
    ProcessPendingEvents();
    // What ran in that pause may have switched or closed the shared connection, which frees the
    // handle taken above: it is asked for again.
    db = GetDatabase(state_, dbPath);
    if (!db)
        return false;
    // A file that already has Custom, with another version or without the row, is left as it
    // is: appending a second Custom fails and the answer stays True.
    try {
        engine::Transaction transaction(*db);
        db->appendTable(custom);
        db->insert(QStringLiteral("Custom"),
                   {{QStringLiteral("ParamName"), QString::fromLatin1(kVersionParam)},
                    {QStringLiteral("ParamValue"), QString::fromLatin1(kCatalogueVersion)}});
        transaction.commit();
    } catch (const engine::DbError& error) {
        // Only that refusal is taken for an answer: a write that failed leaves the file
        // without its version, which must not pass for a checked file.
        if (error.number() != engine::errc::TableExists)
            throw;
    }
    return true;
}
