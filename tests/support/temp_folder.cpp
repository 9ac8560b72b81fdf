/*
 * Makes the per-test folder, test files and complete catalogues, throwing std::runtime_error
 * whenever one cannot be made.
 */
#include "support/temp_folder.h"

#include "session/app_state.h"
#include "session/catalogue_files.h"

#include <QFile>

#include <stdexcept>

namespace testing_support {

TempFolder::TempFolder() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
}

QString TempFolder::path(const QString& name) const {
    return dir_.filePath(name);
}

QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure; an existing file is
    // overwritten.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
    return path;
}

QString MakeCatalogue(const QString& path) {
    // Each call uses a fresh state of its own.
    AppState state;
    if (!CatalogueFiles(state).createDB(path) || !QFile::exists(path))
        throw std::runtime_error("catalogue was not created");
    return path;
}

}  // namespace testing_support
