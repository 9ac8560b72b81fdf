#pragma once

#include "platform/shell.h"

namespace platform {

// Opening through the freedesktop.org tools: xdg-open starts the default program, xdg-mime
// tells whether there is one. Programs are started detached so that they outlive a wait.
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
