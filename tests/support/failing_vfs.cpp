#include "support/failing_vfs.h"

#include "catalogue/engine_database.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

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

// What the disk holds of the engine's files, for power cuts: each name as the last flush of
// its folder left it, and each file's contents as its last flush left them.
struct DiskEntry {
    bool durableExists = false;
    QByteArray durableContents;
    // The file under the name now, as the layer made it: 0 when it removed it.
    ino_t inode = 0;
    QByteArray flushedContents;  // of the file under the name now
    bool namePending = false;    // made or removed since the folder's last flush
};

struct OpenedFile {
    std::string path;
    bool flushesFolder = false;  // a journal just made: its first flush flushes the folder
};

struct Disk {
    bool watching = false;
    std::map<std::string, DiskEntry> entries;
    std::map<const sqlite3_file*, OpenedFile> opened;
};

Disk& disk() {
    static Disk state;
    return state;
}

// The engine opens and writes files from other threads too (the index build beside the
// window): what the layer keeps of them is kept under one lock.
std::recursive_mutex& diskLock() {
    static std::recursive_mutex lock;
    return lock;
}
using DiskHold = std::lock_guard<std::recursive_mutex>;

ino_t inodeAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

QByteArray contentsAt(const std::string& path) {
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Read through the engine's own handle: opening and closing another handle of the file would
// drop the engine's locks on it.
QByteArray contentsOf(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size <= 0)
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    real->pMethods->xRead(real, bytes.data(), int(size), 0);
    return bytes;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The entry of `path`, taken as the disk holds it when the layer first changes it, or when the
// name has come to lead to a file that the layer did not put there.
DiskEntry* entryOf(const std::string& path, sqlite3_file* real = nullptr) {
    Disk& d = disk();
    if (!d.watching || path.empty())
        return nullptr;
    const ino_t now = inodeAt(path);
    auto found = d.entries.find(path);
    if (found != d.entries.end() && found->second.inode == now)
        return &found->second;
    DiskEntry entry;
    entry.inode = now;
    entry.durableExists = now != 0;
    entry.durableContents = entry.flushedContents =
        now == 0 ? QByteArray() : (real ? contentsOf(real) : contentsAt(path));
    return &(d.entries[path] = entry);
}

void flushFolder(const std::string& folder) {
    for (auto& [path, entry] : disk().entries) {
        if (!entry.namePending || folderOf(path) != folder)
            continue;
        entry.durableExists = entry.inode != 0;
        entry.durableContents = entry.inode != 0 ? entry.flushedContents : QByteArray();
        entry.namePending = false;
    }
}

const std::string& pathOf(sqlite3_file* file) {
    static const std::string none;
    const auto found = disk().opened.find(file);
    return found == disk().opened.end() ? none : found->second.path;
}

void beforeChange(sqlite3_file* file, sqlite3_file* real) {
    const DiskHold hold(diskLock());
    entryOf(pathOf(file), real);
}

void afterFlush(sqlite3_file* file, sqlite3_file* real) {
    const DiskHold hold(diskLock());
    const auto opened = disk().opened.find(file);
    if (opened == disk().opened.end())
        return;
    if (DiskEntry* entry = entryOf(opened->second.path, real)) {
        entry->flushedContents = contentsOf(real);
        if (!entry->namePending)
            entry->durableContents = entry->flushedContents;
    }
    if (opened->second.flushesFolder) {
        opened->second.flushesFolder = false;
        if (disk().watching)
            flushFolder(folderOf(opened->second.path));
    }
}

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
    {
        const DiskHold hold(diskLock());
        disk().opened.erase(file);
    }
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
    beforeChange(file, real);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (lost(file))
        return SQLITE_IOERR_TRUNCATE;
    sqlite3_file* real = realOf(file);
    beforeChange(file, real);
    return real->pMethods->xTruncate(real, size);
}
int shimSync(sqlite3_file* file, int flags) {
    if (lost(file))
        return SQLITE_IOERR_FSYNC;
    if (failsNow(false, true, false))
        return SQLITE_IOERR_FSYNC;
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xSync(real, flags);
    if (rc == SQLITE_OK)
        afterFlush(file, real);
    return rc;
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
    // Temporary files have no name, or go with their handle: no power cut finds them.
    const std::string path =
        name && !(flags & SQLITE_OPEN_DELETEONCLOSE) ? std::string(name) : std::string();
    const DiskHold hold(diskLock());
    const bool made = !path.empty() && (flags & SQLITE_OPEN_CREATE) && inodeAt(path) == 0;
    if (made)
        entryOf(path);
    const int rc = realLayer()->xOpen(realLayer(), name, shim->real, flags, outFlags);
    if (shim->real->pMethods) {
        shim->base.pMethods = &kMethods;
        // As the engine's own file layer does: a journal made afresh has its folder flushed
        // at its first flush.
        const bool journal =
            flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL | SQLITE_OPEN_WAL);
        disk().opened[file] = {path, (flags & SQLITE_OPEN_CREATE) && journal};
        if (made && disk().watching) {
            DiskEntry& entry = disk().entries[path];
            entry.inode = inodeAt(path);
            entry.flushedContents.clear();
            entry.namePending = true;
        }
    }
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const DiskHold hold(diskLock());
    if (disk().watching && medium().away)
        return SQLITE_IOERR_DELETE;
    const std::string path = name ? std::string(name) : std::string();
    DiskEntry* entry = entryOf(path);
    const int rc = realLayer()->xDelete(realLayer(), name, syncDir);
    if (entry && rc == SQLITE_OK) {
        entry->inode = 0;
        entry->flushedContents.clear();
        entry->namePending = true;
        if (syncDir)
            flushFolder(folderOf(path));
    }
    return rc;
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
    const DiskHold hold(diskLock());
    disk().entries.clear();
    disk().watching = false;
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

void FailingFileLayer::watchWhatIsFlushed() {
    const DiskHold hold(diskLock());
    disk().entries.clear();
    disk().watching = true;
}

void FailingFileLayer::cutPower() {
    const DiskHold hold(diskLock());
    Disk& d = disk();
    for (const auto& [path, entry] : d.entries) {
        // A name that leads elsewhere than the layer left it was changed by the program
        // itself, which the layer knows nothing of.
        if (inodeAt(path) != entry.inode)
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(path));
        if (!entry.durableExists) {
            QFile::remove(name);
            continue;
        }
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(entry.durableContents) != entry.durableContents.size())
            throw std::runtime_error("cannot put back what the disk holds after a power cut");
    }
    d.entries.clear();
    d.watching = false;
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
