#include "robustness/harness.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace testing_support {

bool LongRun() {
    return qEnvironmentVariable("VYX_LONG_RUN") == QLatin1String("1");
}

QString CatalogueRows(const QString& path) {
    try {
        auto db = engine::Database::open(path, DatabasePassword());
        if (db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
            return {};
        QStringList out;
        const engine::RowSet schema = db->openRecordset(
            QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        for (const auto& row : schema.rows()) {
            // The engine's speed indexes are its own, made again at the next opening when an
            // operation's failure left one unmade: they hold nothing of the catalogue.
            if (row[1].toString().startsWith(engine::kSpeedIndexPrefix))
                continue;
            out << row[0].toString() + QLatin1Char(' ') + row[1].toString() + QLatin1Char(' ') +
                       row[2].toString();
            if (row[0].toString() != QLatin1String("table"))
                continue;
            QString quoted = row[1].toString();
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            const engine::RowSet rows = db->openRecordset(
                QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted));
            for (const auto& values : rows.rows()) {
                QStringList fields;
                for (const QVariant& value : values)
                    fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
                out << QStringLiteral("  ") + fields.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    } catch (const engine::DbError&) {
        return {};
    }
}

QString FolderSnapshot(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    // Catalogues first: opening one may roll back its journal, which then goes.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.endsWith(QLatin1String(".vyx")))
            CatalogueRows(dir.filePath(name));
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // A journal that a fresh connection leaves where it is holds nothing of the catalogue:
        // one that did would have been rolled back into it and removed.
        if (name.endsWith(QLatin1String(".vyx-journal")) &&
            !CatalogueRows(dir.filePath(name.chopped(8))).isEmpty())
            continue;
        const QString rows =
            name.endsWith(QLatin1String(".vyx")) ? CatalogueRows(dir.filePath(name)) : QString();
        if (!rows.isEmpty()) {
            out << name + QStringLiteral(": catalogue\n") + rows;
            continue;
        }
        QFile file(dir.filePath(name));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        out << name + QStringLiteral(": bytes ") +
                   QString::fromLatin1(
                       QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    return out.join(QLatin1Char('\n'));
}

void PrintFigures(const char* harness, const QStringList& figures) {
    std::printf("[figures] %s: %s\n", harness,
                figures.join(QStringLiteral(", ")).toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace testing_support
