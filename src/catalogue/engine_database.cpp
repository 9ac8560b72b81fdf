#include "catalogue/engine_database.h"

#include "catalogue/derived_key.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"
#include "catalogue/engine_page_check.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/engine_statement.h"

#include <QFileInfo>

#include <chrono>
#include <thread>

#include <sqlcipher/sqlite3.h>

#include <sys/stat.h>

namespace engine {

namespace {

const QString kEngineSource = QStringLiteral("Engine.DBEngine");
const QString kDatabaseSource = QStringLiteral("Engine.Database");
constexpr int kBusyTimeoutMs = kLockWaitMs;
// The sleep between two looks at a lock another program holds: short, so that a lock let go
// is taken at once (the build beside the connection gives way for as long as it is asked).
constexpr std::chrono::milliseconds kLockWaitStep(2);
constexpr size_t kStatementCacheLimit = 64;

QByteArray& fileLayerName() {
    static QByteArray name;
    return name;
}

DbError unreadable(const QString& path) {
    return DbError(errc::Unreadable, QStringLiteral("Unrecognized database format '%1'.").arg(path),
                   kEngineSource);
}

// Keys the connection to the file at `path`: with the key derived for the file's salt where
// `derived` (kept for the run, so that a file opened again is keyed at once), else with the
// passphrase, from which the engine derives the same key itself.
void keyHandle(sqlite3* db, const QString& password, const QString& path, bool derived = true) {
    if (password.isEmpty())
        return;
    const QByteArray passphrase = password.toUtf8();
    const QByteArray text = derived ? KeyTextFor(passphrase, path) : passphrase;
    const int rc = sqlite3_key(db, text.constData(), int(text.size()));
    if (rc != SQLITE_OK)
        throw ErrorFromSqlite(db, rc, kEngineSource);
}

qint64 pragmaNumber(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    qint64 value = -1;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw ErrorFromSqlite(db, rc, kEngineSource);
    return value;
}

// Reads the first row of every table, so that damage to a table's first pages (its root page
// above all) is found by the opening, which offers the repair, rather than by a later listing.
void readFirstRows(sqlite3* db) {
    std::vector<QString> tables;
    {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db,
                                    "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                    "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                    -1, &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(stmt)) != SQLITE_ROW)
                break;
            tables.push_back(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw ErrorFromSqlite(db, rc, kEngineSource);
    }
    for (const QString& table : tables) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(QuoteIdentifier(table)).toUtf8();
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw ErrorFromSqlite(db, rc, kEngineSource);
    }
}

// The KEY of an ATTACH as a text: a Null key would make SQLCipher take the main file's key, so
// the empty password (no encryption) is bound as the empty text.
QString attachKey(const QString& password) {
    return password.isNull() ? QStringLiteral("") : password;
}

// ATTACH opens a file with the flags of the main one, and a file that open() opened may not be
// created; SQLite takes an empty file for a new database, so the copy is made empty first.
void makeEmptyFile(const QString& path, const QString& source) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(
            errc::General,
            QStringLiteral("The file '%1' could not be written: %2").arg(path, file.errorString()),
            source);
}

// Removes a copy that was not finished, with the journal that a write which failed on the way
// may have left beside it.
void removeUnfinished(const QString& copy) {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
}

}  // namespace

// Ends the connection's wait for a lock, if one began, when the statement that waited is done.
class LockWaitScope {
  public:
    explicit LockWaitScope(Database& db) : db_(db) {}
    ~LockWaitScope() { db_.endLockWait(); }
    LockWaitScope(const LockWaitScope&) = delete;
    LockWaitScope& operator=(const LockWaitScope&) = delete;

  private:
    Database& db_;
};

void SetFileLayerForNewConnections(const QByteArray& vfsName) {
    fileLayerName() = vfsName;
}

sqlite3_vfs* Database::fileLayer() {
    const QByteArray& layer = fileLayerName();
    return sqlite3_vfs_find(layer.isEmpty() ? nullptr : layer.constData());
}

Database::Database(sqlite3* db, QString path, QString password)
    : db_(db), path_(std::move(path)), password_(std::move(password)) {}

Database::~Database() {
    close();
}

