/*
 * Opens files through a given SQLite file layer, so that the engine's own locks in this process
 * stay in place, and copies one file to another through it. LayerFile allocates the layer's file
 * object, opens it in the constructor and closes it in the destructor. Once rc_ holds a failure,
 * later calls do nothing, so the first failing code is kept. CopyThroughLayer opens the source
 * read-only and the target as a new exclusive file, then copies 64 KiB blocks until the size is
 * reached or either side fails.
 */
#include "catalogue/layer_file.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace engine {

LayerFile::LayerFile(sqlite3_vfs* layer, const QString& path, int kind, int flags)
    : layer_(layer), name_(QFile::encodeName(QFileInfo(path).absoluteFilePath())) {
    name_.append(2, '\0');
    // With no layer, rc_ holds SQLITE_ERROR and no space is allocated, so every other method is
    // skipped.
    if (!layer_) {
        rc_ = SQLITE_ERROR;
        return;
    }
    // Rounds szOsFile up to whole max_align_t units; with 16-byte units a 100-byte object takes 7
    // units, 112 bytes.
    const size_t units = (size_t(layer_->szOsFile) + sizeof(std::max_align_t) - 1) /
                         sizeof(std::max_align_t);
    space_ = std::make_unique<std::max_align_t[]>(units);
    int opened = 0;
    rc_ = layer_->xOpen(layer_, name_.constData(), file(), kind | flags, &opened);
    // A failed open may still leave methods to close with.
    open_ = rc_ == SQLITE_OK || file()->pMethods != nullptr;
    if (rc_ != SQLITE_OK && open_) {
        // Closed here and open_ cleared, so the destructor does not close it a second time.
        file()->pMethods->xClose(file());
        open_ = false;
    }
}

LayerFile::~LayerFile() {
    if (open_ && file()->pMethods)
        file()->pMethods->xClose(file());
}

sqlite3_file* LayerFile::file() {
    return reinterpret_cast<sqlite3_file*>(space_.get());
}

qint64 LayerFile::size() {
    sqlite3_int64 bytes = 0;
    // A failed size sets rc_ and returns 0, which ends a copy loop at once.
    if (rc_ == SQLITE_OK)
        rc_ = file()->pMethods->xFileSize(file(), &bytes);
    return rc_ == SQLITE_OK ? qint64(bytes) : 0;
}

QByteArray LayerFile::read(qint64 offset, int amount) {
    if (rc_ != SQLITE_OK || amount <= 0)
        return {};
    QByteArray bytes(amount, '\0');
    const int rc = file()->pMethods->xRead(file(), bytes.data(), amount, offset);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // The layer fills what lies past the end with zeros.
        const qint64 there = std::max<qint64>(0, std::min<qint64>(amount, size() - offset));
        bytes.truncate(int(there));
    } else if (rc != SQLITE_OK) {
        rc_ = rc;
        return {};
    }
    return bytes;
}

void LayerFile::write(qint64 offset, const QByteArray& bytes) {
    if (rc_ == SQLITE_OK)
        rc_ = file()->pMethods->xWrite(file(), bytes.constData(), int(bytes.size()), offset);
}

int CopyThroughLayer(sqlite3_vfs* layer, const QString& from, const QString& to, int kind) {
    LayerFile source(layer, from, kind, SQLITE_OPEN_READONLY);
    if (source.result() != SQLITE_OK)
        return source.result();
    LayerFile target(layer, to, kind,
                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
    if (target.result() != SQLITE_OK)
        return target.result();
    constexpr int kBlock = 1 << 16;
    const qint64 size = source.size();
    for (qint64 at = 0; at < size && source.result() == SQLITE_OK && target.result() == SQLITE_OK;
         at += kBlock) {
        // The last block is cut to what remains; a failed read ends the loop before anything is
        // written for it.
        const QByteArray block = source.read(at, int(std::min<qint64>(kBlock, size - at)));
        if (source.result() == SQLITE_OK)
            target.write(at, block);
    }
    // A source failure is reported ahead of a target failure.
    return source.result() != SQLITE_OK ? source.result() : target.result();
}

}  // namespace engine
