#pragma once

#include "catalogue/engine_error.h"
#include "catalogue/engine_rowset.h"
#include "catalogue/engine_schema.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_vfs;

namespace engine {

class PageCheck;
class Statement;

// How long a statement waits for a lock that another program holds on the file before it is
// refused with 3260.
inline constexpr int kLockWaitMs = 5000;

// Field values of one row to write, in the order given.
using FieldValues = std::vector<std::pair<QString, QVariant>>;

// What a repair kept: the rows salvaged into each table of the fresh file, in the file's order,
// and the name the damaged original was kept under.
struct RepairReport {
    std::vector<std::pair<QString, int>> rowsKept;
    QString keptPath;
    // Tables of which nothing could be read, made again empty.
    std::vector<QString> lost;
    // Tables whose reading met damage, so that rows past it may be missing.
    std::vector<QString> damaged;
    // Rows read that lay in part on a page that failed its check, so that what was read of
    // them is not what they held: they were left out, by table (only tables with such rows).
    std::vector<std::pair<QString, int>> rowsCut;
    // The rows each table held before the repair, for the tables whose rows the damaged file
    // could still count (through an index of them that the damage spared, or their own tree).
    std::vector<std::pair<QString, qint64>> rowsBefore;
};

// What a connection tells while one of its statements waits for a lock that another program
// holds on the file: the wait has begun, one more short sleep of it is over, it has ended
// (the statement got the lock or gave up).
enum class LockWait { Begun, Step, Ended };
using LockWaitSteps = std::function<void(LockWait)>;

// One open catalogue file. Every failure is thrown as DbError.
class Database {
  public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file read-write and shared, keyed with the password. Never creates a
    // file: a missing file is 3024; a file that is not a database keyed with this password
    // (empty, plain, damaged, other key, truncated) is 3343; so is a file beside which a write
    // that was cut off left its journal when the file with the journal played back would not
    // read whole: the file and its journal are then left byte for byte as they are, for the
    // repair to keep. Where there is no room to try that on a copy, the opening fails with
    // 3026 and leaves them so too. Without `waitForLocks` a file that
    // another program holds locked fails at once with 3260 instead of being waited for, and the
    // connection goes on failing so until setWaitForLocks(true).
    static std::unique_ptr<Database> open(const QString& path, const QString& password,
                                          bool waitForLocks = true);

    // Makes a new, empty file that has no password yet; 3204 when the file exists.
    static std::unique_ptr<Database> create(const QString& path);

    // Writes a compact copy of the source into target, keyed with targetPassword. The copy is
    // built beside the target and takes its name only once it is complete.
    static void compact(const QString& sourcePath, const QString& sourcePassword,
                        const QString& targetPath, const QString& targetPassword);

    // Salvages every readable row of every table into a fresh file that takes the original's
    // name; the damaged original is kept beside it. Where the file's own schema is damaged, the
    // tables it describes before the damage are salvaged with their rows, those it describes
    // past it are made again without rows, and a table whose entry cannot be read is lost.
    // Throws 3049 and leaves the original untouched when nothing could be salvaged. The
    // original is only read, and kept with its journal as they lie: where a write that was cut
    // off left its journal beside it, the rows are salvaged from a copy of the two with the
    // journal played back (the file as its last committed write left it).
    // `finish`, when given, is handed the repaired file, opened, before it takes the original's
    // name: it may add to it, or throw to leave the original untouched after all.
    // `schema`, when given, is what the file is known to hold: its tables, fields and indexes
    // that the file's own schema lost are made again (a lost table's rows read from its root
    // page where the damaged entry still names it, else the table is made empty and reported
    // lost).
    using RepairFinish = std::function<void(Database& repaired, const RepairReport& report)>;
    static RepairReport repair(const QString& path, const QString& password,
                               const RepairFinish& finish = {},
                               const std::vector<TableDef>& schema = {});
    // True when a repair would find something to salvage: the file's own list of tables can
    // be read, at least in part, with the password. False for a file keyed with another
    // password, one of another format, or one whose first page is lost.
    static bool canSalvage(const QString& path, const QString& password);

