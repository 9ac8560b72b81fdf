#pragma once

#include <QString>

struct AppState;

// The catalogue a window was opened on (a Properties dialog, the Search window). Once that
// catalogue is no longer the current one (its file went away and it was closed, say), there is
// nowhere to save edits to nor anything to search, and its identifiers name nothing in any
// other catalogue: the window then tells the user so instead of doing nothing without a word,
// or showing an empty result as if the catalogue held nothing.
class OpenedCatalogue {
  public:
    explicit OpenedCatalogue(const AppState& state);

    // True while the catalogue is still the current one; otherwise shows why nothing can be
    // saved (or, with `refusal`, what cannot be done) and answers false.
    bool stillOpen(const QString& refusal = QStringLiteral("The changes cannot be saved")) const;
    // The same question asked without a word.
    bool isCurrent() const;

    // Takes the current catalogue as the window's own, once the window has read what it shows
    // from it afresh.
    void follow();

  private:
    const AppState& state_;
    QString path_;
};
