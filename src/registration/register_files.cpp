#include "registration/register_files.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "catalogue/stored_path.h"
#include "catalogue/text_length.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "registration/file_rows.h"
#include "registration/mirror_folders.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/explorer_entry.h"
#include "views/media_checks.h"
#include "views/vol_name_and_label.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

bool explorerOpen(const AppState& state) {
    return state.OpenWindows & open_window::Explorer;
}

// The volume name as it can be stored: a name longer than the field is told about once and
// left out, so the files are still found by their path.
QString storableVolumeName(const QString& volumeName) {
    const int size = ObjectFieldSize(QStringLiteral("VolName"));
    if (CatalogueLength(volumeName) <= size)
        return volumeName;
    MsgBox(QStringLiteral("The volume name \"%1\" is longer than %2 characters; the files are "
                          "registered without it.")
               .arg(volumeName)
               .arg(size),
           MsgButtons::OK, MsgIcon::Exclamation);
    return QString();
}

// A run of characters without a blank longer than this is broken over lines, so that a long
// file name cannot stretch the box past the screen.
constexpr int kLongestUnbrokenRun = 80;

QString fitted(const QString& line) {
    QString out;
    int run = 0;
    for (const QChar character : line) {
        if (character.isSpace()) {
            run = 0;
        } else if (++run > kLongestUnbrokenRun) {
            out += QStringLiteral("\r\n");
            run = 1;
        }
        out += character;
    }
    return out;
}

void tellRefused(const QStringList& refused) {
    if (refused.isEmpty())
        return;
    QStringList lines;
    for (const QString& line : refused)
        lines << fitted(line);
    MsgBox(QStringLiteral("These files were not registered:") + QStringLiteral("\r\n") +
               lines.join(QStringLiteral("\r\n")),
           MsgButtons::OK, MsgIcon::Exclamation);
}

// One reason for every file that a full disk, another program's lock (or a failure that undid
// the transaction) left out, with what was registered before it.
QString stoppedText(const engine::DbError& error, int left, int total, const QString& first,
                    int registered) {
    QString reason;
    if (error.number() == engine::errc::DiskFull)
        reason = engine::CatalogueDiskFullText();
    else if (error.number() == engine::errc::Locked)
        reason = QStringLiteral("The catalogue is in use by another program");
    else
        reason = QStringLiteral("The registration was stopped by an error (%1)")
                     .arg(error.description());
    QString text = reason + QStringLiteral(
                                ": %1 of the %2 chosen files, from %3 on, were not "
                                "registered.")
                                .arg(left)
                                .arg(total)
                                .arg(first);
    if (registered == 1)
        text += QStringLiteral("\r\nThe file registered before that stays registered.");
    else if (registered > 1)
        text += QStringLiteral("\r\nThe %1 files registered before that stay registered.")
                    .arg(registered);
    if (error.number() == engine::errc::DiskFull)
        text +=
            QStringLiteral("\r\nThey stay chosen: make room on that disk, then press Add again.");
    else if (error.number() == engine::errc::Locked)
        text += QStringLiteral(
            "\r\nThey stay chosen: press Add again once the other program has let go of the "
            "catalogue.");
    return text;
}

// Keeps the connection's journal between the batches of one registration, which follow one
// another closely: making and removing it, and flushing the folder after each, took a quarter
// of the time. Events run between the batches, so the connection is set back only while it is
// still the current one (a connection that closes meanwhile removes the journal itself).
class JournalKeptMeanwhile {
  public:
    JournalKeptMeanwhile(AppState& state, engine::Database& db) : state_(state), db_(&db) {
        try {
            db.setJournalKept(true);
        } catch (const engine::DbError&) {
            // The registration goes on with the journal made for each batch; its first batch
            // meets whatever stopped this.
        }
    }
    ~JournalKeptMeanwhile() {
        if (state_.CurrentDb.get() != db_)
            return;
        try {
            db_->setJournalKept(false);
        } catch (const engine::DbError&) {
            // The journal's header is cleared: left beside the file, it is never played back.
        }
    }
    JournalKeptMeanwhile(const JournalKeptMeanwhile&) = delete;
    JournalKeptMeanwhile& operator=(const JournalKeptMeanwhile&) = delete;

