/*
 * Opens a target through the current shell service and turns a failing result into words.
 * messageFor maps the shell's error codes to texts and flags the no-association code. For that
 * code, ShellOpenFile instead starts the program that GetAssociatedProgram takes from the type's
 * icon source, whose lookup uses GetFileExtension. An exception from the services ends as a
 * numbered message and result 0.
 */
#include "platform/shell_open.h"

#include "platform/exception_number.h"
#include "platform/message_box.h"
#include "platform/services.h"

#include <exception>

namespace platform {

namespace {

constexpr int kNoAssociation = 31;

// Returns "" for a code with no text, so the caller shows nothing. Sets fallback only for
// kNoAssociation and leaves it untouched otherwise.
QString messageFor(int result, const QString& target, bool& fallback) {
    switch (result) {
        case ShellService::NoOpener:
            return QStringLiteral("No program was found to open ") + target + QStringLiteral(".");
        case 2:
            return QStringLiteral("File not found.");
        case 3:
            return target + QStringLiteral(" ") + QStringLiteral("Path not found");
        case 5:
            return QStringLiteral("Access denied");
        case 8:
            return QStringLiteral("Out of memory");
        case 11:
            return QStringLiteral("Invalid EXE file or error in EXE image");
        case 26:
            return QStringLiteral("A sharing violation occurred");
        case 27:
            return QStringLiteral("Incomplete or invalid file association");
        case 28:
            return QStringLiteral("DDE Time out");
        case 29:
            return QStringLiteral("DDE transaction failed");
        case 30:
            return QStringLiteral("DDE busy");
        case kNoAssociation:
            fallback = true;
            return QStringLiteral("No association for file extension");
        case 32:
            return QStringLiteral("DLL not found");
        default:
            return QString();
    }
}

}  // namespace

QString GetFileExtension(const QString& text) {
    // An over-long text is answered like one without a dot.
    if (text.size() > 32767)
        return QStringLiteral("-1");
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf makes "a.tar.gz" give "gz", and a trailing dot gives "".
    return dot < 0 ? QStringLiteral("-1") : text.mid(dot + 1);
}

QString GetAssociatedProgram(const QString& path) {
    ShellService& shell = CurrentServices().shell();
    const QString type = shell.fileTypeOfExtension(GetFileExtension(path)).trimmed();
    if (type.isEmpty())
        return QString();
    const QString iconSource = shell.defaultIconOfType(type).trimmed();
    // An icon source "prog,3" gives "prog"; a source without a comma gives "", not the whole text.
    const int comma = iconSource.indexOf(QLatin1Char(','));
    return comma < 0 ? QString() : iconSource.left(comma);
}

int ShellOpenFile(const QString& target, bool& refreshNeeded) {
    try {
        ShellService& shell = CurrentServices().shell();
        const int result = shell.open(target);
        refreshNeeded = true;
        if (result > 32)
            return result;
        bool fallback = false;
        QString message = messageFor(result, target, fallback);
        if (fallback) {
            // No program opens the type: start the program that gives the type its icon, with
            // the file as its one argument.
            const QString program = GetAssociatedProgram(target);
            // Without an icon program, code 31 goes on to its message box below.
            if (!program.isEmpty())
                return shell.openWith(program, target);
        }
        if (!message.isEmpty()) {
            MsgBox(message, MsgButtons::OK, MsgIcon::Critical);
            // Only a shown failure clears refreshNeeded; an unlisted code leaves it true and is
            // returned as it is.
            refreshNeeded = false;
        }
        return result;
    } catch (const std::exception& error) {
        const ExceptionError told = ErrorOfException(error);
        MsgBox(QStringLiteral("err:") + QString::number(told.number) + QStringLiteral("-") +
               told.description);
        // 0 marks the exception path, apart from every code the switch names.
        return 0;
    }
}

}  // namespace platform