    void close();
    bool isOpen() const { return db_ != nullptr; }
    // True once a statement on this connection met damage in the file (3343): the file is to
    // be offered the repair before it is used again.
    bool damageFound() const { return damageFound_; }
    // Another connection on the same file met damage in it: damageFound() is true from now on.
    void noteDamageFoundBeside() { damageFound_ = true; }
    // True once a statement on this connection could not read or write the file at all (a
    // medium pulled mid-write, a failing disk): its hold on the file is worth nothing now, and
    // the file is to be opened afresh before it is used again.
    bool fileLost() const { return fileLost_; }
    // True when the name the file was opened under now names another file (another program
    // moved one over it: this connection still reads and writes the old one), or another
    // catalogue was written over the file in place (a copy onto it: what the connection holds
    // of it is that of the old one, and its key does not read the new one). A write of another
    // program to the same catalogue is neither.
    bool fileReplaced() const;
    // True while a Transaction is open on this connection.
    bool inTransaction() const { return savepointDepth_ > 0; }
    const QString& path() const { return path_; }

    // Changes the password; from or to the empty password the file is rewritten.
    void changePassword(const QString& newPassword);

    // Schema.
    void appendTable(const TableDef& table);
    void appendField(const QString& table, const FieldDef& field);
    void appendIndex(const QString& table, const IndexDef& index);
    int tableCount();
    std::vector<TableInfo> tableDefs();
    TableInfo tableDef(const QString& name);

