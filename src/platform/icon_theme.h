#pragma once

#include <QString>

namespace platform {

// The freedesktop icon theme installed with the program (scripts/install-deps). It is asked
// for every picture the desktop's own theme does not have, and stands in for the whole theme
// where no desktop names one.
inline const QString kFallbackIconTheme = QStringLiteral("Adwaita");

// Makes the pictures of QIcon::fromTheme come from the desktop's theme, then from the fallback
// theme. Must run before the first icon is looked up: the icon loader keeps what it found.
void UseIconThemes();

}  // namespace platform
