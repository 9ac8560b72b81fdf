#include "views/catalogue_file_dialog.h"

#include "catalogue/engine_files.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "session/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using platform::FileDialogRequest;

namespace {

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

QString CatalogueFileCaption(CatalogueFileCall call) {
    switch (call) {
        case CatalogueFileCall::OpenDatabase:
            return QStringLiteral("Open Database");
        case CatalogueFileCall::CreateDatabase:
            return QStringLiteral("Create Database");
        case CatalogueFileCall::BackupDatabase:
            return QStringLiteral("Backup Database");
        case CatalogueFileCall::Unset:
            break;
    }
    return QStringLiteral("Open DataBase");
}

void CatalogueFileDialog::showModal() {
    NewDbPath = GetdbName(state_, DlgCallType);
}

QString GetdbName(AppState& state, CatalogueFileCall call) {
    const FileDialogRequest request = settings(state, CatalogueFileCaption(call));

    if (call == CatalogueFileCall::CreateDatabase)
        return runDialog(request, FileDialogRequest::Mode::Save);

    if (call == CatalogueFileCall::BackupDatabase) {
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
