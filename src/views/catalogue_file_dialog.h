#pragma once

#include <QString>

struct AppState;

// The one dialog through which a catalogue file is chosen: to open one ("Open Database"),
// to create one ("Create Database") or as the target of a backup ("Backup Database").
// Set DlgCallType, show it, read NewDbPath.
class CatalogueFileDialog {
  public:
    explicit CatalogueFileDialog(AppState& state) : state_(state) {}

    QString DlgCallType;  // "" stands for "Open DataBase"
    QString NewDbPath;    // the chosen file, "" when nothing was chosen

    void showModal();

  private:
    AppState& state_;
};

// Runs the file dialog for a call type and returns the chosen path, or "".
QString GetdbName(AppState& state, const QString& strcaption);

// The backup command: compacts the open catalogue into a chosen file.
void BackupCatalogue(AppState& state);
