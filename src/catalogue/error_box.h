#pragma once

#include "catalogue/engine_error.h"
#include "platform/error_text.h"

#include <functional>
#include <optional>

// The common error box for an engine error; line 0 where no statement line is counted, none
// for the boxes that leave the line out. Damage in the open catalogue that a command meets
// after its opening is not shown here: it goes to the route set for it (its repair question),
// so that the user is asked once and never shown the engine's words as well.
void ShowDbError(const engine::DbError& error, std::optional<int> line = 0);

// True when `error` is damage that the route set for it has dealt with; a box of a command's
// own that an engine error may fill is shown only when this is false.
bool RouteDamage(const engine::DbError& error);

// ShowDbError for a box of other parts than the number and line (`box`, made from `error`).
void ShowDbError(const engine::DbError& error, const platform::ErrorText& box);

// A write that met a full disk, in one plain sentence: `notDone` says what was not done ("the
// items were not pasted"), and the sentence adds that nothing was written and that the write
// works again once there is room. The disk is the catalogue's, or the one that holds the folder
// `folder` where a write goes into a file of its own (a backup, a new catalogue).
QString DiskFullText(const QString& notDone, const QString& folder = {});

// The box for a failed write: a full disk says DiskFullText (critical icon, OK) and returns
// true; any other error is left to the caller and false is returned.
bool ShowDiskFull(const engine::DbError& error, const QString& notDone, const QString& folder = {});

// The box for a failed write of the catalogue: a full disk in plain words (ShowDiskFull), any
// other error in the common error box, as ShowDbError shows it.
void ShowWriteError(const engine::DbError& error, const QString& notDone,
                    std::optional<int> line = 0);
void ShowWriteError(const engine::DbError& error, const QString& notDone,
                    const platform::ErrorText& box);

// Where damage that a command met goes instead of the error box: the route returns true when
// it has dealt with `error`. One route at a time, set by `owner` (the program's state, which
// holds the connection); it is dropped with that owner, and a route of another owner is kept.
using DamageRoute = std::function<bool(const engine::DbError& error)>;
void SetDamageRoute(const void* owner, DamageRoute route);
void DropDamageRoute(const void* owner);
// The owner of the route set, nullptr when none is.
const void* DamageRouteOwner();
