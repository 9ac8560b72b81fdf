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
    // Views rather than copies until the key itself is made: a list asks once per file row.
    const QStringView path(filePath);
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QStringView name = path.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return kElectronic;
    const QStringView extension = name.mid(dot);
    const bool wholeName = extension.compare(QLatin1String(".ICO"), Qt::CaseInsensitive) == 0 ||
                           extension.compare(QLatin1String(".CUR"), Qt::CaseInsensitive) == 0;
    const QString key = (wholeName ? name : extension).toString();

    ImageList* list = nullptr;
    // The few registered lists are searched as they are, without a lower-case copy of the
    // window name per file.
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        if (it.key().compare(windowName, Qt::CaseInsensitive) == 0) {
            list = it.value();
            break;
        }
    }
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
