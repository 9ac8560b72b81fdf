#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct AppState;

// The status pass of a large catalogue (see UpdateStatuses) and its reading of the due items,
// run on a thread and over a connection of its own while the program's thread lets its windows
// paint and its timers run: a pass that reads and writes tens of thousands of rows would
// otherwise hold the window for seconds. The user's input waits as under any modal wait, and is
// handled once the pass is done; a write of another connection meanwhile is waited for, or
// waits, and the pass reads its rows again when one came between its reading and its writing.
// A close of the file meanwhile (the main window closed) closes the shared connection at once:
// the pass's own connection commits the whole pass first and is let go after it. The
// connection is kept for the next pass on the same file, and let go when the catalogue changes.

// Whether the pass on the current catalogue goes beside the event loop: its table is large
// (LargeCatalogueRows), and the shared connection has no transaction open, which the pass's
// own connection would wait for.
bool StatusPassGoesBeside(AppState& state);

// UpdateStatuses on the current catalogue beside the event loop; nothing when no connection
// of its own could be opened (the caller then runs the pass itself). A failure is thrown on
// as UpdateStatuses throws it; damage met is noted on the shared connection. Without
// `waitForLocks` a lock of another program is given up on at once.
std::optional<std::vector<std::int32_t>> UpdateStatusesBeside(AppState& state, const QString& type,
                                                              const QDateTime& now,
                                                              bool waitForLocks);

// DueTexts of the current catalogue beside the event loop, as UpdateStatusesBeside runs the
// pass; nothing when no connection of its own could be opened.
std::optional<QStringList> DueTextsBeside(AppState& state, const QString& type,
                                          const QDateTime& now, bool waitForLocks);

// The connection kept for the passes, when one is open (tests look at it).
bool StatusPassConnectionOpen();
