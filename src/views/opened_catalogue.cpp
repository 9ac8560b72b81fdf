/*
 * Remembers the catalogue path that is current at construction and compares it with the
 * application state's current path each time it is asked; an empty path never counts as current.
 */
#include "views/opened_catalogue.h"

#include "platform/message_box.h"
#include "session/app_state.h"

OpenedCatalogue::OpenedCatalogue(const AppState& state)
    : state_(state), path_(state.CurrentDbPath) {}

bool OpenedCatalogue::isCurrent() const {
    return !path_.isEmpty() && state_.CurrentDbPath == path_;
}

bool OpenedCatalogue::stillOpen(const QString& refusal) const {
    if (isCurrent())
        return true;
    platform::MsgBox(refusal + QStringLiteral(": the catalogue ") + path_ +
                         QStringLiteral(" is no longer open."),
                     platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
}

void OpenedCatalogue::follow() {
    // Until the current path changes again, isCurrent answers true here.
    path_ = state_.CurrentDbPath;
}
