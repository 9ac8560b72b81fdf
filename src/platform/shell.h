#pragma once

#include <QString>

#include <optional>

namespace platform {

// Opening documents and addresses in their own programs. Results follow the shell's
// convention: above 32 is success, 32 or below an error code (2 file not found, 3 path not
// found, 5 access denied, 31 no association, ...).
class ShellService {
  public:
    // The result when nothing on this computer opens files or addresses at all (the opener
    // program is not installed), as against a type that no program is registered for.
    static constexpr int NoOpener = 1;

    virtual ~ShellService() = default;
    // Opens a file or an internet address with its default program.
    virtual int open(const QString& target) = 0;
    // Starts `program` with `argument` as its one argument.
    virtual int openWith(const QString& program, const QString& argument) = 0;
    // The file type registered for an extension (without the dot), "" when none.
    virtual QString fileTypeOfExtension(const QString& extension) const = 0;
    // The icon source registered for a file type ("program,index"), "" when none.
    virtual QString defaultIconOfType(const QString& fileType) const = 0;
    // The type name the desktop gives the file ("Plain text document"), "" when it names no
    // type for it, nullopt when it tells nothing of the file (no such file).
    virtual std::optional<QString> fileTypeName(const QString& path) const {
        (void)path;
        return std::nullopt;
    }
    // Shows a help file with a help command and data value in the desktop's viewer; false
    // when the desktop has nothing that shows it.
    virtual bool showHelp(const QString& helpFile, int command, int data) = 0;
};

}  // namespace platform
