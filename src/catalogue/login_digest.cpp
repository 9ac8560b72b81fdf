#include "catalogue/login_digest.h"

#include <cstdint>

int Windows1252Code(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Code points 0x80 to 0x9F of the code page that are not Latin-1.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return '?';
}

QString DigestLoginPassword(const QString& password) {
    const auto n = std::uint32_t(password.size());
    // Wraps like the 32-bit signed sum it stands for; passwords of at most 14 characters never
    // come near the limit.
    std::uint32_t s = 1;
    for (std::uint32_t i = 1; i <= n; ++i) {
        const auto c = std::uint32_t(Windows1252Code(password[qsizetype(i - 1)]));
        s += (n - i + 1) * (c * i);
    }
    const QString hex = QString::number(s, 16).toUpper();
    QString digest;
    for (const QChar digit : hex)
        digest += QString::number(digit.unicode());
    return digest;
}
