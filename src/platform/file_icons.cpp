#include "platform/file_icons.h"

#include "platform/services.h"

#include <QMap>

namespace platform {

namespace {

const QString kElectronic = QStringLiteral("electronic");

// Window names compare without regard to case ("PROPERTIES" finds "Properties").
QMap<QString, ImageList*>& registry() {
    static QMap<QString, ImageList*> lists;
    return lists;
}

// The last component of a stored path, whatever its separators.
QString fileNameOf(const QString& path) {
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

}  // namespace

void RegisterImageList(const QString& windowName, ImageList* list) {
    registry().insert(windowName.toLower(), list);
}

void UnregisterImageList(const QString& windowName, ImageList* list) {
    const QString key = windowName.toLower();
    if (registry().value(key) == list)
        registry().remove(key);
}

QString GetFileIconKey(const QString& filePath, const QString& windowName) {
    const QString name = fileNameOf(filePath);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return kElectronic;
    QString key = name.mid(dot);
    const QString upper = key.toUpper();
    if (upper == QLatin1String(".ICO") || upper == QLatin1String(".CUR"))
        key = name;

    ImageList* list = registry().value(windowName.toLower());
    if (!list)
        return kElectronic;
    if (list->contains(key))
        return key;
    QIcon icon = CurrentServices().icons().smallIconForKey(key);
    if (icon.isNull())
        icon = list->icon(kElectronic);
    list->add(key, icon);
    return key;
}

}  // namespace platform
