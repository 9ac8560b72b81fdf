#pragma once

#include <QString>

struct AppState;

// What the catalogue file dialog is for: to open a file, to create one, or to choose the target
// of a backup. A dialog shown before its caller said what for opens a file.
enum class CatalogueFileCall { Unset, OpenDatabase, CreateDatabase, BackupDatabase };

// The dialog's caption for each: "Open Database", "Create Database", "Backup Database", and
// "Open DataBase" when the call was not set.
QString CatalogueFileCaption(CatalogueFileCall call);

// The one dialog through which a catalogue file is chosen. Set DlgCallType, show it, read
// NewDbPath.
class CatalogueFileDialog {
  public:
    explicit CatalogueFileDialog(AppState& state) : state_(state) {}

    CatalogueFileCall DlgCallType = CatalogueFileCall::Unset;
    QString NewDbPath;  // the chosen file, "" when nothing was chosen

    void showModal();

  private:
    AppState& state_;
};

// Runs the file dialog for a call and returns the chosen path, or "". A file chosen for
// creating is neither deleted nor let go of here: the new catalogue takes its place only once
// it is complete, so a creation that fails leaves everything as it was. The target of a
// backup is asked again while it is the open catalogue.
QString GetdbName(AppState& state, CatalogueFileCall call);
