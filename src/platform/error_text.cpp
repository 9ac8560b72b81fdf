/*
 * Builds the common error box's text from an ErrorText and shows it with OK only.
 */
#include "platform/error_text.h"

#include "platform/message_box.h"

namespace platform {

namespace {
QString numberText(std::optional<int> n) {
    if (!n)
        return QString();
    // For example, 5 gives " 5" and -2 gives "-2", so only numbers that are not negative get a
    // leading blank; unset gives nothing.
    return *n >= 0 ? QStringLiteral(" %1").arg(*n) : QString::number(*n);
}
}  // namespace

QString ErrorText::text() const {
    return QStringLiteral("Error #") + numberText(number) + QStringLiteral(" at line ") +
           numberText(line) + QStringLiteral(" . ") + description +
           QStringLiteral(" . reported by ") + source;
}

void ShowErrorBox(const ErrorText& error) {
    MsgBox(error.text(), MsgButtons::OK, MsgIcon::None);
}

}  // namespace platform
