#pragma once

// A new, empty catalogue for a benchmark, made as the program makes one.

#include "catalogue/engine_database.h"
#include "session/app_state.h"
#include "session/catalogue_files.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace bench_support {

// "bench.vyx" in `dir`, made with createDB; a benchmark without its catalogue cannot run.
inline QString CreateBenchCatalogue(AppState& state, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("bench.vyx"));
    if (!CatalogueFiles(state).createDB(path) || !QFile::exists(path)) {
        std::fprintf(stderr, "cannot create the catalogue\n");
        std::exit(1);
    }
    return path;
}

// One `Object` row as the benchmarks fill their catalogues: its own master unless `master` is
// given, a note when it is a memo, registered at one fixed time.
inline void AddBenchRow(engine::Database& db, int id, const QString& type, const QString& name,
                        const QVariant& container, int master = 0) {
    engine::FieldValues row = {
        {QStringLiteral("ObjectID"), id},
        {QStringLiteral("MasterID"), master ? master : id},
        {QStringLiteral("ObjectType"), type},
        {QStringLiteral("ObjectName"), name},
        {QStringLiteral("RegisteredOn"), QDateTime(QDate(2024, 1, 1), QTime(9, 0))},
        {QStringLiteral("Description"), QStringLiteral("Description of %1").arg(name)}};
    if (!container.isNull())
        row.push_back({QStringLiteral("ObjectContainer"), container});
    if (type == QLatin1String("Memo"))
        row.push_back({QStringLiteral("Type"), QStringLiteral("Notes")});
    db.insert(QStringLiteral("Object"), row);
}

}  // namespace bench_support
