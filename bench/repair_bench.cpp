// The repair of a large catalogue whose `Object` root page was overwritten: the scan that finds
// the pages of its rows (every page read and checked once), then the bare SQL that reads every
// row of the undamaged table, then the whole repair. Peak resident memory after each step.
//   repair_bench [catalogue.vyx]   (without a file: a generated one of 100,000 items)
#include "bench_catalogue.h"
#include "catalogue/catalogue_repair.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/orphan_pages.h"
#include "catalogue/page_reader.h"
#include "session/shared_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// The code treats ru_maxrss as kilobytes and divides by 1024, so 204,800 prints as 200 MB. Since
// it is a peak, the value never falls, and each later print shows the highest memory use so far.
long peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Adds row 1 as the Cabinet, then rows 2..items as Memo rows inside "Cabinet\". With items =
// 100,000 that makes 1 cabinet and 99,999 memos, all committed in one transaction.
QString generated(const QTemporaryDir& dir, int items) {
    AppState state;
    const QString path = bench_support::CreateBenchCatalogue(state, dir);
    engine::Database& db = *GetDatabase(state, path);
    engine::Transaction transaction(db);
    bench_support::AddBenchRow(db, 1, QStringLiteral("Cabinet"), QStringLiteral("Cabinet"), {});
    for (int id = 2; id <= items; ++id)
        bench_support::AddBenchRow(db, id, QStringLiteral("Memo"),
                                   QStringLiteral("item %1").arg(id), QStringLiteral("Cabinet\\"));
    transaction.commit();
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The generated file lives in `dir`, and so does the damaged copy, so `dir` must outlive both.
    const QString original = argc > 1 ? QString::fromLocal8Bit(argv[1]) : generated(dir, 100000);
    const QString password = DatabasePassword();

    // Every root page of sqlite_master's tables and indexes goes into `roots`, so the scan can set
    // aside pages of the known trees. `objectRoot` keeps Object's root on its own.
    std::vector<qint64> roots;
    qint64 objectRoot = 0;
    engine::TableShape shape;
    qint64 rows = 0;
    {
        // This connection is scoped so that it closes before the file is copied.
        auto db = engine::Database::open(original, password);
        const engine::RowSet entries =
            db->openRecordset("SELECT name, rootpage FROM sqlite_master");
        for (const auto& row : entries.rows()) {
            roots.push_back(row[1].toLongLong());
            if (row[0].toString() == QLatin1String("Object"))
                objectRoot = row[1].toLongLong();
        }
        const engine::RowSet columns = db->openRecordset("PRAGMA table_info(Object)");
        for (const auto& row : columns.rows())
            shape.columns.push_back(engine::ColumnKindOf(row[2].toString()));
        shape.fewestColumns = int(shape.columns.size());
    }
    const QString damaged = dir.filePath(QStringLiteral("damaged.vyx"));
    QFile::remove(damaged);
    if (!QFile::copy(original, damaged))
        return 1;
    {
        QFile file(damaged);
        // Assumes 1024-byte pages numbered from 1, so root page n starts at (n-1)*1024; root 3
        // starts at 2048.
        if (!file.open(QIODevice::ReadWrite) || !file.seek((objectRoot - 1) * 1024))
            return 1;
        // Overwrites the whole root page with one constant byte, so the table can no longer be
        // reached from sqlite_master.
        file.write(QByteArray(1024, '\x5a'));
    }
    std::printf("peak resident before the scan: %ld MB\n", peakResidentMb());

    QElapsedTimer scan;
    scan.start();
    engine::PageReader reader(damaged, password.toUtf8());
    const auto trees = engine::FindOrphanedTrees(reader, roots, {shape});
    std::printf(
        "scan of %lld pages: %zu trees of Object rows found, %lld ms, peak resident %ld MB\n",
        reader.pageCount(), trees.size(), scan.elapsed(), peakResidentMb());

    {
        auto db = engine::Database::open(original, password);
        QElapsedTimer bare;
        bare.start();
        // NOT INDEXED forces a full scan, and total(length(Description)) makes every row's text be
        // read. The count becomes the expected total for the repair.
        const engine::RowSet read = db->openRecordset(
            "SELECT count(*), total(length(Description)) FROM Object NOT INDEXED");
        rows = read.rows()[0][0].toLongLong();
        std::printf("bare SQL, every Object row read: %lld rows, %lld ms, peak resident %ld MB\n",
                    rows, bare.elapsed(), peakResidentMb());
    }

    QElapsedTimer repair;
    repair.start();
    const CatalogueRepairReport report =
        RepairCatalogue(damaged, password, QDateTime::currentDateTime());
    int kept = 0;
    // Only the Object table's kept rows are counted; other tables in the report are skipped.
    for (const auto& [table, count] : report.kept.rowsKept)
        kept += table == QLatin1String("Object") ? count : 0;
    std::printf("whole repair: %d of %lld Object rows kept, %lld ms, peak resident %ld MB\n", kept,
                rows, repair.elapsed(), peakResidentMb());
    return 0;
}
