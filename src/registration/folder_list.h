#pragma once

#include <QListWidget>
#include <QString>

class QKeyEvent;

// A folder list: the chain of folders from the drive's root down to the current folder, then
// the current folder's subfolders. Activating an entry makes it the current folder.
class FolderList : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Shows the folder; false, and the list unchanged, when it is not a readable folder.
    bool setPath(const QString& path);
    // Reads the current folder's subfolders again.
    void refresh();
    int subfolderCount() const { return subfolders_; }
    // The folder of the entry the user picked (clicked, or moved to with the arrows) without
    // opening it; the current folder when none is picked.
    QString pickedPath() const;

  signals:
    void pathChanged(const QString& path);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fill();

    QString path_;
    int subfolders_ = 0;
};
