#pragma once

#include <QString>

#include <optional>

namespace platform {

// The text of the common error box: "Error #", the number, " at line ", the line, " . ", the
// description, " . reported by ", the source. A number that is not negative is written with
// one leading blank; a part left unset is left out, as some procedures' boxes do.
struct ErrorText {
    std::optional<int> number;
    std::optional<int> line;
    QString description;
    QString source;

    QString text() const;
};

// The common error box: OK only, no icon, the default title.
void ShowErrorBox(const ErrorText& error);

}  // namespace platform
