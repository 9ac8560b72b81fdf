/*
 * Makes and splits container keys, each level being a name followed by a backslash, so a child's
 * key is its parent's key plus its own name.
 */
#include "catalogue/container_keys.h"

#include "catalogue/object_row.h"

namespace {
constexpr QLatin1Char kLevelEnd('\\');
}  // namespace

QString ChildContainerKey(const QString& parentKey, const QString& name) {
    return parentKey + name + kLevelEnd;
}

QString ContainerPathOf(const QString& objectType, const QString& objectName,
                        const QString& objectContainer) {
    return ChildContainerKey(objectType == object_type::Cabinet ? QString() : objectContainer,
                             objectName);
}

QString ParentContainerKey(const QString& key) {
    if (key.size() < 2)
        return QString();
    // The search starts before the final backslash: "Taxes\2002\" finds index 5 and keeps
    // "Taxes\", while "Taxes\" finds none and yields "".
    const qsizetype cut = key.lastIndexOf(kLevelEnd, key.size() - 2);
    return cut < 0 ? QString() : key.left(cut + 1);
}

QString NodeKeyOfTexts(const QStringList& texts) {
    return texts.join(kLevelEnd) + kLevelEnd;
}
