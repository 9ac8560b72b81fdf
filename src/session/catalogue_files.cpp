#include "session/catalogue_files.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_files.h"
#include "catalogue/error_box.h"
#include "platform/pointer.h"
#include "session/app_state.h"
#include "session/shared_connection.h"

#include <QFile>
#include <QFileInfo>

using platform::ProcessPendingEvents;

bool CatalogueFiles::createDB(const QString& dbpath1) {
    const QString building = engine::TemporaryPathBeside(dbpath1);
    try {
        auto db = engine::Database::create(building);
        // The tables one at a time, letting the window events run between them.
        ProcessPendingEvents();
        db->appendTable(ObjectTableDef());
        EnsureSpeedIndexes(*db);
        ProcessPendingEvents();
        ProcessPendingEvents();
        db->appendTable(MigrationTableDef());
        ProcessPendingEvents();
        db->appendTable(UserTabTableDef());
        ProcessPendingEvents();
        db->appendTable(AnnotationTableDef());
        ProcessPendingEvents();
        db->changePassword(DatabasePassword());
        db->close();

        // Nothing may go on writing into a file that is about to lose its name.
        if (state_.CurrentDb && engine::SameFile(dbpath1, state_.CurrentDbPath)) {
            state_.CurrentDb->close();
            state_.CurrentDb.reset();
        }
        engine::ReplaceFile(building, dbpath1);
    } catch (const engine::DbError& error) {
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
        ShowDbError(error, std::nullopt);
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

bool CatalogueFiles::ValidateDbVersion(const QString& dbPath, const QString& dbPassword,
                                       const QString& VersionNo) {
    Q_UNUSED(dbPassword);  // the shared connection keys with its own connect string
    engine::Database* db = GetDatabase(state_, dbPath);
    if (!db)
        return false;

    bool marked = false;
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
