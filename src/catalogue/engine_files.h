#pragma once

#include <QString>

namespace engine {

// A name beside `target` (same folder, so a rename is atomic) that no file has yet.
QString TemporaryPathBeside(const QString& target);

// Puts `source` in the place of `target` in one step, replacing any file there, and makes the
// change durable. Throws DbError when the rename fails; `source` is then removed.
void ReplaceFile(const QString& source, const QString& target);

// True when both names reach one file (symbolic links, "..", doubled separators).
bool SameFile(const QString& a, const QString& b);

// A name beside `path`, not taken, under which a damaged original is kept.
QString KeptAsidePath(const QString& path);

// Gives the file at `path` the further name `kept` (a hard link, or a complete copy where the
// file system has no links) and leaves it at `path`. False when neither could be made; no
// `kept` is then left behind.
bool KeepAside(const QString& path, const QString& kept);

}  // namespace engine
