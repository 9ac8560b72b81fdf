#pragma once

#include "catalogue/engine_database.h"
#include "session/large_file_preparation.h"
#include "session/opening_from.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct AppState;

namespace engine {
struct RepairReport;
}  // namespace engine

// The shared connection: the one open database of the current catalogue, which every window
// reads and writes through (see GetDatabase), with what goes with it, the background
// preparation of a large file among them. Held by the program-wide state as its CurrentDb; read
// like a pointer to the database, nullptr while none is open.
class SharedConnection {
  public:
    explicit SharedConnection(AppState& state);
    ~SharedConnection();
    SharedConnection(const SharedConnection&) = delete;
    SharedConnection& operator=(const SharedConnection&) = delete;

    engine::Database* get() const { return db_.get(); }
    engine::Database* operator->() const { return db_.get(); }
    engine::Database& operator*() const { return *db_; }
    explicit operator bool() const { return db_ != nullptr; }
    friend bool operator==(const SharedConnection& connection, std::nullptr_t) {
        return !connection.db_;
    }

    // Takes `db`, just opened, as the current database.
    void hold(std::unique_ptr<engine::Database> db);
    // Closes and drops the database, whatever its closing meets, and ends what went with it:
    // no note of its preparation, nor a tree that the preparation read, outlives it (see
    // SharedConnectionClosed). The current path stays as it is.
    void close();

    // From how many rows of Object on a catalogue counts as large: opening one that lacks speed
    // indexes builds those that the explorer's first showing needs and leaves the others to a
    // build in the background. Tests make small catalogues large with the setter.
    qint64 largeCatalogueRows() const;
    void setLargeCatalogueRows(qint64 rows);

    // Whether a login is asked for now where none was when the connection was taken or its
    // rows last noted, as another program (or a copy of this catalogue with the same key
    // written over it) leaves them: such a catalogue is shown only once its login is given.
    // Read only when another connection has written since the last look; a failure to read is
    // no change (the read that meets it tells it).
    bool loginChangedMeanwhile();
    // Notes the login rows as they are now: after this program wrote them itself.
    void noteLoginRows();

    // The state of the background build on the database (see large_file_preparation.h); it
    // lives as long as the program-wide state, so that what a build posted can tell whether
    // its build is still the running one.
    const std::shared_ptr<LargeFilePreparation>& preparation() const { return preparation_; }

  private:
    // Made before the database, and so dropped after it and the build that goes with it.
    std::shared_ptr<LargeFilePreparation> preparation_;
    std::unique_ptr<engine::Database> db_;
    // The engine's count of other connections' commits at the last look at the login rows,
    // and the rows then (none when they could not be read).
    qint64 loginLookedAt_ = -1;
    std::optional<QString> loginRows_;
    // The file's last change and size at that look.
    std::optional<std::pair<qint64, qint64>> fileChangeSeen_;
};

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

// The text of the question asked when a file's format cannot be read.
QString RepairQuestionText(const QString& path);

// The text of the box shown after a repair: the rows kept in each table, the cabinets and
// folders made again for rows whose own were lost, whether the login could not be kept (see
// CatalogueRepairReport::loginLost), and where the damaged original was kept.
QString RepairReportText(const engine::RepairReport& report, int containersMade = 0,
                         bool loginLost = false);

// The text of the box shown when the open catalogue's name was found to name another file
// than the one the connection holds (another program moved or copied a file over it), which
// is `openedAgain` or left for the user to open.
QString ReplacedFileText(const QString& path, bool openedAgain = false);

// Lets go of the shared connection, whose file was found replaced (Database::fileReplaced),
// and says so: the windows close as for a vanished file, and the file now under the name is
// opened again (OpenAgainAsAnOpeningDoes).
void LetGoOfReplacedCatalogue(AppState& state);

// Hands `path`, closed, to the connect step (`hooks.connectCatalogue`), from the event loop:
// it is opened as an opening opens a catalogue, its version checked and its login asked. The
// windows of what was open have been closed by the caller. Nothing where no connect step is
// set, or where a catalogue is current by then.
void OpenAgainAsAnOpeningDoes(AppState& state, const QString& path);

// The text of the box shown for a file that nothing of can be read with the database password,
// so that no repair could salvage anything.
QString UnreadableFileText(const QString& path);

// What the user is told when a repair could not be made for lack of space on the disk that
// holds the catalogue (the repaired file is built beside it): the file is as it was, and the
// repair is offered again at its next opening.
QString RepairDiskFullText(const QString& path);

// What the user is told when a catalogue could not be opened for lack of space on its disk
// (a journal that a cut-off write left beside it is played back only once a copy has shown
// what it gives): the file, and any such journal, are as they were.
QString OpeningDiskFullText(const QString& path);
