#pragma once

#include <QString>

struct AppState;
struct CommandTargets;

// The connect step: opens the catalogue file `path`, or asks for one in the database-file
// dialog when the path is "" or names no file, checks its version and login, and sets up the
// main window and the explorer for it. The main window's Security item, caption and command
// states are reached through the state's hooks. An empty catalogue opens the New dialog for a
// first cabinet unless `offerNewDialog` is false (the New dialog itself connects).
void Connect(AppState& state, const CommandTargets& targets, QString path,
             bool offerNewDialog = true);

// The catalogue's preparation can be shown (see CatalogueReadyToShow) or has ended (see
// CatalogueBeingPrepared): the explorer shows the catalogue that the connect step opened, or
// makes the listing that waited for the end; a damaged file is offered its repair and connected
// again, and a file closed meanwhile leaves nothing on screen.
void ShowPreparedCatalogue(AppState& state, const CommandTargets& targets);
