#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace testing_support {

// True when the harnesses are to make their long run (VYX_LONG_RUN=1 in the environment);
// CI makes the short one.
bool LongRun();

// What a folder holds after the last write: every file by name, a catalogue with the rows of
// each of its tables (read through a fresh connection, which first rolls back what a broken
// write left in its journal), any other file by a digest of its bytes. Two snapshots are equal
// exactly when nothing a user could tell apart has changed.
QString FolderSnapshot(const QString& folder);

// The rows of every table and the schema of the catalogue at path, or "" when it cannot be
// opened or fails its integrity check.
QString CatalogueRows(const QString& path);

// Prints one line of a harness's figures, as the README's table quotes them.
void PrintFigures(const char* harness, const QStringList& figures);

}  // namespace testing_support
