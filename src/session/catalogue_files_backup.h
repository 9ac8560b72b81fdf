#pragma once

#include <QString>

struct AppState;

// The backup command's copy: compacts the open catalogue into `target`, the file chosen in the
// catalogue file dialog, which it replaces once the copy is complete. Nothing is done when no
// file was chosen or the chosen one is the catalogue itself. A failure is told in a message
// box, and the catalogue stays current and usable.
void BackupCatalogue(AppState& state, const QString& target);
