#pragma once

#include <QString>

namespace platform {

// A file's contents, and the names a folder holds, reach the disk only some seconds after they
// were written, unless they are flushed: a power cut or a media error in between brings back
// what was there before. These flush them, so that what the program says it has written stays
// written.

// Flushes the contents of the file at `path` to the disk. False, with errno set, when the
// file cannot be opened or the flush fails.
bool SyncFile(const QString& path);

// Flushes the folder `folder` itself: the names made, renamed and removed in it.
bool SyncFolder(const QString& folder);

// Flushes the folder that holds `path`.
bool SyncFolderOf(const QString& path);

// Gives the file `from` the name `to` in one step (a file at `to` is replaced) so that the
// change outlives a power cut: the file's contents are flushed before it takes the new name, so
// that the name never leads to a file that is not whole, and the folders of both names after.
// False, with errno set, when the contents could not be flushed (nothing is renamed then) or
// the rename failed. A flush of the folders that fails after the rename leaves the rename done
// and is not reported: the file is in place, as every later read finds it.
bool RenameDurably(const QString& from, const QString& to);

}  // namespace platform
