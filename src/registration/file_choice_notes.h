#pragma once

#include <QString>

// What the file-selection dialog says beside its list and its OK button, so that a list with
// fewer files than the folder holds, or an OK that cannot be pressed, is never left unexplained.

// What OK still waits for. Each flag is one condition of OK: a file chosen or a folder with
// subfolders to go into, a volume name typed for a disk that has none, a label for the medium.
struct FileChoiceReadiness {
    bool filesOrSubfolders = false;
    bool volumeNameMissing = false;
    bool labelMissing = false;
};
// "" when nothing is missing.
QString WhyOkWaits(const FileChoiceReadiness& readiness);

// The line under the file list when some of the folder's files are registered already and so
// are not listed; "" when none is.
QString RegisteredFilesNote(int registered);
