#pragma once

#include <QString>

struct AppState;

// The catalogue whose items a Properties dialog shows. Once that catalogue is no longer the
// current one (its file went away and it was closed, say), there is nowhere to save the edits
// to, and its identifiers name nothing in any other catalogue: a save then tells the user so
// instead of doing nothing without a word.
class OpenedCatalogue {
  public:
    explicit OpenedCatalogue(const AppState& state);

    // True while the catalogue is still the current one; otherwise shows why nothing can be
    // saved and answers false.
    bool stillOpen() const;

  private:
    const AppState& state_;
    QString path_;
};
