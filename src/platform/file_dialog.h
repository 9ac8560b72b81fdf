#pragma once

#include <QString>

namespace platform {

// One use of the common open or save dialog.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString defaultExtension;  // added to a typed name that has none, without the dot
    // Display text and pattern joined by a vertical bar, e.g. "Text Files (*.txt)|*.txt".
    QString filter;
    QString initialFolder;
    QString fileName;
    bool confirmOverwrite = false;  // save: ask before replacing an existing file
    bool folderMustExist = true;
    // Open: a typed name of a file that does not exist is returned as it is.
};

class FileDialogService {
  public:
    virtual ~FileDialogService() = default;
    // The chosen file's full path, "" when the user cancelled.
    virtual QString run(const FileDialogRequest& request) = 0;
};

// The QFileDialog implementation.
class QtFileDialogService : public FileDialogService {
  public:
    QString run(const FileDialogRequest& request) override;
};

}  // namespace platform
