#include "registration/file_rows.h"

#include "catalogue/engine_error.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/stored_path.h"
#include "platform/local_time.h"
#include "platform/services.h"
#include "session/app_state.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>

#include <limits>
#include <optional>
#include <utility>

namespace {

// Status of a file that is registered and nothing more.
constexpr std::int16_t kRegisteredBit = 1;

// Everything that sorts after every text starting with `prefix` and before every other text
// that sorts after it: the prefix with its last character raised by one.
QString pastPrefix(const QString& prefix) {
    QString past = prefix;
    past.back() = QChar(char16_t(past.back().unicode() + 1));
    return past;
}

// Why a file's row cannot be written, in the user's words: a path or name longer than the
// catalogue keeps is said to be so.
QString refusalOf(const FileToRegister& entry, const engine::DbError& fault) {
    if (fault.number() == engine::errc::TooLong) {
        const int pathSize = ObjectFieldSize(QStringLiteral("FilePath"));
        if (entry.storedPath.toUcs4().size() > pathSize)
            return QStringLiteral(
                       "its path is too long to be registered (the catalogue keeps "
                       "paths of up to %1 characters).")
                .arg(pathSize);
        const int nameSize = ObjectFieldSize(QStringLiteral("ObjectName"));
        if (entry.file.Name.toUcs4().size() > nameSize)
            return QStringLiteral(
                       "its name is too long to be registered (the catalogue keeps "
                       "names of up to %1 characters).")
                .arg(nameSize);
    }
    return fault.description();
}

bool endsTheBatch(const engine::Database& db, const engine::DbError& error) {
    return error.number() == engine::errc::DiskFull || error.number() == engine::errc::Locked ||
           db.transactionUndone();
}

}  // namespace

QString GetFileTypeName(const QString& path) {
    const auto name = platform::CurrentServices().shell().fileTypeName(path);
    if (!name)
        return QStringLiteral("Unknown");
    QString text = name->left(80).trimmed();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.left(nul);
    return text.trimmed();
}

void GetFileDetails(const AppState& state, FileRecord& record, const QString& path) {
    record = FileRecord();
    if (ExistingFilePath(ResolveItemPath(state.CurrentDbPath, path)).isEmpty())
        return;
    const QFileInfo info(path);
    record.Name = info.fileName();
    if (info.size() <= std::numeric_limits<std::int32_t>::max())
        record.Size = std::int32_t(info.size());
    // Not every file system keeps a creation time; the last change is the nearest it knows.
    const QDateTime modified = info.lastModified();
    const QDateTime born = info.birthTime();
    if (born.isValid())
        record.DateCreated = born;
    else if (modified.isValid())
        record.DateCreated = modified;
    if (modified.isValid())
        record.DateLastModified = modified;
    if (const QDateTime read = info.lastRead(); read.isValid())
        record.DateLastAccessed = read;
    record.Path = path;
    record.TypeName = GetFileTypeName(path);
}

engine::FieldValues FileRowValues(std::int32_t id, const FileToRegister& entry,
                                  const FileRowShared& shared) {
    const FileRecord& file = entry.file;
    return {
        {QStringLiteral("ObjectID"), id},
        {QStringLiteral("MasterID"), id},
        {QStringLiteral("ObjectType"), object_type::ElectronicFiles},
        {QStringLiteral("ObjectName"), file.Name},
        {QStringLiteral("ObjectContainer"),
         entry.container.isEmpty() ? shared.container : entry.container},
        // The creation day itself, at midnight: a date never passes through a text format
        // that could lose its century.
        {QStringLiteral("RegisteredOn"),
         platform::LocalDateTime(file.DateCreated.date(), QTime(0, 0))},
        {QStringLiteral("Keywords"), shared.keywords},
        {QStringLiteral("Description"), shared.description},
        {QStringLiteral("Creator"), shared.creator},
        {QStringLiteral("Password"), QStringLiteral("NULL")},
        {QStringLiteral("Migrated"), kFlagNo},
        {QStringLiteral("Status"), kRegisteredBit},
        {QStringLiteral("Archived"), kFlagNo},
        {QStringLiteral("Restored"), kFlagNo},
        {QStringLiteral("Published"), kFlagNo},
        {QStringLiteral("Favourite"), shared.favourite ? kFlagYes : kFlagNo},
        {QStringLiteral("Modified"), shared.now},
        {QStringLiteral("LastAccessed"), shared.now},
        {QStringLiteral("FilePath"), entry.storedPath},
        {QStringLiteral("Type"), file.TypeName.isEmpty() ? QStringLiteral(" ") : file.TypeName},
        {QStringLiteral("Arguments"), QStringLiteral("")},
        // An unnamed medium's name is the empty text, not Null: the label list offers the
        // labels of rows whose volume name is set.
        {QStringLiteral("VolName"),
         shared.volumeName.isNull() ? QStringLiteral("") : shared.volumeName},
        {QStringLiteral("Label"), shared.mediaLabel},
        {QStringLiteral("StoreType"), entry.storeType},
        {QStringLiteral("VersionNo"), std::int16_t(1)},
        {QStringLiteral("CheckedToWhom"), QStringLiteral("")},
        {QStringLiteral("ObjDate1"), file.DateLastModified},
    };
}

