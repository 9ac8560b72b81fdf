#pragma once

#include <QString>

struct AppState;

// The folder chain beneath the container (a container path) that mirrors the directories of
// the file at `filePath` below its drive's root, one folder per directory, found or made in
// the current catalogue; returns the path of the innermost folder. New folders appear in the
// open explorer's tree. A directory that cannot become a folder (its name or path does not fit,
// or the folder cannot be made) ends the chain: the file goes into the deepest folder there is.
// Without a drive in the path, or without the container's own row, the container is returned.
QString MirrorFolderChain(AppState& state, const QString& container, const QString& filePath);
