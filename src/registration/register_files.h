#pragma once

#include "session/file_record.h"

#include <QString>

#include <functional>
#include <vector>

struct AppState;

// What the electronic-files page hands to the registration.
struct FileRegistration {
    QString container;
    QString description;
    QString keywords;
    QString volumeName;
    QString mediaLabel;
    QString folderPath;  // the folder of the chosen files: its drive is the medium to label
    bool favourite = false;
    // Each file goes into the folder chain beneath the container that mirrors its directories
    // below the drive's root, made where missing.
    bool mirror = false;
};

// Told how many of the chosen files have been dealt with, between batches, after pending
// events have run; returns false when the registration must stop (its window is going).
using RegistrationProgress = std::function<bool(int done, int total)>;

// Files per transaction, and between two runs of pending events.
constexpr int kFileBatchSize = 200;

// Registers every chosen file (AppState::SelectedFiles) not registered yet into the container,
// after making sure the medium carries its label file. Files that cannot be registered are
// named in one message at the end; the others are registered. A batch that another program's
// lock on the catalogue keeps out stops the registration there, said in one message: the files
// of that batch and those after it are returned, to stay chosen for another Add (so are they
// when the disk is full); otherwise nothing is returned.
std::vector<FileRecord> RegisterElectronicFiles(AppState& state, const FileRegistration& what,
                                                const RegistrationProgress& progress = {});