sqlite3* Database::openHandle(const QString& path, int flags) {
    sqlite3* db = nullptr;
    const QByteArray& layer = fileLayerName();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags,
                                   layer.isEmpty() ? nullptr : layer.constData());
    if (rc != SQLITE_OK) {
        const DbError error = ErrorFromSqlite(db, rc, kEngineSource, path);
        sqlite3_close(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    // Before anything is read: a file that another writer holds for a moment is waited for,
    // from the very first read on, as every later operation waits.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

std::unique_ptr<Database> Database::open(const QString& path, const QString& password,
                                         bool waitForLocks) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw DbError(errc::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                      kEngineSource);
    // SQLite takes an empty file for a new database; here it is a file that lost its contents.
    if (info.size() == 0)
        throw unreadable(path);
    // The engine plays a hot journal back into the file at its first read and removes it, so a
    // damaged file would be changed before the user is asked about its repair.
    if (hotJournalBeside(path, password) && !soundOncePlayedBack(path, password))
        throw unreadable(path);
    return openAsItLies(path, password, waitForLocks);
}

std::unique_ptr<Database> Database::openAsItLies(const QString& path, const QString& password,
                                                 bool waitForLocks) {
    // The salt is read apart from the engine's own reading of the file, so a file that another
    // program put in its place in between would not fit the key derived for the old one: a file
    // that does not read under the derived key is tried once more under the passphrase.
    for (const bool derived : {true, false}) {
        sqlite3* db = openHandle(path, SQLITE_OPEN_READWRITE);
        if (!waitForLocks)
            sqlite3_busy_timeout(db, 0);
        std::unique_ptr<Database> result(new Database(db, path, password));
        result->setWaitForLocks(waitForLocks);
        try {
            keyHandle(db, password, path, derived);
            // SQLite reads nothing until the first statement, so read now to learn whether the
            // key fits and the file is a database at all.
            pragmaNumber(db, "SELECT count(*) FROM sqlite_master");
            const qint64 pageSize = pragmaNumber(db, "PRAGMA page_size");
            const qint64 pageCount = pragmaNumber(db, "PRAGMA page_count");
            const qint64 fileSize = QFileInfo(path).size();
            if (pageSize <= 0 || fileSize % pageSize != 0 || fileSize < pageSize * pageCount)
                throw unreadable(path);
            readFirstRows(db);
            result->configure();
            result->noteFileIdentity();
        } catch (const DbError& error) {
            result->close();
            if (error.number() != errc::Unreadable)
                throw;
            if (!derived || password.isEmpty())
                throw unreadable(path);
            continue;
        }
        return result;
    }
    throw unreadable(path);
}

std::unique_ptr<Database> Database::create(const QString& path) {
    if (QFileInfo::exists(path))
        throw DbError(errc::FileExists, QStringLiteral("Database '%1' already exists.").arg(path),
                      kEngineSource);
    sqlite3* db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::unique_ptr<Database> result(new Database(db, path, QString()));
    result->setWaitForLocks(true);
    try {
        result->configure();
        // Write the header now, so that the file exists as a database from this point on.
        result->exec(QStringLiteral("PRAGMA user_version = 1"));
    } catch (...) {
        result->close();
        QFile::remove(path);
        throw;
    }
    return result;
}

void Database::configure() {
    // A rollback journal works on network shares, where WAL does not.
    exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // A commit ends with the journal's removal; only EXTRA flushes the folder after it, so that
    // a power cut seconds after a commit does not bring the journal back to undo it.
    exec(QStringLiteral("PRAGMA synchronous = EXTRA"));
    // A page cache that holds a large catalogue's working set (taken only as pages are read):
    // searches then decrypt the file once, and one operation's writes stay in memory until
    // they are committed.
    exec(QStringLiteral("PRAGMA cache_size = -65536"));
    RegisterPatternFunction(db_);
    RegisterFoldFunction(db_);
}

void Database::setJournalKept(bool kept) {
    if (!db_)
        return;
    exec(kept ? QStringLiteral("PRAGMA journal_mode = PERSIST")
              : QStringLiteral("PRAGMA journal_mode = DELETE"));
    journalKept_ = kept;
}

void Database::close() {
    endLockWait();
    companion_.reset();
    statements_.clear();
    insertStatements_.clear();
    pageCheck_.reset();
    undone_.reset();
    if (db_) {
        // A kept journal would outlast the connection; its header is cleared, so whether it
        // goes or not the file reads the same.
        if (journalKept_)
            sqlite3_exec(db_, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        journalKept_ = false;
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Database::checkOpen() const {
    if (!db_)
        throw DbError(errc::NotOpen, QStringLiteral("Object invalid or no longer set."),
                      kDatabaseSource);
}

void Database::checkUsable() const {
    checkOpen();
    if (undone_)
        throw *undone_;
    // Asked from within the wait of one of its own statements (the windows painting, a timer):
    // the engine cannot run another statement on the connection then.
    if (inWaitStep_)
        throw DbError(errc::Locked,
                      QStringLiteral("The file is in use: the catalogue waits for another "
                                     "program that is writing to it."),
                      kDatabaseSource);
}

void Database::noteDamage(const DbError& error) {
    if (error.number() == errc::Unreadable)
        damageFound_ = true;
    if (error.lostTheFile())
        fileLost_ = true;
}

void Database::noteFileIdentity() {
    // Taken once the file has been read: the file that the connection holds now.
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0) {
        fileDevice_ = quint64(st.st_dev);
        fileInode_ = quint64(st.st_ino);
    }
    fileSalt_ = password_.isEmpty() ? QByteArray() : SaltAsItLies(path_).value_or(QByteArray());
}

bool Database::fileReplaced() const {
    struct stat st {};
    if (fileInode_ == 0 || ::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return false;
    if (quint64(st.st_dev) != fileDevice_ || quint64(st.st_ino) != fileInode_)
        return true;
    // Another catalogue written over this one in place (a copy onto it, a restore) keeps the
    // inode but brings its own salt, which no write through the engine changes: the key this
    // connection holds no longer reads it. A file cut shorter than a salt is no longer this
    // one either.
    if (fileSalt_.isEmpty())
        return false;
    const std::optional<QByteArray> salt = SaltAsItLies(path_);
    return salt && *salt != fileSalt_;
}

void Database::noteFailure(const DbError& error) {
    noteDamage(error);
    if (savepointDepth_ > 0 && !undone_ && db_ && sqlite3_get_autocommit(db_))
        undone_ = error;
}

void Database::noteUndoneTransaction() {
    // A failure that reached the caller some other way (a statement stepped outside this
    // class) may have ended the transaction as well: its savepoints are gone with it, and
    // naming them would only fail with words that tell the user nothing.
    if (savepointDepth_ > 0 && !undone_ && db_ && sqlite3_get_autocommit(db_))
        undone_ = DbError(errc::General,
                          QStringLiteral("The operation was undone by the database engine after "
                                         "a failed write."),
                          kDatabaseSource);
}

void Database::exec(const QString& sql) {
    checkUsable();
    runExec(sql);
}

void Database::runExec(const QString& sql) {
    checkOpen();
    const LockWaitScope waited(*this);
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const DbError error = ErrorFromSqlite(db_, rc, kDatabaseSource);
        noteFailure(error);
        throw error;
    }
}

Statement& Database::prepared(const QString& sql) {
    checkUsable();
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return *found->second;
    if (statements_.size() >= kStatementCacheLimit)
        statements_.clear();
    return *statements_.emplace(sql, compiled(sql)).first->second;
}

std::unique_ptr<Statement> Database::compiled(const QString& sql) {
    // Reading the schema to prepare may wait for the file too.
    const LockWaitScope waited(*this);
    try {
        return std::make_unique<Statement>(db_, sql, kDatabaseSource);
    } catch (const DbError& error) {
        noteDamage(error);
        throw;
    }
}

void Database::stepThrough(Statement& stmt, const std::function<bool(const Statement& row)>& row) {
    const LockWaitScope waited(*this);
    if (!pageCheck_)
        pageCheck_ = std::make_unique<PageCheck>(db_);
    struct Ended {
        PageCheck& check;
        ~Ended() { check.end(); }
    } ended{*pageCheck_};
    const auto checked = [&](int rc) {
        if (rc != SQLITE_OK)
            throw ErrorFromSqlite(db_, rc, kDatabaseSource);
    };
    try {
        checked(pageCheck_->begin(stmt.handle()));
        while (stmt.step()) {
            checked(pageCheck_->look());
            if (row && !row(stmt))
                break;
        }
        // A row left out by the read's own test (a search's pattern) may have been tested on
        // a damaged page as well.
        checked(pageCheck_->look());
    } catch (const DbError& error) {
        stmt.reset();
        noteFailure(error);
        throw;
    } catch (...) {
        stmt.reset();
        throw;
    }
    stmt.reset();
}

void Database::changePassword(const QString& newPassword) {
    checkOpen();
    companion_.reset();
    if (!password_.isEmpty() && !newPassword.isEmpty()) {
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db_, key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            throw ErrorFromSqlite(db_, rc, kDatabaseSource);
        password_ = newPassword;
        noteFileIdentity();
        return;
    }
    // SQLCipher cannot switch encryption on or off in place: write an exported copy under
    // the new key and put it in the file's place once it is complete.
    const QString copy = TemporaryPathBeside(path_);
    try {
        makeEmptyFile(copy, kDatabaseSource);
        Statement attach(db_, QStringLiteral("ATTACH DATABASE ? AS rekeyed KEY ?"),
                         kDatabaseSource);
        attach.bind({copy, attachKey(newPassword)});
        attach.step();
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    try {
        exec(QStringLiteral("PRAGMA rekeyed.synchronous = EXTRA"));
        exec(QStringLiteral("SELECT sqlcipher_export('rekeyed')"));
        exec(QStringLiteral("DETACH DATABASE rekeyed"));
    } catch (...) {
        sqlite3_exec(db_, "DETACH DATABASE rekeyed", nullptr, nullptr, nullptr);
        removeUnfinished(copy);
        throw;
    }
    const QString path = path_;
    close();
    ReplaceFile(copy, path);
    db_ = openHandle(path, SQLITE_OPEN_READWRITE);
    path_ = path;
    password_ = newPassword;
    keyHandle(db_, password_, path_);
    configure();
    // The copy under the new key took the file's name: it is the file held from now on.
    noteFileIdentity();
}

void Database::compact(const QString& sourcePath, const QString& sourcePassword,
                       const QString& targetPath, const QString& targetPassword) {
    if (SameFile(sourcePath, targetPath))
        throw DbError(errc::General, QStringLiteral("A database can't be compacted into itself."),
                      kEngineSource);
    std::unique_ptr<Database> source = open(sourcePath, sourcePassword);
    const QString copy = TemporaryPathBeside(targetPath);
    try {
        makeEmptyFile(copy, kEngineSource);
        Statement attach(source->db_, QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"),
                         kEngineSource);
        attach.bind({copy, attachKey(targetPassword)});
        attach.step();
        source->exec(QStringLiteral("PRAGMA compacted.synchronous = EXTRA"));
        source->exec(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        source->exec(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        source->close();
        removeUnfinished(copy);
        throw;
    }
    source->close();
    ReplaceFile(copy, targetPath);
}

void Database::appendTable(const TableDef& table) {
    Transaction transaction(*this);
    exec(CreateTableSql(table));
    for (const IndexDef& index : table.indexes)
        exec(CreateIndexSql(table.name, index));
    transaction.commit();
}

void Database::appendField(const QString& table, const FieldDef& field) {
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
             .arg(QuoteIdentifier(table), ColumnSql(field, false)));
}

void Database::appendIndex(const QString& table, const IndexDef& index) {
    exec(CreateIndexSql(table, index));
}

int Database::tableCount() {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                 "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
        .toInt();
}

std::vector<TableInfo> Database::tableDefs() {
    const RowSet tables =
        openRecordset(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    std::vector<TableInfo> result;
    for (const auto& row : tables.rows()) {
        TableInfo info;
        info.name = row[0].toString();
        const QString tableSql = row[1].toString();
        // Table names come from the file's own catalogue and are quoted; PRAGMA takes no
        // bound parameters.
        const RowSet columns =
            openRecordset(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(info.name)));
        for (int i = 0, name = columns.fieldIndex(QStringLiteral("name")),
                 type = columns.fieldIndex(QStringLiteral("type"));
             i < columns.recordCount(); ++i) {
            const auto& column = columns.rows()[size_t(i)];
            info.fields.push_back(FieldFromDeclaration(column[size_t(name)].toString(),
                                                       column[size_t(type)].toString(), tableSql));
        }
        const QString prefix = info.name + QLatin1Char('.');
        const RowSet indexes =
            openRecordset(QStringLiteral("PRAGMA index_list(%1)").arg(QuoteIdentifier(info.name)));
        const int nameField = indexes.fieldIndex(QStringLiteral("name"));
        const int uniqueField = indexes.fieldIndex(QStringLiteral("unique"));
        for (const auto& index : indexes.rows()) {
            const QString stored = index[size_t(nameField)].toString();
            if (!stored.startsWith(prefix, Qt::CaseInsensitive))
                continue;  // the engine's own speed indexes and automatic ones
            IndexDef def;
            def.name = stored.mid(prefix.size());
            def.unique = index[size_t(uniqueField)].toInt() != 0;
            const RowSet fields =
                openRecordset(QStringLiteral("PRAGMA index_info(%1)").arg(QuoteIdentifier(stored)));
            const int fieldName = fields.fieldIndex(QStringLiteral("name"));
            for (const auto& field : fields.rows())
                def.fields << field[size_t(fieldName)].toString();
            // index_list gives the newest index first
            info.indexes.insert(info.indexes.begin(), def);
        }
        result.push_back(std::move(info));
    }
    return result;
}

TableInfo Database::tableDef(const QString& name) {
    for (TableInfo& info : tableDefs()) {
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info;
    }
    throw DbError(errc::NoSuchTable,
                  QStringLiteral("Item '%1' not found in this collection.").arg(name),
                  kDatabaseSource);
}

RowSet Database::openRecordset(const QString& sql, const QVariantList& params) {
    QStringList names;
    const Statement& stmt = prepared(sql);
    for (int i = 0; i < stmt.columnCount(); ++i)
        names << stmt.columnName(i);
    std::vector<std::vector<QVariant>> rows;
    forEachRow(sql, params, [&](const Statement& row) {
        std::vector<QVariant> values;
        values.reserve(size_t(names.size()));
        for (int i = 0; i < names.size(); ++i)
            values.push_back(row.column(i));
        rows.push_back(std::move(values));
    });
    return RowSet(std::move(names), std::move(rows));
}

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<void(const Statement& row)>& visit) {
    Statement& stmt = prepared(sql);
    stmt.bind(params);
    stepThrough(stmt, [&](const Statement& row) {
        visit(row);
        return true;
    });
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Statement& stmt = prepared(sql);
    stmt.bind(params);
    QVariant value;
    stepThrough(stmt, [&](const Statement& row) {
        value = row.column(0);
        return false;
    });
    return value;
}

int Database::execute(const QString& sql, const QVariantList& params) {
    Statement& stmt = prepared(sql);
    stmt.bind(params);
    const int changesBefore = sqlite3_total_changes(db_);
    stepThrough(stmt, {});
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE that ran; a statement
    // that changed no rows (a query, a schema change) must not report that one's rows.
    return sqlite3_total_changes(db_) == changesBefore ? 0 : sqlite3_changes(db_);
}

void Database::insert(const QString& table, const FieldValues& values) {
    // Refused like any other statement while the transaction is undone: written now, the row
    // would be committed on its own, outside the operation.
    checkUsable();
    // The statement is found by the table and the field names alone, so that rows written one
    // after another in a loop reuse one prepared statement without building its text again.
    QString key = table;
    key.reserve(table.size() + int(values.size()) * 16);
    for (const auto& field : values) {
        key += QChar(u'\x1f');
        key += field.first;
    }
    auto found = insertStatements_.find(key);
    if (found == insertStatements_.end()) {
        QStringList names;
        QStringList marks;
        for (const auto& field : values) {
            names << QuoteIdentifier(field.first);
            marks << QStringLiteral("?");
        }
        if (insertStatements_.size() >= kStatementCacheLimit)
            insertStatements_.clear();
        std::unique_ptr<Statement> stmt =
            compiled(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QuoteIdentifier(table), names.join(QLatin1Char(',')),
                              marks.join(QLatin1Char(','))));
        found = insertStatements_.emplace(std::move(key), std::move(stmt)).first;
    }
    Statement& stmt = *found->second;
    stmt.clear();
    int pos = 0;
    for (const auto& field : values)
        stmt.bindValue(++pos, field.second);
    // A row that meets a full disk or a failing write may take the whole transaction with it,
    // as any other statement's failure may: the row's failure is noted as theirs is.
    stepThrough(stmt, {});
}

int Database::update(const QString& table, const FieldValues& values, const QString& where,
                     const QVariantList& whereParams) {
    QStringList sets;
    QVariantList params;
    for (const auto& [name, value] : values) {
        sets << QuoteIdentifier(name) + QStringLiteral(" = ?");
        params << value;
    }
    params << whereParams;
    return execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(QuoteIdentifier(table), sets.join(QLatin1Char(',')), where),
                   params);
}

void Database::setWaitForLocks(bool wait) {
    if (!db_)
        return;
    if (wait)
        sqlite3_busy_handler(db_, &Database::onBusy, this);
    else
        sqlite3_busy_timeout(db_, 0);
}

void Database::setBusyNotice(void (*notice)(void*), void* context) {
    busyNotice_ = notice;
    busyContext_ = context;
}

void Database::setLockWaitSteps(LockWaitSteps steps) {
    lockWaitSteps_ = std::move(steps);
}

int Database::onBusy(void* self, int count) {
    auto& db = *static_cast<Database*>(self);
    if (db.busyNotice_)
        db.busyNotice_(db.busyContext_);
    // Each lock the statement asks for is waited for up to the limit, as the plain busy
    // timeout waits.
    if (count == 0)
        db.waitClock_.start();
    if (db.waitClock_.elapsed() >= kBusyTimeoutMs)
        return 0;
    if (!db.waiting_) {
        db.waiting_ = true;
        if (db.lockWaitSteps_)
            db.lockWaitSteps_(LockWait::Begun);
    }
    std::this_thread::sleep_for(kLockWaitStep);
    if (db.lockWaitSteps_ && !db.inWaitStep_) {
        db.inWaitStep_ = true;
        db.lockWaitSteps_(LockWait::Step);
        db.inWaitStep_ = false;
    }
    return 1;
}

void Database::endLockWait() {
    if (!waiting_)
        return;
    waiting_ = false;
    if (lockWaitSteps_)
        lockWaitSteps_(LockWait::Ended);
}

void Database::beginSavepoint() {
    checkOpen();
    noteUndoneTransaction();
    checkUsable();
    if (savepointDepth_ == 0 && sqlite3_get_autocommit(db_)) {
        // The outermost level takes the write lock at its start, waiting through the busy
        // timeout while another program writes. Begun deferred, it would read first and ask for
        // the lock at its first write, and SQLite refuses that at once, without waiting, while
        // another program holds the lock: a write that a moment's wait would have let through
        // would fail as if the file stayed in use.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        outerTransaction_ = true;
    } else {
        exec(QStringLiteral("SAVEPOINT vyx_%1").arg(savepointDepth_ + 1));
    }
    ++savepointDepth_;
}

void Database::releaseSavepoint() {
    // A transaction that SQLite undid cannot be committed; its Transaction rolls back.
    checkOpen();
    noteUndoneTransaction();
    checkUsable();
    if (savepointDepth_ == 1 && outerTransaction_) {
        runExec(QStringLiteral("COMMIT"));
        outerTransaction_ = false;
    } else {
        runExec(QStringLiteral("RELEASE vyx_%1").arg(savepointDepth_));
    }
    --savepointDepth_;
}

void Database::rollbackSavepoint() {
    noteUndoneTransaction();
    const int depth = savepointDepth_--;
    if (undone_) {
        // Nothing is left to roll back: SQLite did it already.
        if (savepointDepth_ == 0) {
            undone_.reset();
            outerTransaction_ = false;
        }
        return;
    }
    if (depth == 1 && outerTransaction_) {
        outerTransaction_ = false;
        // A failed statement may have ended the transaction already.
        if (!sqlite3_get_autocommit(db_))
            runExec(QStringLiteral("ROLLBACK"));
        return;
    }
    const QString name = QStringLiteral("vyx_%1").arg(depth);
    runExec(QStringLiteral("ROLLBACK TO %1").arg(name));
    runExec(QStringLiteral("RELEASE %1").arg(name));
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.beginSavepoint();
}

Transaction::~Transaction() {
    if (done_ || !db_.isOpen())
        return;
    try {
        db_.rollbackSavepoint();
    } catch (...) {
        // A failed rollback leaves SQLite's own journal to restore the file on next open.
    }
}

void Transaction::commit() {
    db_.releaseSavepoint();
    done_ = true;
}

}  // namespace engine
