#pragma once

#include <QString>

namespace platform {

// The program's title: boxes titled "Tarvel VYX", and every box that names no title of its own.
inline const QString kProgramTitle = QStringLiteral("Tarvel VYX");

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Abort, Retry, Ignore, Yes, No };

// One message box as the program asks for it. An empty title means the program's default
// message-box title.
struct MessageBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    QString title;
    // What the user may open under the box's Show Details, after any of the text that the box
    // has no room for.
    QString details = {};
};

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally and returns the button pressed; closing the box answers the
    // Cancel-like button where there is one.
    virtual MsgAnswer show(const MessageBoxRequest& request) = 0;
};

// Shortcut through the installed service.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::None, const QString& title = QString());

}  // namespace platform
