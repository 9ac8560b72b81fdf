#pragma once

#include "views/explorer_entry.h"

#include <QString>

// The container path that a Register dialog's pages start with, from what the explorer shows:
// the folder row that is current and selected in its list, else the tree's selected node.
// With the explorer closed the location kept so far stays. With neither, it is the fallback
// and a backslash, or empty for an empty fallback: a lone backslash names no container, and an
// empty location keeps every Add disabled until one is picked.
QString DefaultLocationOf(const ExplorerPlace& explorer, const QString& kept,
                          const QString& fallback);
