#pragma once

#include <QString>

namespace engine {

// A name beside `target` (same folder, so a rename is atomic) that no file has yet.
QString TemporaryPathBeside(const QString& target);

// A copy that a repair writes beside the catalogue `target`: an empty file under a name of the
// repair's own (".<name>.repair.<eight hex digits>.tmp"), held locked for as long as the object
// lives, so that the removal of copies that stopped repairs left never takes it from a repair
// that is still writing it, in this program or another. Throws DbError when no file can be
// made there. The file is not removed with the object: the repair removes it, or gives it the
// catalogue's name, before it lets go.
class RepairCopy {
  public:
    explicit RepairCopy(const QString& target);
    ~RepairCopy();
    RepairCopy(const RepairCopy&) = delete;
    RepairCopy& operator=(const RepairCopy&) = delete;

    const QString& path() const { return path_; }

  private:
    QString path_;
    int fd_ = -1;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

// Removes the copies that repairs of the catalogue `target` left beside it when they were
// stopped before their end (killed, the machine switched off), with their journals: only files
// of the repair's own naming for that catalogue that no running repair holds. Returns how many
// copies went.
int RemoveLeftoverRepairCopies(const QString& target);

// Puts `source` in the place of `target` in one step, replacing any file there, and makes the
// change durable (see platform::RenameDurably). Throws DbError when `source` could not be
// flushed to the disk or the rename fails; `source` is then removed.
void ReplaceFile(const QString& source, const QString& target);

// True when both names reach one file (symbolic links, "..", doubled separators).
bool SameFile(const QString& a, const QString& b);

// A name beside `path`, not taken, under which a damaged original is kept.
QString KeptAsidePath(const QString& path);

// Gives the file at `path` the further name `kept` (a hard link, or a complete copy where the
// file system has no links) and leaves it at `path`, the new name flushed to the disk. False
// when neither could be made; no `kept` is then left behind.
bool KeepAside(const QString& path, const QString& kept);

}  // namespace engine
