#pragma once

#include <QString>
#include <QTemporaryDir>

struct AppState;

namespace testing_support {

// A folder of its own for each test, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    QString path(const QString& name) const;
    QString root() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

// Writes `bytes` into a new file and returns its path.
QString WriteFile(const QString& path, const QByteArray& bytes);

// A new, complete catalogue file made as the program makes it, with no catalogue left
// current in `state` afterwards.
QString MakeCatalogue(const QString& path);

}  // namespace testing_support
