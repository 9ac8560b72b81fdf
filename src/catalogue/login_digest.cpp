#include "catalogue/login_digest.h"

#include "platform/windows1252.h"

#include <cstdint>

QString DigestLoginPassword(const QString& password) {
    const auto n = std::uint32_t(password.size());
    // Wraps like the 32-bit signed sum it stands for; passwords of at most 14 characters never
    // come near the limit.
    std::uint32_t s = 1;
    for (std::uint32_t i = 1; i <= n; ++i) {
        const auto c = std::uint32_t(platform::Windows1252Code(password[qsizetype(i - 1)]));
        s += (n - i + 1) * (c * i);
    }
    const QString hex = QString::number(s, 16).toUpper();
    QString digest;
    for (const QChar digit : hex)
        digest += QString::number(digit.unicode());
    return digest;
}
