#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace platform {

// A window's list of row pictures, keyed by text.
class ImageList {
  public:
    bool contains(const QString& key) const { return icons_.contains(key); }
    void add(const QString& key, const QIcon& icon) { icons_.insert(key, icon); }
    QIcon icon(const QString& key) const { return icons_.value(key); }
    int count() const { return int(icons_.size()); }

  private:
    QHash<QString, QIcon> icons_;
};

// The windows that list files register their image list under their window name ("Form1",
// "frmOptions", "addtofav", "Properties") while they are loaded.
void RegisterImageList(const QString& windowName, ImageList* list);
void UnregisterImageList(const QString& windowName, ImageList* list);

// The image key of a stored file path in the named window's image list: the extension with its
// dot as the name spells it (".doc"), the whole name for icon and cursor files, "electronic"
// for a name without a dot or a window that keeps no list. The first file of a key fetches its
// icon into that window's list; a type without an icon shows the "electronic" picture.
QString GetFileIconKey(const QString& filePath, const QString& windowName);

}  // namespace platform
