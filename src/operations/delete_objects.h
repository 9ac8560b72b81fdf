#pragma once

#include "session/selected_object.h"

#include <vector>

struct AppState;

// Deletes the entries of a collected selection from the current catalogue, optionally with
// their registered files (once the user, told which files go, says so), and brings the open
// windows up to date: the deleted rows leave the
// lists and the reminder windows, deleted containers leave the tree, and the explorer lists
// the container it showed, or the nearest one above it that is still there.
void DeleteObjects(AppState& state, const std::vector<SelectedObject>& selection, bool deleteFiles);
