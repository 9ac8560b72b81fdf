#pragma once

#include <QString>

namespace testing_support {

// What the failing file layer breaks.
enum class FileFault {
    Write,     // a write fails with an I/O error
    Sync,      // a flush to disk fails
    Read,      // a read fails with an I/O error
    DiskFull,  // a write finds the disk full
};

QString FileFaultName(FileFault fault);

// An SQLite file layer over the default one that fails the Nth write, sync or read of every
// file SQLite opens (database, journal, temporary files) after it is armed. While the object
// lives, every connection the engine opens goes through it; unarmed, it only passes calls on.
class FailingFileLayer {
  public:
    FailingFileLayer();
    ~FailingFileLayer();
    FailingFileLayer(const FailingFileLayer&) = delete;
    FailingFileLayer& operator=(const FailingFileLayer&) = delete;

    // From now on the `nth` call of the fault's kind fails; with `persistent` every later
    // one fails too (a disk that stays full or broken).
    void arm(FileFault fault, int nth, bool persistent);
    void disarm();
    // At the `nth` call of the fault's kind the medium that holds the files is pulled: that
    // call and every read, write, sync and lock of a file open on it fail from then on, for
    // good, and no file can be opened. Once it is put back, files opened afresh work; those
    // open before it was pulled stay lost.
    void pullMediumAt(FileFault fault, int nth);
    void putMediumBack();
    // Power cuts. From watchWhatIsFlushed() on, the layer keeps, for each file it writes, the
    // contents it had at its last flush (xSync), and for each name made or removed in a
    // folder whether a flush of that folder followed: the engine flushes the folder after it
    // makes a journal (at the journal's first flush) and, when asked, after it removes one.
    // cutPower() then puts every such file back as the disk holds it after a power cut: what
    // was written since the file's last flush is lost, and a name made or removed since its
    // folder's last flush is not there or is back. A power cut at the Nth write is
    // pullMediumAt(FileFault::Write, N) followed by cutPower() once the program let go.
    // Only the engine's files are known to the layer: a file the program renames or removes
    // by itself is left as it is.
    void watchWhatIsFlushed();
    void cutPower();
    // Whether an armed fault has been given since arm().
    bool triggered() const;
    // Calls of the armed kind seen since arm().
    int calls() const;
};

}  // namespace testing_support
