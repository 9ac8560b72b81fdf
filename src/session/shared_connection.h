#pragma once

#include "catalogue/tree_nodes.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

struct AppState;

namespace engine {
class Database;
class DbError;
struct RepairReport;
class DbError;
}  // namespace engine

// The one routine that opens, reuses, switches, repairs and drops the shared connection.
// Returns the open database of `path`, which is then the current catalogue, or nullptr when
// there is none; the reason has then already been shown. The handle stays valid until the next
// call that switches, releases or closes the connection; callers never close it.
engine::Database* GetDatabase(AppState& state, const QString& path);

// GetDatabase for work that must never hold up the window (the wake-up timer's tick): a file
// that has to be opened while another program holds it locked is not waited for. That gives
// nullptr at once, without a word, and sets `busy`; the caller tries again later.
engine::Database* GetDatabaseUnlessBusy(AppState& state, const QString& path, bool& busy);

// True when `error` is damage in the shared connection's file that a read met, which is to be
// asked about as its repair.
bool IsDamageMet(const AppState& state, const engine::DbError& error);

// A failure that a read of the shared connection's file met. Damage in the file is asked
// about once: its repair question comes now, with no error box before it, and a repair lets
// the windows show the repaired file (`hooks.catalogueRepaired`). True when `error` was such
// damage and so has been dealt with; the caller tells of any other failure.
bool AskRepairOfDamageMet(AppState& state, const engine::DbError& error);

// AskRepairOfDamageMet, and any other failure shown in the catalogue's error box.
void ShowReadFailure(AppState& state, const engine::DbError& error);

// Runs `read` on the shared connection's database. Damage that it meets is asked about once,
// as its repair, and the repaired file is read again, so that what a window shows is what that
// file holds; any other failure is shown. False when nothing was read: the reason has been told,
// or the repair declined. `read` leaves what it fills whole at every pass.
bool ReadRepairingDamage(AppState& state, const std::function<void(engine::Database&)>& read);

// From how many rows of Object on a catalogue counts as large: opening one that lacks speed
// indexes builds those that the explorer's first showing needs and leaves the others to a
// build in the background. Tests make small catalogues large with the setter.
qint64 LargeCatalogueRows();
void SetLargeCatalogueRows(qint64 rows);

// To be called once the shared connection was closed and dropped: the note in the status bar
// of a background build that ended with it goes.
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

// The text of the question asked when a file's format cannot be read.
QString RepairQuestionText(const QString& path);

// The text of the box shown after a repair: the rows kept in each table, the cabinets and
// folders made again for rows whose own were lost, and where the damaged original was kept.
QString RepairReportText(const engine::RepairReport& report, int containersMade = 0);

// The text of the box shown when the open catalogue's name was found to name another file
// than the one the connection holds (another program moved or copied a file over it).
QString ReplacedFileText(const QString& path);

// The text of the box shown for a file that nothing of can be read with the database password,
// so that no repair could salvage anything.
QString UnreadableFileText(const QString& path);

// What the user is told when a repair could not be made for lack of space on the disk that
// holds the catalogue (the repaired file is built beside it): the file is as it was, and the
// repair is offered again at its next opening.
QString RepairDiskFullText(const QString& path);

// The status bar's note when the speed indexes could not all be built at an opening.
QString IndexesNotBuiltText(const engine::DbError& error);
