#pragma once

#include "catalogue/tree_nodes.h"
#include "session/opening_from.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How soon a call that came during a wait for another program's lock is tried again.
constexpr int kAfterLockWaitMs = 20;

struct AppState;
class BackgroundIndexBuild;

namespace engine {
class Database;
class DbError;
}  // namespace engine

// What a preparation read beside its indexes (see TakePreparedTree, PreparedCabinetRows).
struct PreparedReads;

// What the shared connection keeps of its background build: while one runs, how many of the
// reminders' indexes it has still to make, whether the opening still waits for it (see
// CatalogueBeingPrepared) and whether its reads are done (see CatalogueReadyToShow). Each
// build has a number of its own, so that a call it posted is known for its own once it comes.
struct LargeFilePreparation {
    struct Running {
        const engine::Database* db = nullptr;
        std::weak_ptr<BackgroundIndexBuild> build;
        int reminderIndexesLeft = 0;
        bool preparing = false;
        int generation = 0;
        std::shared_ptr<PreparedReads> reads;
        bool readsDone = false;
    };

    explicit LargeFilePreparation(AppState& owner) : state(owner) {}

    AppState& state;
    Running running;
    int buildsStarted = 0;
    // From how many rows of Object on a catalogue counts as large.
    qint64 largeCatalogueRows = 100000;
};

// Builds the speed indexes that `db`, just opened, lacks. That takes seconds on a large file:
// the hourglass shows from the start, and a note in the status bar counts the indexes once the
// work has lasted a second, or from the start when the table is large enough for that. A large
// file that lacks the indexes that the explorer's first showing needs is prepared in the
// background, those first (see CatalogueBeingPrepared): true then. Of a large file that has
// them, the others are built in the background while the user works (the note keeps counting
// them). An opening by the user paints the window with the note while the indexes are built
// here; one from the timer lets no events run. `refuse` is asked before anything is built,
// except of a file that is prepared: nothing is built when it says so. Damage met reaches the
// caller as engine::DbError; any other failure is noted in the status bar.
bool BuildSpeedIndexes(AppState& state, engine::Database& db, OpeningFrom from,
                       const std::function<bool()>& refuse);

// To be called once the shared connection was closed and dropped (SharedConnection::close
// does): the note in the status bar of a background build that ended with it goes, with what
// the build read.
void SharedConnectionClosed(AppState& state);

// True while the shared connection's file is being prepared: the first opening of a large file
// that lacks the indexes of the explorer's listings builds them, and checks the file's
// identifiers, in the background while the window goes on answering (a note in the status bar
// counts the indexes). Until then nothing else writes the catalogue, and nothing reads it but
// the explorer's showing of what the preparation read (see CatalogueReadyToShow): each other
// read would wait seconds for the whole table, in the window's thread. Its end is told to
// `hooks.cataloguePrepared`, from the event loop, once the file is ready, found damaged (the
// repair is offered at its next use) or closed for an identifier the program cannot hold.
bool CatalogueBeingPrepared(const AppState& state);

// True unless the shared connection's file is being prepared and its reads beside the indexes
// (the tree, the rows of the cabinets, the identifiers' check) are not done yet. Once they are,
// which is told to `hooks.catalogueReadyToShow`, the explorer shows the tree and lists the
// cabinets from what they read, while the indexes of the other listings are still being built.
bool CatalogueReadyToShow(const AppState& state);

// The tree of cabinets and folders that the preparation of the shared connection's file read
// beside its indexes, for the explorer's first showing of it; given once, and only for `db`
// from the end of those reads to the end of the preparation (`hooks.cataloguePrepared`
// included), while nothing writes. Empty otherwise: the tree is then read as always.
std::optional<std::vector<TreeNodeRow>> TakePreparedTree(const AppState& state,
                                                         const engine::Database& db);

// While `db` is being prepared and its reads are done: the row numbers of the rows directly
// inside the cabinet keyed `key`, from which it is listed (see ReadContainerRows). Empty for
// any other container, or for a cabinet of more rows than a listing by row number serves:
// the container is then listed once the preparation has ended.
std::optional<std::vector<qint64>> PreparedCabinetRows(const AppState& state,
                                                       const engine::Database& db,
                                                       const QString& key);

// True while the background build on the shared connection has still to make the indexes that
// the reminders' and to-dos' queries read. Until then each of those queries would read the
// whole table, seconds at a million items, in the window's thread: the ticker waits for them.
bool ReminderIndexesBeingBuilt(const AppState& state);

// The status bar's note when the speed indexes could not all be built at an opening.
QString IndexesNotBuiltText(const engine::DbError& error);
