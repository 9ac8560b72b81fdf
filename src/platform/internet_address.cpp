#include "platform/internet_address.h"

namespace platform {

std::optional<QString> InternetAddressOf(const QString& target) {
    // A fixed list rather than any "word:" prefix, so that "C:\..." and file names with a
    // colon stay file paths.
    static const char* const kSchemes[] = {
        "http:", "https:", "ftp:", "ftps:", "sftp:", "mailto:", "file:", "news:", "telnet:"};
    const QString text = target.trimmed();
    for (const char* scheme : kSchemes) {
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return text;
    }
    // The opener takes "www.example.com" for a file name, so it is given the web scheme.
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QLatin1String("http://") + text;
    return std::nullopt;
}

}  // namespace platform
