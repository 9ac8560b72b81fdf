#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct AppState;

// The media labels recorded in the tables, in order, for the volume name (a "*" in it is a
// pattern); none when no catalogue path is given, empty without a connection. With an empty
// volume name that finds nothing in a table, the volume name becomes "*" for that table, the
// ones after it and the caller. Each label is offered trimmed and once.
std::optional<QStringList> GetDistinctLabels(AppState& state, const QString& catalogPath,
                                             QString& volumeName, const QStringList& tables);
