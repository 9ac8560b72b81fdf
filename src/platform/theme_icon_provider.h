#pragma once

#include "platform/icon_provider.h"

namespace platform {

// File-type icons from the desktop's icon theme, found through the MIME type of the key's
// name alone: the key need not name a file that exists, and no file is read.
class ThemeIconProvider : public IconProvider {
  public:
    QIcon smallIconForKey(const QString& key) const override;
};

}  // namespace platform
