#pragma once

#include "platform/shell.h"

namespace platform {

// Opening through the freedesktop.org tools: xdg-open starts the default program, xdg-mime
// tells whether there is one. The opener is watched to its end without the window waiting for
// it; one that ends with another status than 0 before it handed the target to a program is
// told in a box that names the target and what the opener said, and the end of a program that
// took the target is its own. Programs started with openWith are detached.
class XdgShellService : public ShellService {
  public:
    int open(const QString& target) override;
    int openWith(const QString& program, const QString& argument) override;
    QString fileTypeOfExtension(const QString& extension) const override;
    QString defaultIconOfType(const QString& fileType) const override;
    std::optional<QString> fileTypeName(const QString& path) const override;
    bool showHelp(const QString& helpFile, int command, int data) override;

    // How many openers started by any service are still being watched.
    static int openersWatched();
};

}  // namespace platform