bool FileIsRegistered(engine::Database& db, const QString& storedPath, const QString& name) {
    return !db.scalar(QStringLiteral("SELECT 1 FROM Object WHERE FilePath = ? COLLATE BINARY "
                                     "AND ObjectName = ? LIMIT 1"),
                      {storedPath, name})
                .isNull();
}

QSet<QString> RegisteredPathsIn(engine::Database& db, const QString& storedFolder) {
    QSet<QString> paths;
    if (storedFolder.isEmpty())
        return paths;
    const QChar separator = storedFolder.back();
    // A range of the exact index: every stored path that starts with the folder's.
    const engine::RowSet rows =
        db.openRecordset(QStringLiteral("SELECT FilePath FROM Object WHERE FilePath >= ? COLLATE "
                                        "BINARY AND FilePath < ? COLLATE BINARY"),
                         {storedFolder, pastPrefix(storedFolder)});
    for (const auto& row : rows.rows()) {
        const QString path = row[0].toString();
        if (path.indexOf(separator, storedFolder.size()) < 0)
            paths.insert(path);
    }
    return paths;
}

namespace {

// What one try at writing a batch came to; refusals by the file's index in the batch, so that
// they are told in the batch's order whatever try met them.
struct BatchTry {
    FileBatchResult result;
    QMap<int, QString> refused;
    // The file whose insert failed for a reason of its own, which ended the try.
    std::optional<std::pair<int, QString>> failedInsert;
};

// One try at writing the batch in one transaction, leaving out the files at the indexes of
// `skipped`. The first insert that fails for a reason of its own ends the try and its
// transaction is undone whole, so that nothing that insert may have written half stays: the
// rows share the transaction's one savepoint, each savepoint more having cost as much again as
// the row it kept.
BatchTry tryFileRows(engine::Database& db, const std::vector<FileToRegister>& batch,
                     const FileRowShared& shared, const QSet<int>& skipped) {
    BatchTry attempt;
    FileBatchResult& result = attempt.result;
    QList<int> written;
    engine::Transaction transaction(db);
    if (!ContainerRowExists(db, shared.container)) {
        result.containerGone = true;
        return attempt;
    }
    std::int64_t id = NextObjectID(db);
    QHash<QString, bool> ownContainerThere;  // each mirrored folder of the batch looked up once
    for (int index = 0; index < int(batch.size()); ++index) {
        if (skipped.contains(index))
            continue;
        const FileToRegister& entry = batch[size_t(index)];
        const QString& name = entry.file.Name;
        bool inserting = false;
        try {
            if (!entry.container.isEmpty() && entry.container != shared.container) {
                auto there = ownContainerThere.constFind(entry.container);
                if (there == ownContainerThere.cend())
                    there = ownContainerThere.insert(entry.container,
                                                     ContainerRowExists(db, entry.container));
                if (!*there) {
                    attempt.refused[index] =
                        name + QStringLiteral(": ") + ContainerGoneText(entry.container);
                    continue;
                }
            }
            // Past the largest identifier there is, asking again refuses the file.
            if (id > std::numeric_limits<std::int32_t>::max())
                id = NextObjectID(db);
            if (FileIsRegistered(db, entry.storedPath, name)) {
                ++result.alreadyRegistered;
                continue;
            }
            const engine::FieldValues row = FileRowValues(std::int32_t(id), entry, shared);
            if (const auto fault = ObjectRowFault(row)) {
                attempt.refused[index] = name + QStringLiteral(": ") + refusalOf(entry, *fault);
                continue;
            }
            inserting = true;
            db.insert(QStringLiteral("Object"), row);
            written << index;
            ++id;
        } catch (const engine::DbError& error) {
            // Past a full disk no file can be written, and past a transaction that the engine
            // undid nothing of the batch is left: each further file would only fail alike.
            if (endsTheBatch(db, error)) {
                result.stopped = error;
                return attempt;
            }
            const QString refusal = name + QStringLiteral(": ") + error.description();
            if (inserting) {
                attempt.failedInsert.emplace(index, refusal);
                return attempt;
            }
            attempt.refused[index] = refusal;
        }
    }
    try {
        transaction.commit();
        result.added = int(written.size());
    } catch (const engine::DbError& error) {
        if (endsTheBatch(db, error)) {
            result.stopped = error;
            return attempt;
        }
        for (const int index : written)
            attempt.refused[index] =
                batch[size_t(index)].file.Name + QStringLiteral(": ") + error.description();
    }
    return attempt;
}

}  // namespace

FileBatchResult AddFileRows(engine::Database& db, const std::vector<FileToRegister>& batch,
                            const FileRowShared& shared) {
    QSet<int> skipped;
    QMap<int, QString> failedInserts;
    // Each try leaves out one more file whose insert failed; the others are written again.
    for (;;) {
        BatchTry attempt = tryFileRows(db, batch, shared, skipped);
        if (attempt.failedInsert) {
            skipped.insert(attempt.failedInsert->first);
            failedInserts.insert(attempt.failedInsert->first, attempt.failedInsert->second);
            continue;
        }
        if (!attempt.result.containerGone && !attempt.result.stopped) {
            attempt.refused.insert(failedInserts);
            for (const QString& refusal : std::as_const(attempt.refused))
                attempt.result.refused << refusal;
        }
        return attempt.result;
    }
}
