#pragma once

// A new, empty catalogue for a benchmark, made as the program makes one.

#include "session/app_state.h"
#include "session/catalogue_files.h"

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

}  // namespace bench_support
