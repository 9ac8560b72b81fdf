#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

struct sqlite3_file;
struct sqlite3_vfs;

namespace engine {

// A file opened through the engine's file layer rather than the system's own calls. The layer
// keeps the locks that the engine's connections in this process hold on a catalogue: a file of
// it opened and closed by other means would let them all go at its close. A full disk and
// failing writes are told as the engine's own are (SQLite's result codes).
class LayerFile {
  public:
    // Opens `path` as `kind` (SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_MAIN_JOURNAL) with `flags`;
    // result() tells how it went.
    LayerFile(sqlite3_vfs* layer, const QString& path, int kind, int flags);
    ~LayerFile();
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    // SQLITE_OK while every call so far went through, else the code of the first that failed.
    int result() const { return rc_; }
    qint64 size();
    // Up to `amount` bytes from `offset`: fewer where the file ends before.
    QByteArray read(qint64 offset, int amount);
    void write(qint64 offset, const QByteArray& bytes);

  private:
    sqlite3_file* file();
    sqlite3_vfs* layer_;
    // The layer may look past a name's end for parameters, so the name lives as long as the
    // file and ends with an empty parameter.
    QByteArray name_;
    // The layer's own file object, of its size, aligned as any object of it.
    std::unique_ptr<std::max_align_t[]> space_;
    bool open_ = false;
    int rc_ = 0;
};

// Copies the file `from` to `to`, a name that no file has, through `layer`, both opened as
// `kind`. SQLITE_OK, or the code of the call that failed; the caller removes what was made.
int CopyThroughLayer(sqlite3_vfs* layer, const QString& from, const QString& to, int kind);

}  // namespace engine
