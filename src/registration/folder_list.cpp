/*
 * Shows a folder as a list: its ancestors from the root down, each indented two spaces deeper,
 * then its subfolders one level deeper still. Each item keeps its full path under kPathRole, since
 * its text is indented. Activation, by double click or Enter, passes that path to setPath, which
 * refills the list.
 */
#include "registration/folder_list.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

constexpr int kPathRole = Qt::UserRole;

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            setPath(item->data(kPathRole).toString());
    });
}

QString FolderList::pickedPath() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->data(kPathRole).toString() : path_;
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // Enter opens the entry, as a double click does, and goes no further: the dialog's
    // default button is not pressed with it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit itemActivated(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

bool FolderList::setPath(const QString& path) {
    const QFileInfo info(path);
    // Refused before path_ or the list change, so a bad path leaves both as they were.
    if (path.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    const bool changed = clean != path_;
    path_ = clean;
    // Refills even when the path is the same, which refresh relies on; only a different path emits
    // pathChanged.
    fill();
    if (changed)
        emit pathChanged(path_);
    return true;
}

void FolderList::refresh() {
    if (!path_.isEmpty())
        fill();
}

void FolderList::fill() {
    clear();
    QStringList chain;
    // Prepending while cdUp succeeds puts the root first: /home/a gives /, /home, /home/a.
    for (QDir dir(path_);;) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // A root has no file name of its own, so its whole path is shown.
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, folder);
        if (folder == path_)
            setCurrentItem(item);
        ++depth;
    }
    const QStringList subfolders =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    subfolders_ = int(subfolders.size());
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, QDir(path_).filePath(name));
    }
}
