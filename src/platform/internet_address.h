#pragma once

#include <QString>

#include <optional>

namespace platform {

// The address to hand to the desktop's opener when `target` is an internet address rather
// than a file path ("https://...", "mailto:...", "www...."); nullopt for anything else.
std::optional<QString> InternetAddressOf(const QString& target);

}  // namespace platform
