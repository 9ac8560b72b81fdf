// Resolving stored file paths: files registered on this computer, and files of another
// computer reached through one of twenty network mounts. The mount table is read afresh on
// every resolution, as the program does.
#include "catalogue/stored_path.h"
#include "platform/linux_path_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each list holds this many paths, and every iteration requires all of them to resolve.
constexpr int kPaths = 10000;
constexpr int kMounts = 20;

// Writes a mount table in the Linux mountinfo format and builds both path lists; it is built once,
// on first use, and shared by both benchmarks.
struct Fixture {
    QTemporaryDir dir;
    QString mountinfo;
    QStringList own;
    QStringList other;

    Fixture() {
        // The table opens with the root file system; each pass adds a cifs mount of
        // //SERVERm/Share onto the temporary mntm directory, which gets a Docs folder.
        QByteArray table = "22 1 254:1 / / rw - ext4 /dev/sda1 rw\n";
        for (int m = 0; m < kMounts; ++m) {
            const QString point = dir.filePath(QStringLiteral("mnt%1").arg(m));
            QDir().mkpath(point + QStringLiteral("/Docs"));
            table += QStringLiteral("%1 22 0:%2 / %3 rw - cifs //SERVER%4/Share rw\n")
                         .arg(40 + m)
                         .arg(50 + m)
                         .arg(point)
                         .arg(m)
                         .toUtf8();
        }
        mountinfo = dir.filePath(QStringLiteral("mountinfo"));
        QFile file(mountinfo);
        // A missing or short table would make resolutions fail, so the run stops here instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size()) {
            std::fprintf(stderr, "cannot write the mount table\n");
            std::exit(1);
        }
        // The files lie on the share of the last server in the table.
        const QString share = dir.filePath(QStringLiteral("mnt%1/Docs").arg(kMounts - 1));
        for (int i = 0; i < kPaths; ++i) {
            const QString name = QStringLiteral("file%1.doc").arg(i);
            // Opening for writing creates an empty file; the temporary QFile closes it at the end
            // of the statement.
            QFile(share + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
            // Own paths carry the name HOST, the same name the platform in resolveAll reports for
            // this computer; other paths name SERVER19 with a drive-letter path.
            own << QStringLiteral("\\\\HOST\\/home/user/Docs/") + name;
            other << QStringLiteral("\\\\SERVER%1\\C:\\Docs\\").arg(kMounts - 1) + name;
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void resolveAll(benchmark::State& state, const QStringList& paths) {
    // The platform reads the mount table from the fixture's file, and its host-name callback
    // always returns HOST.
    const platform::LinuxPathPlatform host(fixture().mountinfo,
                                           [] { return QStringLiteral("HOST"); });
    for (auto _ : state) {
        int resolved = 0;
        for (const QString& path : paths)
            resolved += ResolveStoredPath(host, path).isEmpty() ? 0 : 1;
        // Any path that resolves to an empty string fails the benchmark.
        if (resolved != kPaths)
            state.SkipWithError("a path did not resolve");
        benchmark::DoNotOptimize(resolved);
    }
    // An iteration-invariant rate multiplies kPaths by the iteration count and divides by the
    // elapsed time, giving paths per second.
    state.counters["paths/s"] =
        benchmark::Counter(double(kPaths), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ResolveOwnComputer(benchmark::State& state) {
    resolveAll(state, fixture().own);
}
BENCHMARK(BM_ResolveOwnComputer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResolveOtherComputer20Mounts(benchmark::State& state) {
    resolveAll(state, fixture().other);
}
BENCHMARK(BM_ResolveOtherComputer20Mounts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Uses the library's own main(), so no QApplication is started here.
BENCHMARK_MAIN();
