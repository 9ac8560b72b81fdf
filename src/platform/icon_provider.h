#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// Small (16 x 16) icons of file types.
class IconProvider {
  public:
    virtual ~IconProvider() = default;
    // The icon of the type that the key (".doc", or a whole name such as "App.ico") stands
    // for; a null icon when the platform has none.
    virtual QIcon smallIconForKey(const QString& key) const = 0;
};

}  // namespace platform
