#include "support/failing_vfs.h"

#include "catalogue/engine_database.h"

#include <sqlcipher/sqlite3.h>

#include <stdexcept>

namespace testing_support {

namespace {

constexpr const char* kLayerName = "vyx-failing";

struct Arming {
    bool armed = false;
    FileFault fault = FileFault::Write;
    int nth = 0;
    bool persistent = false;
    int calls = 0;
    bool triggered = false;
    bool pullsMedium = false;  // the fault is the medium being pulled
};

Arming& arming() {
    static Arming state;
    return state;
}

struct Medium;
Medium& medium();
void pull();

// True when this call of the kind is to fail.
bool failsNow(bool write, bool sync, bool read) {
    Arming& a = arming();
    if (!a.armed)
        return false;
    const bool kind = (write && (a.fault == FileFault::Write || a.fault == FileFault::DiskFull)) ||
                      (sync && a.fault == FileFault::Sync) || (read && a.fault == FileFault::Read);
    if (!kind)
        return false;
    ++a.calls;
    const bool fail = a.persistent ? a.calls >= a.nth : a.calls == a.nth;
    a.triggered = a.triggered || fail;
    if (fail && a.pullsMedium)
        pull();
    return fail;
}

// A medium pulled: each file opened before the last pull is gone for good, even once the
// medium is back, as a file handle of a medium that was pulled never reads again.
struct Medium {
    int pulls = 0;
    bool away = false;
};

Medium& medium() {
    static Medium state;
    return state;
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    int pullsAtOpen;
};

void pull() {
    ++medium().pulls;
    medium().away = true;
}

bool lost(sqlite3_file* file) {
    return medium().away || reinterpret_cast<ShimFile*>(file)->pullsAtOpen != medium().pulls;
}

sqlite3_vfs* realLayer() {
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (lost(file))
        return SQLITE_IOERR_READ;
    if (failsNow(false, false, true))
        return SQLITE_IOERR_READ;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int shimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (lost(file))
        return SQLITE_IOERR_WRITE;
    if (failsNow(true, false, false))
        return arming().fault == FileFault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (lost(file))
        return SQLITE_IOERR_TRUNCATE;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}
int shimSync(sqlite3_file* file, int flags) {
    if (lost(file))
        return SQLITE_IOERR_FSYNC;
    if (failsNow(false, true, false))
        return SQLITE_IOERR_FSYNC;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}
int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (lost(file))
        return SQLITE_IOERR_FSTAT;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}
int shimLock(sqlite3_file* file, int level) {
    if (lost(file))
        return SQLITE_IOERR_LOCK;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, level);
}
int shimUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}
int shimCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}
int shimFileControl(sqlite3_file* file, int op, void* arg) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}
int shimSectorSize(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}
int shimDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// The catalogue never uses shared memory (no WAL) nor memory-mapped reads, which would pass
// reads by; both are refused so that no read escapes the count.
const sqlite3_io_methods kMethods = {
    1,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->base.pMethods = nullptr;
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->pullsAtOpen = medium().pulls;
    if (medium().away)
        return SQLITE_CANTOPEN;
    const int rc = realLayer()->xOpen(realLayer(), name, shim->real, flags, outFlags);
    if (shim->real->pMethods)
        shim->base.pMethods = &kMethods;
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realLayer()->xDelete(realLayer(), name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realLayer()->xAccess(realLayer(), name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realLayer()->xFullPathname(realLayer(), name, size, out);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return realLayer()->xRandomness(realLayer(), size, out);
}
int shimSleep(sqlite3_vfs*, int micro) {
    return realLayer()->xSleep(realLayer(), micro);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return realLayer()->xCurrentTime(realLayer(), out);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return realLayer()->xGetLastError ? realLayer()->xGetLastError(realLayer(), size, out) : 0;
}

sqlite3_vfs& layer() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs made{};
        made.iVersion = 1;
        made.szOsFile = int(sizeof(ShimFile)) + realLayer()->szOsFile;
        made.mxPathname = realLayer()->mxPathname;
        made.zName = kLayerName;
        made.xOpen = shimOpen;
        made.xDelete = shimDelete;
        made.xAccess = shimAccess;
        made.xFullPathname = shimFullPathname;
        made.xRandomness = shimRandomness;
        made.xSleep = shimSleep;
        made.xCurrentTime = shimCurrentTime;
        made.xGetLastError = shimGetLastError;
        return made;
    }();
    return vfs;
}

}  // namespace

QString FileFaultName(FileFault fault) {
    switch (fault) {
        case FileFault::Write:
            return QStringLiteral("write");
        case FileFault::Sync:
            return QStringLiteral("sync");
        case FileFault::Read:
            return QStringLiteral("read");
        case FileFault::DiskFull:
            return QStringLiteral("disk full");
    }
    return {};
}

FailingFileLayer::FailingFileLayer() {
    sqlite3_initialize();
    if (!realLayer() || sqlite3_vfs_register(&layer(), 0) != SQLITE_OK)
        throw std::runtime_error("cannot register the failing file layer");
    arming() = {};
    medium() = {};
    engine::SetFileLayerForNewConnections(kLayerName);
}

FailingFileLayer::~FailingFileLayer() {
    engine::SetFileLayerForNewConnections({});
    arming() = {};
}

void FailingFileLayer::arm(FileFault fault, int nth, bool persistent) {
    arming() = {true, fault, nth, persistent, 0, false};
}

void FailingFileLayer::pullMediumAt(FileFault fault, int nth) {
    arming() = {true, fault, nth, false, 0, false, true};
}

void FailingFileLayer::putMediumBack() {
    medium().away = false;
}

void FailingFileLayer::disarm() {
    arming().armed = false;
}

bool FailingFileLayer::triggered() const {
    return arming().triggered;
}

int FailingFileLayer::calls() const {
    return arming().calls;
}

}  // namespace testing_support
