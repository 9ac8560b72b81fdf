#include "views/catalogue_file_dialog.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_files.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "session/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using platform::FileDialogRequest;

namespace {

const QString kCreate = QStringLiteral("Create Database");
const QString kBackup = QStringLiteral("Backup Database");

// Catalogues are the user's files: the dialogs start beside the open one, else in the user's
// documents folder (in its "MyCabs" folder where there is one), never among the program's
// own files.
QString startFolder(const AppState& state) {
    if (!state.CurrentDbPath.isEmpty()) {
        const QFileInfo current(state.CurrentDbPath);
        if (current.absoluteDir().exists())
            return current.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString cabs = QDir(documents).filePath(QStringLiteral("MyCabs"));
    if (QFileInfo(cabs).isDir())
        return cabs;
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

FileDialogRequest settings(const AppState& state, const QString& title) {
    FileDialogRequest request;
    request.title = title;
    request.defaultExtension = QStringLiteral("vyx");
    request.filter = QStringLiteral("Scrivory Database (*.VYX)|*.vyx");
    request.initialFolder = startFolder(state);
    request.confirmOverwrite = true;
    request.folderMustExist = true;
    return request;
}

// A typed name without an extension takes the dialog's default one.
QString withDefaultExtension(const QString& path, const QString& extension) {
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

QString runDialog(FileDialogRequest request, FileDialogRequest::Mode mode) {
    request.mode = mode;
    const QString chosen = platform::CurrentServices().fileDialog().run(request);
    return withDefaultExtension(chosen, request.defaultExtension);
}

// The open catalogue under this or any other spelling of its path.
bool isCurrentCatalogue(const AppState& state, const QString& path) {
    if (state.CurrentDbPath.isEmpty())
        return false;
    return path == state.CurrentDbPath || engine::SameFile(path, state.CurrentDbPath);
}

}  // namespace

void CatalogueFileDialog::showModal() {
    NewDbPath =
        GetdbName(state_, DlgCallType.isEmpty() ? QStringLiteral("Open DataBase") : DlgCallType);
}

QString GetdbName(AppState& state, const QString& strcaption) {
    const FileDialogRequest request = settings(state, strcaption);

    if (strcaption == kCreate) {
        const QString path = runDialog(request, FileDialogRequest::Mode::Save);
        if (path.isEmpty())
            return path;
        // An existing file is not deleted here, nor the open catalogue let go of when it is
        // the one chosen: the new catalogue takes its place only once it is complete, and a
        // creation that fails leaves everything as it was.
        return path;
    }

    if (strcaption == kBackup) {
        for (;;) {
            FileDialogRequest backup = request;
            backup.fileName.clear();
            const QString path = runDialog(backup, FileDialogRequest::Mode::Save);
            if (path.isEmpty() || !QFileInfo::exists(path))
                return path;
            // Another existing file is replaced by the copy once the copy is complete.
            if (!isCurrentCatalogue(state, path))
                return path;
            platform::MsgBox(QStringLiteral("Cannot replace open database: ") + path);
        }
    }

    return runDialog(request, FileDialogRequest::Mode::Open);
}

void BackupCatalogue(AppState& state) {
    CatalogueFileDialog dialog(state);
    dialog.DlgCallType = kBackup;
    dialog.showModal();
    const QString target = dialog.NewDbPath;
    if (target.isEmpty() || target == state.CurrentDbPath)
        return;

    platform::WaitPointer wait;
    // The copy is made from the file itself, so the shared connection lets go of it first;
    // CurrentDbPath stays, and the next use reopens the file.
    state.CurrentDb.close();
    try {
        engine::Database::compact(state.CurrentDbPath, DatabasePassword(), target,
                                  DatabasePassword());
    } catch (const engine::DbError& error) {
        platform::RestoreDefaultPointer();
        platform::MsgBox(QStringLiteral("The backup could not be made.") + QStringLiteral("\r\n") +
                             error.description(),
                         platform::MsgButtons::OK, platform::MsgIcon::Critical,
                         QStringLiteral("Tarvel VYX"));
    }
}