  private:
    AppState& state_;
    engine::Database* db_;
};

}  // namespace

std::vector<FileRecord> RegisterElectronicFiles(AppState& state, const FileRegistration& what,
                                                const RegistrationProgress& progress) {
    state.RefreshNeeded = false;
    // The chosen list is read once: choosing again while events run changes nothing here.
    const std::vector<FileRecord> files = state.SelectedFiles;
    if (files.empty()) {
        MsgBox(QStringLiteral("No file is chosen to register."), MsgButtons::OK,
               MsgIcon::Information);
        return {};
    }

    const QString catalogue = state.CurrentDbPath;
    engine::Database* db = GetDatabase(state, catalogue);
    if (!db)
        return {};
    // No label goes onto a medium for files that cannot be registered.
    try {
        if (!ContainerRowExists(*db, what.container)) {
            MsgBox(ContainerGoneText(what.container), MsgButtons::OK, MsgIcon::Information);
            ExplorerContainerGone();
            return {};
        }
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return {};
    }

    VolNameAndLabel label;
    label.SetVyxVolAndlabel(what.folderPath, what.volumeName.trimmed(), what.mediaLabel.trimmed());
    // The label's message box let events run.
    db = state.CurrentDbPath == catalogue ? GetDatabase(state, catalogue) : nullptr;
    if (!db)
        return {};

    FileRowShared shared;
    shared.container = what.container;
    shared.description = what.description;
    shared.keywords = what.keywords;
    shared.mediaLabel = label.MediaLabel;
    shared.creator = state.CurrentLoginName;
    shared.favourite = what.favourite;
    shared.now = platform::Now();
    shared.volumeName = storableVolumeName(label.VolumeName);
    // What the files share is checked once: a text too long for its field would refuse every
    // file alike.
    {
        FileToRegister probe;
        probe.file.Name = QStringLiteral("x");
        probe.file.TypeName = QStringLiteral("x");
        probe.storedPath = probe.storeType = QStringLiteral("x");
        if (const auto fault = ObjectRowFault(FileRowValues(0, probe, shared))) {
            ShowDbError(*fault);
            return {};
        }
    }

    OperationInProgress busy(state);
    const JournalKeptMeanwhile keptJournal(state, *db);
    std::optional<platform::WaitPointer> wait;
    if (explorerOpen(state))
        wait.emplace();

    QStringList refused;
    QString lastContainer;
    QHash<QString, QString> storeTypeOfFolder;  // the files of one folder lie on one drive
    QHash<QString, QString> mirrorOfFolder;     // and go into one mirrored folder
    const int total = int(files.size());
    int done = 0;
    int notRegistered = 0;  // files left out because the container went away
    int registered = 0;
    std::optional<engine::DbError> stoppedBy;  // the failure that ended the registration
    int stoppedAt = 0;                         // the first file it left out
    std::vector<FileRecord> stillChosen;       // what a lock or a full disk kept out
    // Another program holding the catalogue would hold every batch after this one as well:
    // each would wait its full time for the lock and be refused on its own. The first refused
    // ends the registration, and its files and those after it stay chosen; so do they when the
    // disk is full, so that none has to be looked for again once there is room.
    const auto keptOut = [&](const std::vector<FileToRegister>& batch, int batchStart,
                             const engine::DbError& error) {
        stoppedBy = error;
        stoppedAt = batchStart;
        for (const FileToRegister& entry : batch)
            stillChosen.push_back(entry.file);
        stillChosen.insert(stillChosen.end(), files.begin() + done, files.end());
        done = total;
    };
    while (done < total) {
        const int batchStart = done;
        std::vector<FileToRegister> batch;
        const int end = std::min(total, done + kFileBatchSize);
        for (; done < end; ++done) {
            const FileRecord& file = files[size_t(done)];
            if (!file.Refusal.isEmpty()) {
                refused << file.Name + QStringLiteral(": ") + file.Refusal;
                continue;
            }
            if (file.Path.isEmpty() ||
                ExistingFilePath(ResolveItemPath(catalogue, file.Path)).isEmpty()) {
                refused << (file.Name.isEmpty() ? file.Path : file.Name) +
                               QStringLiteral(": the file no longer exists.");
                continue;
            }
            FileToRegister entry{file, MakeNetworkPath(file.Path), QString(), QString()};
            const QString folder = QFileInfo(file.Path).path();
            auto known = storeTypeOfFolder.constFind(folder);
            if (known == storeTypeOfFolder.constEnd())
                known = storeTypeOfFolder.insert(folder, GetDriveTypeName(state, file.Path));
            entry.storeType = *known;
            if (what.mirror) {
                auto mirrored = mirrorOfFolder.constFind(folder);
                if (mirrored == mirrorOfFolder.constEnd())
                    mirrored = mirrorOfFolder.insert(
                        folder, MirrorFolderChain(state, what.container, file.Path));
                entry.container = *mirrored;
            }
            batch.push_back(std::move(entry));
        }
        try {
            const FileBatchResult result = AddFileRows(*db, batch, shared);
            if (result.containerGone) {
                // Removed by another program meanwhile: this batch and the rest stay out.
                notRegistered = total - batchStart;
                done = total;
                break;
            }
            if (result.stopped && (result.stopped->number() == engine::errc::Locked ||
                                   result.stopped->number() == engine::errc::DiskFull)) {
                keptOut(batch, batchStart, *result.stopped);
                break;
            }
            if (result.stopped) {
                // The batch was undone whole; the files before it stay registered.
                stoppedBy = result.stopped;
                stoppedAt = batchStart;
                done = total;
                break;
            }
            refused << result.refused;
            registered += result.added;
            if (result.added > 0) {
                const QString& own = batch.back().container;
                lastContainer = own.isEmpty() ? shared.container : own;
            }
        } catch (const engine::DbError& error) {
            if (error.number() == engine::errc::Locked ||
                error.number() == engine::errc::DiskFull) {
                keptOut(batch, batchStart, error);
                break;
            }
            // The batch could not even be started: nothing of it is kept.
            for (const FileToRegister& entry : batch)
                refused << entry.file.Name + QStringLiteral(": ") + error.description();
        }
        platform::ProcessPendingEvents();
        if (progress && !progress(done, total))
            break;
        // Events ran: the work ends when another catalogue became current meanwhile, and the
        // connection is asked for again.
        if (done < total) {
            db = state.CurrentDbPath == catalogue ? GetDatabase(state, catalogue) : nullptr;
            if (!db)
                break;
        }
    }
    // What was written before the stop stays written; the files after it are told in one line,
    // however many they are.
    if (done < total)
        refused << QStringLiteral(
                       "The registration was stopped: %1 of the %2 chosen files were "
                       "dealt with, the other %3, from %4 on, were not registered.")
                       .arg(done)
                       .arg(total)
                       .arg(total - done)
                       .arg(files[size_t(done)].Name);

    wait.reset();
    state.RefreshNeeded = true;
    if (explorerOpen(state)) {
        if (ExplorerCurrentFolder() == lastContainer)
            NodeRefresh(state);
        if (ExplorerCurrentFolder().isEmpty())
            SetExplorerCurrentFolder(lastContainer);
    }
    // Damage that stopped it is asked about as its repair, which then says what the file
    // holds; the engine's words are not added to that question.
    if (stoppedBy && !RouteDamage(*stoppedBy))
        MsgBox(stoppedText(*stoppedBy, total - stoppedAt, total, files[size_t(stoppedAt)].Name,
                           registered),
               MsgButtons::OK, MsgIcon::Exclamation);
    if (notRegistered > 0)
        MsgBox(ContainerGoneText(shared.container) + QStringLiteral("\r\n") +
                   QStringLiteral("%1 of the chosen files were not registered.").arg(notRegistered),
               MsgButtons::OK, MsgIcon::Information);
    if (notRegistered > 0)
        ExplorerContainerGone();
    tellRefused(refused);
    return stillChosen;
}
