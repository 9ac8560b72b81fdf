#pragma once

#include "platform/shell.h"

namespace platform {

// Opening through the freedesktop.org tools: xdg-open starts the default program, xdg-mime
// tells whether there is one. The opener's exit status is waited for briefly, so that one that
// found no program is told as a failure; programs started with openWith are detached.
class XdgShellService : public ShellService {
  public:
    int open(const QString& target) override;
    int openWith(const QString& program, const QString& argument) override;
    QString fileTypeOfExtension(const QString& extension) const override;
    QString defaultIconOfType(const QString& fileType) const override;
    std::optional<QString> fileTypeName(const QString& path) const override;
    void showHelp(const QString& helpFile, int command, int data) override;
};

}  // namespace platform