    // Rows. Values are bound as parameters.
    RowSet openRecordset(const QString& sql, const QVariantList& params = {});
    // Runs a query and hands each row to `visit` as it is stepped, for readers of many rows
    // that take only some fields of each; `visit` must not write to the file.
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const Statement& row)>& visit);
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    int execute(const QString& sql, const QVariantList& params = {});
    void insert(const QString& table, const FieldValues& values);
    int update(const QString& table, const FieldValues& values, const QString& where,
               const QVariantList& whereParams = {});

    // Whether a statement that meets another program's lock on the file waits for it to go
    // (up to the busy limit of kLockWaitMs, as from the open on) or fails at once with 3260.
    // Nothing on a closed connection.
    void setWaitForLocks(bool wait);
    // Told each time the connection has to wait for the file (work beside this connection that
    // gives way to it). Null for none.
    void setBusyNotice(void (*notice)(void*), void* context);
    // Told of each wait for another program's lock (see LockWait), on the thread that waits:
    // the program lets its windows paint meanwhile. While a wait lasts, every statement on this
    // connection from within `steps` is refused with 3260, as the engine cannot run one then.
    void setLockWaitSteps(LockWaitSteps steps);
    // True while a statement of this connection waits for another program's lock.
    bool waitingForLock() const { return waiting_; }
    // True while the program works between two looks at that lock (from within `steps`).
    bool inLockWaitStep() const { return inWaitStep_; }

    // True while a Transaction is open whose whole transaction the engine rolled back by
    // itself (on a full disk, a failing write, a lack of memory): every statement is refused
    // until the outermost Transaction ends, so an operation of many rows stops at the first.
    bool transactionUndone() const { return undone_.has_value(); }

    // Whether the journal stays beside the file between transactions, its header cleared and
    // flushed at each commit (true), or is made for each transaction and removed at its end
    // (false, as every connection opens). A cleared header is no journal to play back, to the
    // engine and to hotJournalBeside alike, so every commit is as durable either way; keeping it
    // spares a run of many short transactions the file's making, removal and the flushes of the
    // folder after each. Going back removes it. Nothing on a closed connection.
    void setJournalKept(bool kept);

    // Savepoints behind Transaction.
    void beginSavepoint();
    void releaseSavepoint();
    void rollbackSavepoint();

    sqlite3* handle() const { return db_; }

    // Work going on beside this connection on the same file, over a connection of its own: it
    // is ended before this connection closes or changes the file's password.
    void setCompanion(std::shared_ptr<void> companion) { companion_ = std::move(companion); }

  private:
    Database(sqlite3* db, QString path, QString password);
    static sqlite3* openHandle(const QString& path, int flags);
    // The opening of the file as it lies, its journal played back by the engine's first read.
    static std::unique_ptr<Database> openAsItLies(const QString& path, const QString& password,
                                                  bool waitForLocks);
    // True when a journal lies beside `path` that a write cut off left there (a hot journal,
    // which no program is writing through): the next read-write opening plays it back into the
    // file and removes it.
    static bool hotJournalBeside(const QString& path, const QString& password);
    // A copy of the file beside it with its hot journal played back into it: the file as its
    // last committed write left it; the caller removes it. Where the copy cannot be made or
    // played back (the disk full above all), throws why, the file and its journal untouched.
    static QString playedBackCopy(const QString& path, const QString& password);
    // Whether the file, once its hot journal were played back into it, would read whole: tried
    // on a played-back copy, the file and its journal left as they lie. Throws as
    // playedBackCopy does when no copy can be made: the file is then neither sound nor damaged
    // as far as anyone can tell, and the journal stays for an opening that has room.
    static bool soundOncePlayedBack(const QString& path, const QString& password);
    // The file layer that connections opened now go through (see SetFileLayerForNewConnections).
    static sqlite3_vfs* fileLayer();
    void configure();
    void checkOpen() const;
    void checkUsable() const;
    void noteFailure(const DbError& error);
    void noteUndoneTransaction();
    void noteDamage(const DbError& error);
    void noteFileIdentity();
    Statement& prepared(const QString& sql);
    // A statement compiled on this connection; a failure to compile it (damage in the file's
    // schema) is noted as a failed step's is.
    std::unique_ptr<Statement> compiled(const QString& sql);
    // The one loop every statement runs through: steps the bound statement until it is done
    // or `row`, handed each row, returns false; the statement is reset after, whatever way it
    // ends. A failure is noted (damage in the file, the file lost, a transaction the engine
    // undid by itself, which then refuses every statement until the outermost Transaction
    // ends) and thrown on, so that a statement of any kind that fails inside a savepoint
    // leaves the connection in the same state. Waits for another program's lock are told.
    // Each row is handed on only once every page read for it passed its check, and a read
    // ends only once every page it read did (see PageCheck): a row from a damaged page is
    // damage met (3343), never a row.
    void stepThrough(Statement& stmt, const std::function<bool(const Statement& row)>& row);
    void exec(const QString& sql);
    void runExec(const QString& sql);

    sqlite3* db_ = nullptr;
    QString path_;
    QString password_;
    std::unique_ptr<PageCheck> pageCheck_;  // made at the first statement, for `db_`
    std::map<QString, std::unique_ptr<Statement>> statements_;
    std::map<QString, std::unique_ptr<Statement>> insertStatements_;  // by table and field names
    int savepointDepth_ = 0;
    bool journalKept_ = false;  // see setJournalKept
    bool damageFound_ = false;
    bool fileLost_ = false;
    // The device and inode of the file the connection opened, 0 and 0 when unknown.
    quint64 fileDevice_ = 0;
    quint64 fileInode_ = 0;
    // The salt at the start of the file the connection opened (empty for a file without a
    // password): the mark of which catalogue it is.
    QByteArray fileSalt_;
    bool outerTransaction_ = false;  // the outermost level is a BEGIN, not a savepoint
    // Set when SQLite rolled the whole transaction back by itself (it does so on some I/O
    // errors and a full disk) while Transactions were still open: until the outermost one
    // ends, every statement is refused with the failure that undid it, so that nothing the
    // operation does next is written on its own, outside the transaction.
    std::optional<DbError> undone_;
    static int onBusy(void* self, int count);
    void endLockWait();
    friend class LockWaitScope;

    void (*busyNotice_)(void*) = nullptr;
    void* busyContext_ = nullptr;
    LockWaitSteps lockWaitSteps_;
    bool waiting_ = false;     // from a wait's beginning to the end of the statement
    bool inWaitStep_ = false;  // while the program works between two looks at the lock
    QElapsedTimer waitClock_;
    std::shared_ptr<void> companion_;
};

// The SQLite file layer (VFS) by name that connections opened from now on go through; the
// empty name is SQLite's default layer, which the program always uses. Fault tests put a
// failing layer under the engine with this.
void SetFileLayerForNewConnections(const QByteArray& vfsName);

// Every write of more than one row goes inside one of these: it is undone unless committed.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace engine
