#pragma once

#include "operations/subtree_rows.h"

#include <QString>
#include <QStringList>

#include <optional>

struct AppState;

// Where the registered file of an item that is deleted with its file can be reached now: on
// its drive, or, on a removable drive, once the user has mounted its medium. nullopt when it
// cannot be reached: the item is then kept, and unless the user gave up on the medium the
// reason is added to `reports`.
std::optional<QString> ReachRegisteredFile(const AppState& state, const SubtreeRow& item,
                                           QStringList& reports);

// The reports of an item kept because its file could not be found, or not deleted.
QString FileMissingReport(const SubtreeRow& item, const QString& path);
QString FileNotDeletedReport(const SubtreeRow& item, const QString& path);
