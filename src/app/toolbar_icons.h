#pragma once

#include <QIcon>
#include <QString>

// The picture of a toolbar button: the desktop icon theme's, or, where the theme has none, one
// of our own drawn from the button's key.
QIcon ToolbarIcon(const QString& themeName, const QString& key);

// Our own picture for a key: a rounded tile in a colour of the key with its initials.
QIcon FallbackToolbarIcon(const QString& key);
