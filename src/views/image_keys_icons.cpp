/*
 * Registers one icon for each shared image key. Each icon is taken from the desktop theme under a
 * first name, then a second, and failing both is a 16-by-16 picture drawn in a colour chosen per
 * key. The picker's variant adds two keys to the shared ones.
 */
#include "views/image_keys_icons.h"

#include "views/container_keys.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A plain picture of our own for a desktop without the icon theme.
QIcon drawn(const QColor& colour, bool open) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    // The half-pixel offsets put the one-pixel outline on pixel centres, so that the antialiased
    // edge stays sharp.
    painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.5, 1.5);
    // An open folder gets a lighter inner panel over its lower part.
    if (open) {
        painter.setBrush(colour.lighter(130));
        painter.drawRect(QRectF(3.5, 6.5, 11, 7));
    }
    return QIcon(picture);
}

QIcon themed(const char* name, const char* second, const QColor& colour, bool open = false) {
    // The second theme name is used only when the first one is missing from the theme, and the
    // drawn picture only when both are.
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QIcon::fromTheme(QString::fromLatin1(second), drawn(colour, open)));
}

}  // namespace

void AddImageKeyPictures(platform::ImageList& list) {
    list.add(image_key::Cabinet, themed("drive-harddisk", "folder-documents", QColor(120, 90, 60)));
    list.add(image_key::Folder, themed("folder", "inode-directory", QColor(230, 190, 80)));
    list.add(image_key::OpenFolder, themed("folder-open", "folder", QColor(240, 200, 90), true));
    list.add(image_key::Electronic, themed("text-x-generic", "document", QColor(220, 220, 230)));
    list.add(image_key::Internet,
             themed("applications-internet", "text-html", QColor(90, 140, 220)));
    list.add(image_key::Memo,
             themed("accessories-text-editor", "text-x-generic", QColor(250, 240, 150)));
}

void AddPickerImageKeyPictures(platform::ImageList& list) {
    // The shared keys come first, so the picker's list holds them all as well as its own two.
    AddImageKeyPictures(list);
    list.add(image_key::Cabinet2,
             themed("drive-multidisk", "drive-harddisk", QColor(150, 110, 70)));
    list.add(image_key::Lt,
             themed("emblem-symbolic-link", "text-x-generic", QColor(200, 200, 200)));
}
