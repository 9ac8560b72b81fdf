#pragma once

#include "catalogue/engine_database.h"
#include "session/file_record.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct AppState;

// Fills the record with the details of the file at `path`; a file that cannot be reached
// leaves the record empty, its Path too.
void GetFileDetails(const AppState& state, FileRecord& record, const QString& path);

// The shell's type name of the file; "Unknown" when the shell tells nothing of it.
QString GetFileTypeName(const QString& path);

// What every file of one registration shares.
struct FileRowShared {
    QString container;
    QString description;
    QString keywords;
    QString volumeName;
    QString mediaLabel;
    QString creator;
    bool favourite = false;
    QDateTime now;  // Modified and LastAccessed
};

// One file ready to be written: its details, stored path and drive type, and its own
// container when it does not go into the one the files share.
struct FileToRegister {
    FileRecord file;
    QString storedPath;
    QString storeType;
    QString container;
};

// The Object row of a registered file with identifier `id`.
engine::FieldValues FileRowValues(std::int32_t id, const FileToRegister& entry,
                                  const FileRowShared& shared);

// True when a row holds this stored path and name. The path compares exactly: on a file
// system that tells letter case apart, a.txt and A.txt are two files.
bool FileIsRegistered(engine::Database& db, const QString& storedPath, const QString& name);

// The stored paths of the registered files that lie directly in the folder whose stored path
// (with its separator) is `storedFolder`, read in one query.
QSet<QString> RegisteredPathsIn(engine::Database& db, const QString& storedFolder);

// What became of the files of a batch.
struct FileBatchResult {
    int added = 0;
    int alreadyRegistered = 0;
    QStringList refused;         // "name: reason" for every file that was not written
    bool containerGone = false;  // the container is no longer there: nothing was written
    // A full disk, another program's lock that was not let go in time, or a failure after
    // which the engine undid the transaction, ended the batch: nothing of it was written, and
    // the files after it cannot be written either.
    std::optional<engine::DbError> stopped;
};

// Writes the files of the batch that are not registered yet, in one transaction that first
// checks that the container is still there (else nothing is written). A file whose own
// container (a mirrored folder) is no longer there, as seen in that transaction, is left out and
// named in `refused` with the folder; so is a file whose row breaks a field's rule or whose
// insert fails; the others are written. When the transaction itself cannot be committed nothing
// of the batch is kept and every file that was to be written is named, but for a full disk,
// another program's lock or a transaction the engine undid, which end the batch with `stopped`.
FileBatchResult AddFileRows(engine::Database& db, const std::vector<FileToRegister>& batch,
                            const FileRowShared& shared);
